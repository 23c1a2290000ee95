/*
 * The base list model behind song lists: it reads songs through songAt and rowCount, turns each
 * one into the roles views bind to, and tracks which song is the player's current one and which
 * are liked. setPlayer subscribes to the player's signals and keeps the current path and the set
 * of liked paths. When either changes, only the rows holding the affected paths get dataChanged,
 * and only for that one role. Rows are found by comparing URL paths over every row, so a song held
 * twice updates both rows. Playing and renaming are handed on to the player and the library store.
 */
#include "SongListModel.h"

#include "library/LibraryStore.h"
#include "playback/Player.h"
#include "shell/look/Theme.h"

// Insertion, removal and reset each change the row count, so all three re-emit countChanged; moves
// and data changes do not.
SongListModel::SongListModel(QObject* parent) : QAbstractListModel(parent) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &SongListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SongListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &SongListModel::countChanged);
}

// Every row's number defaults to 0, which SongRows::mark shows as no number, since it only shows
// numbers of 1 and up.
qint64 SongListModel::numberAt(int) const {
    return 0;
}

void SongListModel::setPlayer(Player* player) {
    if (m_player == player) return;
    // The previous player's five connections are dropped before new ones are made, so an old
    // player can no longer update this model.
    for (auto& c : m_connections)
        disconnect(c);
    m_player = player;
    if (player) {
        m_connections[0] = connect(player, &Player::currentChanged, this, &SongListModel::followCurrent);
        m_connections[1] = connect(player, &Player::indexChanged, this, &SongListModel::followCurrent);
        m_connections[2] = connect(player, &Player::queueChanged, this, &SongListModel::followCurrent);
        m_connections[3] = connect(player, &Player::isPlayingChanged, this, &SongListModel::playingChanged);
        m_connections[4] = connect(player, &Player::likesChanged, this, &SongListModel::followLikes);
    }
    // These run even when the new player is null: the current path and likes fall back to empty,
    // and rows that showed the old player's state are refreshed.
    followCurrent();
    followLikes();
    emit playerChanged();
    emit playingChanged();
}

bool SongListModel::playing() const {
    return m_player && m_player->isPlaying();
}

int SongListModel::currentRow() const {
    // An empty path means no current song; otherwise this gives the first row holding it, or -1
    // when no row does.
    return m_currentPath.isEmpty() ? -1 : firstRowOf(m_currentPath);
}

void SongListModel::followCurrent() {
    std::optional<Song> current = m_player ? m_player->current() : std::nullopt;
    const QString path = current ? current->url.path() : QString();
    // When the index or queue changes but the same song stays current, nothing is repainted.
    if (path == m_currentPath) return;
    // Both paths are touched, so the old row loses its mark and the new row gains it. E.g. moving
    // from a.mp3 at row 3 to b.mp3 at row 7 gives one CurrentRole dataChanged each for rows 3 and
    // 7.
    const QString old = std::exchange(m_currentPath, path);
    touch(old, CurrentRole);
    touch(path, CurrentRole);
    emit currentRowChanged();
}

void SongListModel::followLikes() {
    QSet<QString> likes = m_player ? m_player->likes() : QSet<QString>();
    if (likes == m_likes) return;
    // Only the paths whose state flipped: a like touches one row, not the list.
    QSet<QString> flipped = likes;
    // This builds the symmetric difference. E.g. old {a, b} and new {b, c}: added {c}, gone {a},
    // so only the rows of a and c refresh.
    flipped.subtract(m_likes);
    QSet<QString> gone = m_likes;
    gone.subtract(likes);
    flipped.unite(gone);
    m_likes = std::move(likes);
    for (const QString& path : std::as_const(flipped))
        touch(path, LikedRole);
}

void SongListModel::touch(const QString& path, int role) {
    // An empty path stands for no song, so no row is scanned for it.
    if (path.isEmpty()) return;
    for (int row : rowsOf(path))
        emit dataChanged(index(row), index(row), {role});
}

// Row data is unchanged by a move; only the position of the current song may differ, which
// currentRow recomputes.
void SongListModel::rowsMoved() {
    emit currentRowChanged();
}

// Each call compares the path against every row, so one touch costs one full pass over the list.
QList<int> SongListModel::rowsOf(const QString& path) const {
    QList<int> rows;
    const int n = rowCount();
    for (int row = 0; row < n; ++row)
        if (songAt(row).url.path() == path) rows.append(row);
    return rows;
}

int SongListModel::firstRowOf(const QString& path) const {
    const QList<int> rows = rowsOf(path);
    return rows.isEmpty() ? -1 : rows.first();
}

QVariant SongListModel::data(const QModelIndex& index, int role) const {
    // An index past rowCount gives an empty variant instead of reaching songAt.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Song& s = songAt(index.row());
    switch (role) {
    case TitleRole:
    case Qt::DisplayRole:
        return s.title;
    case ArtistRole:
        return s.artist;
    case AlbumArtistRole:
        return s.albumArtist;
    case AlbumRole:
        return s.album;
    case DurationRole:
        return s.duration;
    case TimeRole:
        return Theme::formatTime(s.duration);
    case NumberRole:
        return numberAt(index.row());
    case PathRole:
        return s.url.path();
    case CurrentRole:
        // The empty check keeps a song with an empty URL path from counting as current while
        // nothing plays.
        return !m_currentPath.isEmpty() && s.url.path() == m_currentPath;
    case LikedRole:
        return m_likes.contains(s.url.path());
    case TaggedTitleRole:
        // This is whether a tagged title exists, not the title itself; SongRows::menu uses the
        // same field to offer "use the file's title".
        return s.taggedTitle.has_value();
    case SongRole:
        return QVariant::fromValue(s);
    default:
        return {};
    }
}

// These are the names QML delegates bind to. Qt::DisplayRole has no name here and gives the same
// value as TitleRole.
QHash<int, QByteArray> SongListModel::roleNames() const {
    return {{TitleRole, "title"},
            {ArtistRole, "artist"},
            {AlbumArtistRole, "albumArtist"},
            {AlbumRole, "album"},
            {DurationRole, "duration"},
            {TimeRole, "time"},
            {NumberRole, "number"},
            {PathRole, "path"},
            {CurrentRole, "current"},
            {LikedRole, "liked"},
            {TaggedTitleRole, "taggedTitle"},
            {SongRole, "song"}};
}

QList<Song> SongListModel::songs() const {
    QList<Song> out;
    const int n = rowCount();
    out.reserve(n);
    for (int row = 0; row < n; ++row)
        out.append(songAt(row));
    return out;
}

void SongListModel::play(int row) {
    if (!m_player || row < 0 || row >= rowCount()) return;
    // The player gets a snapshot of every row's song along with the chosen row's index.
    m_player->play(songs(), row);
}

QVariant SongListModel::song(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return QVariant::fromValue(songAt(row));
}

QString SongListModel::titleAt(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return songAt(row).title;
}

void SongListModel::rename(int row, const QString& title) {
    LibraryStore* library = editedLibrary();
    // Without an edited library, or with a row out of range, renaming does nothing.
    if (!library || row < 0 || row >= rowCount()) return;
    // A copy: the store publishes new rows before it returns.
    const Song song = songAt(row);
    library->editor().rename(song, title);
}
