/*
 * Records the raw scanned songs in compact form, relative to the derived songs and duplicates.
 * order gives, for each raw position, an index into songs (zero or above) or the complement of a
 * duplicates index (negative). Raw songs that cannot be rebuilt from their derived form are kept
 * in whole, and those that differ only in album artist keep just that artist in albumArtists.
 * songs() walks order against the same two lists to rebuild the raw list, and resolved() gives the
 * raw form of a single derived song.
 */
#include "ScannedSongs.h"

#include <limits>
#include <utility>

namespace {

// A derived song with the user's title and album edits taken off. Only for songs whose raw form held no
// tagged texts, where the tagged texts come from the edits alone.
Song unedited(Song s) {
    // The tagged text moves back into the field, and the tagged slot is emptied.
    if (s.taggedTitle) s.title = *std::exchange(s.taggedTitle, std::nullopt);
    if (s.taggedAlbum) s.album = *std::exchange(s.taggedAlbum, std::nullopt);
    return s;
}

} // namespace

ScannedSongs ScannedSongs::of(const QList<Song>& raw, const QList<Song>& songs, const QList<Song>& duplicates,
                              const PathIndex& indexByPath) {
    ScannedSongs out;
    QHash<FileUrl, qint32> duplicateByPath;
    duplicateByPath.reserve(duplicates.size());
    // Duplicates are stored as ~i: duplicate 0 becomes -1 and duplicate 3 becomes -4. A later
    // duplicate with the same url replaces an earlier one's index.
    for (qsizetype i = 0; i < duplicates.size(); ++i)
        duplicateByPath.insert(duplicates.at(i).url, qint32(i));
    out.order.reserve(raw.size());
    for (const Song& r : raw) {
        const Song* derived = nullptr;
        if (const auto at = indexByPath.find(r.url, songs)) {
            out.order.append(qint32(*at));
            derived = &songs.at(*at);
        } else if (auto d = duplicateByPath.constFind(r.url); d != duplicateByPath.cend()) {
            out.order.append(~*d);
            derived = &duplicates.at(*d);
        }
        // In the fallback, every order entry is the qint32 minimum, and whole is keyed by the raw
        // position written as a number.
        if (!derived || derived->url != r.url) {
            // Not derived from this list (it cannot happen): kept whole, in a list of its own.
            out.order.clear();
            out.albumArtists.clear();
            out.whole.clear();
            for (qsizetype i = 0; i < raw.size(); ++i) {
                out.order.append(std::numeric_limits<qint32>::min());
                out.whole.insert(FileUrl{QByteArray::number(i)}, raw.at(i));
            }
            return out;
        }
        // unedited() cannot recover tagged texts that were present in the raw song, so that song
        // is kept whole.
        if (r.taggedTitle || r.taggedAlbum) {
            out.whole.insert(r.url, r);
            continue;
        }
        // The checks run from cheapest to store: nothing stored, then just the album artist, then
        // the whole song.
        Song back = unedited(*derived);
        if (back == r) continue;
        back.albumArtist = r.albumArtist;
        if (back == r)
            out.albumArtists.insert(r.url, r.albumArtist);
        else
            out.whole.insert(r.url, r);
    }
    return out;
}

// songs and duplicates must be the lists given to of(), because order indexes into them.
QList<Song> ScannedSongs::songs(const QList<Song>& songs, const QList<Song>& duplicates) const {
    QList<Song> out;
    out.reserve(order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        const qint32 at = order.at(i);
        if (at == std::numeric_limits<qint32>::min()) {
            out.append(whole.value(FileUrl{QByteArray::number(i)}));
            continue;
        }
        const Song& derived = at >= 0 ? songs.at(at) : duplicates.at(~at);
        // A whole copy takes precedence over rebuilding from the derived song.
        if (auto it = whole.constFind(derived.url); it != whole.cend()) {
            out.append(*it);
            continue;
        }
        out.append(unedited(derived));
        if (auto it = albumArtists.constFind(derived.url); it != albumArtists.cend())
            out.last().albumArtist = *it;
    }
    return out;
}

// The whole copy is returned, but with the derived song's album artist.
Song ScannedSongs::resolved(const Song& derived) const {
    if (auto it = whole.constFind(derived.url); it != whole.cend()) {
        Song s = *it;
        s.albumArtist = derived.albumArtist;
        return s;
    }
    return unedited(derived);
}
