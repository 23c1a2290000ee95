/*
 * Builds an open-addressing table with linear probing from one song list, storing each song's
 * position plus one so that 0 can mark an empty slot. Lookups hash the path's UTF-8 bytes, step
 * slot by slot until an empty one, and compare against the song at that position in the list they
 * are given.
 */
#include "PathIndex.h"

#include <QHash>

size_t PathIndex::hashOf(QByteArrayView utf8) {
    return qHash(utf8, size_t(0x70a7));
}

PathIndex::PathIndex(const QList<Song>& songs) {
    size_t capacity = 16;
    // Capacity is a power of two, at least twice the song count, so the mask can wrap slots and
    // the table stays at most half full, which lets every probe reach an empty slot. For 20 songs:
    // 16 < 40, 32 < 40, so 64.
    while (capacity < size_t(songs.size()) * 2)
        capacity *= 2;
    m_slots.assign(capacity, 0);
    m_mask = capacity - 1;
    for (qsizetype i = 0; i < songs.size(); ++i) {
        const QByteArray& path = songs.at(i).url.utf8;
        for (size_t slot = hashOf(path) & m_mask;; slot = (slot + 1) & m_mask) {
            if (m_slots[slot] == 0) {
                m_slots[slot] = quint32(i + 1);
                ++m_size;
                break;
            }
            if (songs.at(m_slots[slot] - 1).url.utf8 == path) break; // named before: the first stands
        }
    }
}

std::optional<qsizetype> PathIndex::find(QStringView path, const QList<Song>& songs) const {
    if (m_slots.empty()) return std::nullopt;
    // Turned into a FileUrl so both lookups hash the same UTF-8 bytes.
    return find(FileUrl{FileNames::bytes(path)}, songs);
}

std::optional<qsizetype> PathIndex::find(const FileUrl& url, const QList<Song>& songs) const {
    if (m_slots.empty()) return std::nullopt;
    for (size_t slot = hashOf(url.utf8) & m_mask;; slot = (slot + 1) & m_mask) {
        const quint32 place = m_slots[slot];
        if (place == 0) return std::nullopt;
        if (qsizetype(place) > songs.size()) return std::nullopt; // not the list indexed: never read past it
        if (songs.at(place - 1).url == url) return qsizetype(place - 1);
    }
}
