/*
 * Keeps one playlist's songs as model rows in step with the stores, using row-level insert, remove
 * and change signals wherever it can instead of a reset. Rows are held as indices in m_order into
 * the song storage m_slots: inserts append to storage, removals drop indices and only now and then
 * compact, and m_micros keeps the total length up to date through each of these helpers. Own
 * playlists follow the store's fine-grained signals (appended, removed, placed, moved, deleted),
 * while automatic ones are worked out anew from the player's likes and play counts and compared
 * row by row in applyResolved. setStores and setPlaylist reset the whole list, and every change
 * ends with rowsMoved().
 */
#include "PlaylistSongsModel.h"

#include "kit/LikesAndPlays.h"
#include "library/AutoPlaylist.h"
#include "library/LibraryStore.h"
#include "library/PlaylistStore.h"
#include "playback/Player.h"

#include <QSet>
#include <cmath>
#include <numeric>

PlaylistSongsModel::PlaylistSongsModel(QObject* parent) : SongListModel(parent) {
    // The automatic playlists are worked out from the likes and play counts.
    connect(this, &SongListModel::playerChanged, this, [this] {
        // The two connections to the previous player are dropped before new ones are made;
        // follow() then runs once so an automatic playlist reflects the new player at once.
        disconnect(m_playerConnections[0]);
        disconnect(m_playerConnections[1]);
        const auto follow = [this] {
            if (isAutomatic()) applyResolved(resolved());
        };
        if (Player* p = player()) {
            m_playerConnections[0] = connect(p, &Player::likesChanged, this, follow);
            m_playerConnections[1] = connect(p, &Player::playCountsChanged, this, follow);
        }
        follow();
    });
}

void PlaylistSongsModel::setStores(PlaylistStore* playlists, LibraryStore* library) {
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_playlists = playlists;
    m_library = library;
    if (playlists) {
        m_connections
            << connect(playlists, &PlaylistStore::pathsAppended, this, &PlaylistSongsModel::onAppended)
            << connect(playlists, &PlaylistStore::pathsRemoved, this, &PlaylistSongsModel::onRemoved)
            << connect(playlists, &PlaylistStore::pathsPlaced, this, &PlaylistSongsModel::onPlaced)
            << connect(playlists, &PlaylistStore::pathsMoved, this, [this](const QUuid& id) { onMoved(id); })
            << connect(playlists, &PlaylistStore::playlistDeleted, this, &PlaylistSongsModel::onDeleted);
    }
    if (library) {
        m_connections << connect(library, &LibraryStore::songsChanged, this, [this] {
            // An emptied library resets the whole list; any other change is compared row by row.
            if (m_library && m_library->lastChange().emptied) return reload();
            applyResolved(resolved());
        });
    }
    reload();
}

void PlaylistSongsModel::setPlaylist(const QUuid& id) {
    if (id == m_id) return;
    m_id = id;
    reload();
}

LibraryStore* PlaylistSongsModel::editedLibrary() const {
    return m_library;
}

bool PlaylistSongsModel::isAutomatic() const {
    return AutoPlaylist::fromId(m_id).has_value();
}

// Seconds turned into whole microseconds, so sums and differences stay exact: 215.5 s gives
// 215500000.
qint64 PlaylistSongsModel::microsOf(const Song& s) {
    return std::llround(s.duration * 1e6);
}

void PlaylistSongsModel::clearRows() {
    m_slots.clear();
    m_order.clear();
    m_micros = 0;
}

void PlaylistSongsModel::takeRows(QList<Song> songs) {
    m_slots = std::move(songs);
    m_order.resize(m_slots.size());
    // A fresh list shows its storage in order: rows 0, 1, 2 use slots 0, 1, 2.
    std::iota(m_order.begin(), m_order.end(), 0);
    m_micros = 0;
    for (const Song& s : std::as_const(m_slots))
        m_micros += microsOf(s);
}

void PlaylistSongsModel::insertRows(qsizetype at, const QList<Song>& songs) {
    // Example: 5 slots, two songs inserted at row 1: they go to slots 5 and 6, and m_order gets 5
    // and 6 at rows 1 and 2.
    const qsizetype first = m_slots.size();
    m_slots.append(songs);
    m_order.insert(at, songs.size(), 0);
    for (qsizetype k = 0; k < songs.size(); ++k) {
        m_order[at + k] = qint32(first + k);
        m_micros += microsOf(songs.at(k));
    }
}

void PlaylistSongsModel::eraseRows(qsizetype first, qsizetype count) {
    // Lengths are subtracted before the indices go, while the rows still reach their songs.
    for (qsizetype row = first; row < first + count; ++row)
        m_micros -= microsOf(songAt(int(row)));
    m_order.remove(first, count);
    // The songs no row shows are let go once they outnumber the rows (in one pass, now and then).
    if (m_slots.size() > 2 * m_order.size() + 1024) {
        QList<Song> kept;
        kept.reserve(m_order.size());
        for (qint32& slot : m_order) {
            kept.append(std::move(m_slots[slot]));
            slot = qint32(kept.size() - 1);
        }
        m_slots = std::move(kept);
    }
}

void PlaylistSongsModel::setRow(qsizetype row, const Song& song) {
    Song& slot = m_slots[m_order.at(row)];
    // The total changes by the difference between the new and old lengths.
    m_micros += microsOf(song) - microsOf(slot);
    slot = song;
}

// Songs from the top until the first song of the fourth distinct album; repeats of earlier albums
// are kept, so albums A, A, B, C, D give five songs.
QList<Song> PlaylistSongsModel::coverSongs() const {
    QList<Song> out;
    QSet<QString> albums;
    for (int row = 0; row < rowCount(); ++row) {
        const Song& s = songAt(row);
        out.append(s);
        albums.insert(s.albumID());
        if (albums.size() == 4) break;
    }
    return out;
}

QList<Song> PlaylistSongsModel::resolved() const {
    if (!m_playlists || !m_library || m_id.isNull()) return {};
    const std::optional<Playlist> p = m_playlists->playlist(m_id);
    if (!p) return {};
    const LikesAndPlays known = player() ? likesAndPlays(*player()) : LikesAndPlays{};
    return m_playlists->songs(*p, *m_library, known);
}

// Paths the library does not know are skipped, so the result may be shorter than the paths.
QList<Song> PlaylistSongsModel::songsOf(const QStringList& paths) const {
    QList<Song> out;
    if (!m_library) return out;
    for (const QString& path : paths)
        if (std::optional<Song> song = m_library->song(path)) out.append(std::move(*song));
    return out;
}

void PlaylistSongsModel::reload() {
    beginResetModel();
    takeRows(resolved());
    endResetModel();
    rowsMoved();
}

// Keeps the common head and tail (compared by URL) and replaces only the middle. Example: old a,
// b, c, d and new a, x, d give a head of 1 and a tail of 1; b and c are removed and x is inserted
// at row 1.
void PlaylistSongsModel::applyResolved(const QList<Song>& fresh) {
    const qsizetype oldCount = m_order.size();
    const qsizetype newCount = fresh.size();
    qsizetype start = 0;
    while (start < oldCount && start < newCount && songAt(int(start)).url == fresh.at(start).url)
        ++start;
    qsizetype end = 0;
    // Bounded by what the head left, so head and tail never overlap.
    while (end < oldCount - start && end < newCount - start &&
           songAt(int(oldCount - 1 - end)).url == fresh.at(newCount - 1 - end).url)
        ++end;
    // The kept rows: same song file, but its tags or title may have changed.
    const auto refresh = [&](qsizetype oldRow, qsizetype newRow) {
        if (songAt(int(oldRow)) == fresh.at(newRow)) return;
        setRow(oldRow, fresh.at(newRow));
        emit dataChanged(index(int(oldRow)), index(int(oldRow)));
    };
    for (qsizetype i = 0; i < start; ++i)
        refresh(i, i);
    for (qsizetype k = 0; k < end; ++k)
        refresh(oldCount - 1 - k, newCount - 1 - k);
    const qsizetype oldMiddle = oldCount - start - end;
    const qsizetype newMiddle = newCount - start - end;
    if (oldMiddle > 0) {
        beginRemoveRows({}, int(start), int(start + oldMiddle - 1));
        eraseRows(start, oldMiddle);
        endRemoveRows();
    }
    if (newMiddle > 0) {
        beginInsertRows({}, int(start), int(start + newMiddle - 1));
        insertRows(start, fresh.mid(start, newMiddle));
        endInsertRows();
    }
    if (oldMiddle > 0 || newMiddle > 0) rowsMoved();
}

// Working from the end keeps the rows still to be checked at their indices. Example: matches at
// rows 1, 2 and 5 remove row 5, then rows 1 to 2.
void PlaylistSongsModel::removeRowsWhere(const std::function<bool(const Song&)>& leaves) {
    // From the end, one signal per run of neighbouring rows.
    qsizetype row = m_order.size() - 1;
    bool removed = false;
    while (row >= 0) {
        if (!leaves(songAt(int(row)))) {
            --row;
            continue;
        }
        qsizetype first = row;
        while (first > 0 && leaves(songAt(int(first - 1))))
            --first;
        beginRemoveRows({}, int(first), int(row));
        eraseRows(first, row - first + 1);
        endRemoveRows();
        removed = true;
        row = first - 1;
    }
    if (removed) rowsMoved();
}

void PlaylistSongsModel::onAppended(const QUuid& id, qsizetype from, qsizetype count) {
    if (id != m_id || !m_playlists) return;
    const std::optional<Playlist> p = m_playlists->playlist(id);
    if (!p) return;
    // The playlist's newly appended paths become rows at the end.
    const QList<Song> added = songsOf(p->paths.mid(from, count));
    if (added.isEmpty()) return;
    const int at = int(m_order.size());
    beginInsertRows({}, at, at + int(added.size()) - 1);
    insertRows(at, added);
    endInsertRows();
    rowsMoved();
}

void PlaylistSongsModel::onRemoved(const QUuid& id, const QString& path, qsizetype entries) {
    // Taken in every case, so a stale expectation can never apply to a later removal.
    const int expected = std::exchange(m_expectedRemoval, -1);
    if (id != m_id) return;
    // The path's only entry, and it is the row the remove action named: no other row can hold it.
    if (entries == 1 && expected >= 0 && expected < rowCount() && songAt(expected).url.path() == path) {
        beginRemoveRows({}, expected, expected);
        eraseRows(expected, 1);
        endRemoveRows();
        rowsMoved();
        return;
    }
    // Compared as the songs keep their paths, so no row makes a text of its own.
    const FileUrl url = FileUrl::fromPath(path);
    removeRowsWhere([&url](const Song& s) { return s.url == url; });
}

void PlaylistSongsModel::onPlaced(const QUuid& id, const QStringList& paths, const QString& before) {
    if (id != m_id) return;
    const QSet<QString> moving(paths.cbegin(), paths.cend());
    // The placed songs are first taken out wherever they stood, then inserted before the first row
    // of `before`, or at the end when `before` is empty or not found.
    removeRowsWhere([&moving](const Song& s) { return moving.contains(s.url.path()); });
    const QList<Song> landing = songsOf(paths);
    if (landing.isEmpty()) return;
    int at = before.isEmpty() ? -1 : firstRowOf(before);
    if (at < 0) at = int(m_order.size());
    beginInsertRows({}, at, at + int(landing.size()) - 1);
    insertRows(at, landing);
    endInsertRows();
    rowsMoved();
}

void PlaylistSongsModel::onMoved(const QUuid& id) {
    // A swap of two neighbouring entries: at most two rows differ.
    if (id == m_id) applyResolved(resolved());
}

void PlaylistSongsModel::onDeleted(const QUuid& id) {
    // Removing every row at once leaves the list empty, with nothing to show.
    if (id != m_id || m_order.isEmpty()) return;
    beginRemoveRows({}, 0, int(m_order.size()) - 1);
    clearRows();
    endRemoveRows();
    rowsMoved();
}
