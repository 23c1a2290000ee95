/*
 * Serves one album's songs, in stored order, to a song list, adding a disc-heading role and an
 * artist-subtitle role to the base list's roles. setAlbum chooses between changing rows in place
 * and a full reset, and a scope guard reports any change to firstDisc on either path.
 */
#include "AlbumSongsModel.h"

#include "library/LibraryStore.h"

#include <QScopeGuard>

QString AlbumSongsModel::discHeading(const Album& album, const Song& song) {
    // Gives "disc N" only for an album with several discs; otherwise empty.
    if (!album.hasSeveralDiscs()) return {};
    return QStringLiteral("disc ") + QString::number(song.disc);
}

QString AlbumSongsModel::subtitle(const Album& album, const Song& song) {
    // The artists are compared lower-cased, but the song's artist is shown as written.
    return song.artist.toLower() == album.artist.toLower() ? QString() : song.artist;
}

void AlbumSongsModel::setAlbum(const Album& album) {
    // Captured before any change; the guard emits after whichever return runs below, including
    // after a reset.
    const QString firstBefore = firstDisc();
    const auto tellFirstDisc = qScopeGuard([&] {
        if (firstDisc() != firstBefore) emit firstDiscChanged();
    });
    // Counts as the same only with the same id and the same song files in the same order.
    const bool samePaths = [&] {
        if (album.id() != m_album.id() || album.songs.size() != m_album.songs.size()) return false;
        for (qsizetype i = 0; i < album.songs.size(); ++i)
            if (album.songs[i].url != m_album.songs[i].url) return false;
        return true;
    }();
    if (samePaths) {
        // Rows change in place and are told only when the album differs, and an empty album has no
        // range to tell.
        const bool changed = !(album == m_album);
        m_album = album;
        m_severalDiscs = album.hasSeveralDiscs();
        if (changed && !m_album.songs.isEmpty())
            emit dataChanged(index(0), index(int(m_album.songs.size()) - 1));
        return;
    }
    // Any other album replaces every row.
    beginResetModel();
    m_album = album;
    m_severalDiscs = album.hasSeveralDiscs();
    endResetModel();
    rowsMoved();
}

QVariant AlbumSongsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Song& s = m_album.songs.at(index.row());
    if (role == DiscRole)
        return m_severalDiscs ? QStringLiteral("disc ") + QString::number(s.disc) : QString();
    if (role == SubtitleRole) return subtitle(m_album, s);
    return SongListModel::data(index, role);
}

QHash<int, QByteArray> AlbumSongsModel::roleNames() const {
    QHash<int, QByteArray> names = SongListModel::roleNames();
    names.insert(DiscRole, "disc");
    names.insert(SubtitleRole, "songSubtitle");
    return names;
}
