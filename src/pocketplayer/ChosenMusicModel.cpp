/*
 * Keeps a list model's rows in step with the picks of the player's music store, one row per pick
 * in the store's order, and answers each role from the pick and from the library and playlist
 * stores. attach() keeps the stores, connects sync() to changes of the picks and a reread of every
 * row to changes of songs or playlists, then syncs once. sync() removes, moves and inserts rows
 * one at a time with the model's begin/end calls, so a view keeps the rows that stay. remove() and
 * clear() act on the picks store, not on the rows.
 */
#include "ChosenMusicModel.h"

#include "kit/LikesAndPlays.h"
#include "library/LibraryStore.h"
#include "library/PlayerMusic.h"
#include "library/PlaylistStore.h"
#include "playback/Player.h"
#include "shell/artwork/PlaylistCover.h"

#include <QSet>

ChosenMusicModel::ChosenMusicModel(QObject* parent) : QAbstractListModel(parent) {}

void ChosenMusicModel::attach(const Stores& stores) {
    m_stores = stores;
    if (stores.picks) connect(stores.picks, &PlayerMusic::picksChanged, this, &ChosenMusicModel::sync);
    // Roles are worked out from the stores on every data() call, so a song or playlist change only
    // has to signal every row as changed; with no rows there is nothing to signal.
    const auto reread = [this] {
        if (!m_rows.isEmpty()) emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    };
    if (stores.library) connect(stores.library, &LibraryStore::songsChanged, this, reread);
    if (stores.playlists) connect(stores.playlists, &PlaylistStore::playlistsChanged, this, reread);
    sync();
}

void ChosenMusicModel::sync() {
    // Without a picks store the list of picks is empty, so sync() takes every row out.
    const QList<PlayerPick> picks = m_stores.picks ? m_stores.picks->picks() : QList<PlayerPick>();
    const int before = count();
    QSet<QString> wanted;
    for (const PlayerPick& pick : picks)
        wanted.insert(pick.id());
    // Rows whose pick is gone leave first, from the end so the indexes ahead stay right.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (wanted.contains(m_rows[i].id())) continue;
        beginRemoveRows({}, i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }
    // Then the picks walk the rows in order: a row out of place leaves and comes back where it belongs.
    for (int i = 0; i < picks.size(); ++i) {
        const QString id = picks[i].id();
        if (i < m_rows.size() && m_rows[i].id() == id) {
            m_rows[i] = picks[i]; // the same pick, maybe with a new name
            continue;
        }
        // A row with this id further on is taken out so that the insert below moves it here; with
        // none found the pick is new. Rows A B C with picks B A C: at i=0, B leaves row 1 and
        // comes back at 0, giving B A C, and A and C then match.
        for (int j = i + 1; j < m_rows.size(); ++j) {
            if (m_rows[j].id() != id) continue;
            beginRemoveRows({}, j, j);
            m_rows.removeAt(j);
            endRemoveRows();
            break;
        }
        beginInsertRows({}, i, i);
        m_rows.insert(i, picks[i]);
        endInsertRows();
    }
    // Rows still past the last pick, such as a second row with the same id as a pick, leave in one
    // removal.
    if (m_rows.size() > picks.size()) {
        beginRemoveRows({}, int(picks.size()), int(m_rows.size()) - 1);
        m_rows.resize(picks.size());
        endRemoveRows();
    }
    // A reorder or rename alone keeps the count, so no countChanged is emitted for it.
    if (before != count()) emit countChanged();
}

QList<Song> ChosenMusicModel::songsOf(const PlayerPick& pick) const {
    if (!m_stores.library || !m_stores.playlists) return {};
    // Without a player, the songs are chosen with empty likes and plays.
    const LikesAndPlays counts = m_stores.player ? likesAndPlays(*m_stores.player) : LikesAndPlays();
    return pick.songs(*m_stores.library, *m_stores.playlists, counts);
}

int ChosenMusicModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChosenMusicModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const PlayerPick& pick = m_rows[index.row()];
    switch (role) {
    case IdRole:
        return pick.id();
    case KindRole:
        return pick.kindText();
    case KeyRole:
        return pick.key;
    case NameRole:
        return pick.name;
    case ByRole:
        return pick.by ? QStringLiteral("/ ") + *pick.by : QString();
    case CountRole:
        // CountRole, PictureRole and CoverRole each work out the pick's songs anew on every read.
        return countText(songsOf(pick).size());
    case PictureRole: {
        const QList<Song> songs = songsOf(pick);
        return songs.isEmpty() ? QString() : songs.first().path();
    }
    case CoverRole: {
        // Only a playlist pick has a cover; other picks give an empty list.
        if (pick.kind != PlayerPick::Kind::playlist || !m_stores.library) return QVariantList();
        const LibraryStore& library = *m_stores.library;
        QVariantList out;
        for (const FileUrl& url : PlaylistCover::urls(songsOf(pick), [&library](const QString& id) {
                 const std::optional<Album> album = library.album(id);
                 return album ? album->artworkURL() : std::nullopt;
             }))
            out.append(url.path());
        return out;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ChosenMusicModel::roleNames() const {
    return {{IdRole, "pickId"}, {KindRole, "kind"},       {KeyRole, "key"},         {NameRole, "name"},
            {ByRole, "by"},     {CountRole, "countText"}, {PictureRole, "picture"}, {CoverRole, "cover"}};
}

QString ChosenMusicModel::caption() const {
    return QStringLiteral("chosen \u00B7 ") + QString::number(count());
}

QString ChosenMusicModel::countText(qsizetype songs) {
    // A pick whose songs come to nothing reads "gone".
    if (songs <= 0) return QStringLiteral("gone");
    if (songs == 1) return QStringLiteral("1 song");
    return QString::number(songs) + QStringLiteral(" songs");
}

void ChosenMusicModel::remove(int row) {
    if (!m_stores.picks || row < 0 || row >= m_rows.size()) return;
    m_stores.picks->remove(m_rows[row]);
}

void ChosenMusicModel::clear() {
    if (m_stores.picks) m_stores.picks->clear();
}
