/*
 * Lists the library's artists for a QML view, with an optional fixed "all" row at row 0 that moves
 * every artist row down by `offset()`. When the library's artists change, `artistsChanged` walks
 * the old and new lists together and turns the difference into row inserts, removals and data
 * changes; it resets the model only when one side is empty. Lookups by name use a binary search
 * over the lower-cased names, and `data` serves both the "all" row and the artist rows by role.
 */
#include "ArtistListModel.h"

#include "core/Text.h"
#include "library/LibraryStore.h"

#include <QSet>

ArtistListModel::ArtistListModel(QObject* parent) : QAbstractListModel(parent) {}

// A new library replaces the whole list in one reset, and only then is its change signal
// connected.
void ArtistListModel::setLibrary(LibraryStore* library) {
    if (m_library == library) return;
    disconnect(m_connection);
    beginResetModel();
    m_library = library;
    m_artists = library ? library->artists() : QList<Artist>();
    endResetModel();
    if (library)
        m_connection =
            connect(library, &LibraryStore::artistsChanged, this, &ArtistListModel::artistsChanged);
    emit libraryChanged();
    emit countChanged();
}

// The "all" row is always row 0, so turning it on or off is one insert or removal at the top.
void ArtistListModel::setAllRow(bool on) {
    if (m_allRow == on) return;
    if (on) {
        beginInsertRows({}, 0, 0);
        m_allRow = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, 0, 0);
        m_allRow = false;
        endRemoveRows();
    }
    emit allRowChanged();
    emit countChanged();
}

// Both lists are in the library's order (lower-cased names in plain order, each name once), so one pass
// over the two in step finds every row that went, came or changed.
void ArtistListModel::artistsChanged() {
    if (!m_library) return;
    const QList<Artist>& now = m_library->artists();
    const LibraryChange& change = m_library->lastChange();
    const int before = int(m_artists.size());
    // If either list is empty, the whole list is swapped in one reset. If both are empty, nothing
    // happens.
    if (m_artists.isEmpty() || now.isEmpty()) {
        if (!m_artists.isEmpty() || !now.isEmpty()) {
            beginResetModel();
            m_artists = now;
            endResetModel();
        }
    } else {
        const QSet<QString> changed(change.changedArtists.cbegin(), change.changedArtists.cend());
        qsizetype i = 0; // into m_artists, which becomes `now` step by step
        qsizetype j = 0; // into now
        // The model's rows sit `at` below the list's indices when the "all" row is shown.
        const int at = offset();
        while (j < now.size() || i < m_artists.size()) {
            // The new list has run out, so every old row left is removed in one block.
            if (j >= now.size()) {
                beginRemoveRows({}, int(i) + at, int(m_artists.size()) - 1 + at);
                m_artists.remove(i, m_artists.size() - i);
                endRemoveRows();
                break;
            }
            const QString newKey = Text::lower(now.at(j).name);
            if (i >= m_artists.size()) {
                beginInsertRows({}, int(i) + at, int(i) + at);
                m_artists.insert(i, now.at(j));
                endInsertRows();
                ++i, ++j;
                continue;
            }
            // If the old name sorts first, it has gone and is removed without stepping `j`. If the
            // new name sorts first, it is inserted. Example: old [a, c] and new [a, b, c]: a
            // matches, then c > b inserts b, then c matches.
            const int order = Text::plainCompare(Text::lower(m_artists.at(i).name), newKey);
            if (order == 0) {
                // The changed set is looked up with the lower-cased name. A name that differs only
                // in case also counts as changed.
                if (changed.contains(newKey) || !(m_artists.at(i).name == now.at(j).name)) {
                    m_artists[i] = now.at(j);
                    const QModelIndex index = createIndex(int(i) + at, 0);
                    emit dataChanged(index, index);
                } else {
                    // Same values: share the library's copy.
                    m_artists[i] = now.at(j);
                }
                ++i, ++j;
            } else if (order < 0) {
                beginRemoveRows({}, int(i) + at, int(i) + at);
                m_artists.removeAt(i);
                endRemoveRows();
            } else {
                beginInsertRows({}, int(i) + at, int(i) + at);
                m_artists.insert(i, now.at(j));
                endInsertRows();
                ++i, ++j;
            }
        }
    }
    // The "all" row is not counted, so switching it on or off here does not change the count.
    if (int(m_artists.size()) != before) emit countChanged();
}

int ArtistListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_artists.size()) + offset();
}

QVariant ArtistListModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // The "all" row answers with fixed values: its name, empty key and artwork, and zero counts.
    if (row < 0 || row >= rowCount()) return {};
    if (m_allRow && row == 0) {
        switch (role) {
        case NameRole:
            return allName;
        case KeyRole:
        case ArtworkRole:
            return QString();
        case AlbumCountRole:
        case SongCountRole:
            return 0;
        case IsAllRole:
            return true;
        default:
            return {};
        }
    }
    // Removes the offset of the "all" row to get the list index.
    const Artist& artist = m_artists.at(row - offset());
    switch (role) {
    case NameRole:
        return artist.name;
    case KeyRole:
        return Text::lower(artist.name);
    case AlbumCountRole:
        return int(artist.albums.size());
    case SongCountRole:
        return artist.songCount();
    case ArtworkRole: {
        const std::optional<FileUrl> url = artist.artworkURL();
        return url ? url->path() : QString();
    }
    case IsAllRole:
        return false;
    default:
        return {};
    }
}

QHash<int, QByteArray> ArtistListModel::roleNames() const {
    return {{NameRole, "name"},           {KeyRole, "key"},         {AlbumCountRole, "albumCount"},
            {SongCountRole, "songCount"}, {ArtworkRole, "artwork"}, {IsAllRole, "isAll"}};
}

// The list must already be in plain order of lower-cased names. The match ignores case, so "ABBA"
// finds "Abba"; if there is no match, the result is -1.
int ArtistListModel::positionOf(const QList<Artist>& artists, const QString& name) {
    const QString key = Text::lower(name);
    // The list is in plain order of the lower-cased names: a binary search finds the row.
    const auto it =
        std::lower_bound(artists.cbegin(), artists.cend(), key, [](const Artist& a, const QString& k) {
            return Text::plainLess(Text::lower(a.name), k);
        });
    if (it == artists.cend() || Text::lower(it->name) != key) return -1;
    return int(it - artists.cbegin());
}

// A list position becomes a row by adding the offset of the "all" row.
int ArtistListModel::rowOf(const QString& name) const {
    const int at = positionOf(m_artists, name);
    return at < 0 ? -1 : at + offset();
}

QString ArtistListModel::nameAt(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    if (m_allRow && row == 0) return allName;
    return m_artists.at(row - offset()).name;
}
