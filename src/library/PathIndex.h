#pragma once

#include "Song.h"

#include <QByteArrayView>
#include <QList>
#include <QStringView>
#include <optional>
#include <vector>

// The places of songs in one list, found by path. The paths themselves stay in the songs: the table holds
// only places, four bytes a slot in a table kept under half full, where a hash of path texts to places took
// over four times that much (at 100,000 songs, about 1 MB instead of 4.3 MB). Every lookup is given the list
// the index was made from.
class PathIndex {
public:
    PathIndex() = default;
    // Where a path appears twice, the first song stands.
    explicit PathIndex(const QList<Song>& songs);

    std::optional<qsizetype> find(QStringView path, const QList<Song>& songs) const;
    std::optional<qsizetype> find(const FileUrl& url, const QList<Song>& songs) const;
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

private:
    static size_t hashOf(QByteArrayView utf8);

    std::vector<quint32> m_slots; // a place plus one; 0 is an empty slot
    size_t m_mask = 0;
    qsizetype m_size = 0;
};
