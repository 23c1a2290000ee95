/*
 * Keeps the user's playlists in memory, loads them from the JSON file once at construction, and
 * hands each change to a queued file writer. Every edit first finds its playlist with index(),
 * which looks only at stored playlists, so ids of automatic playlists are left alone. Each edit
 * changes m_playlists, emits its own detailed signal, and then calls changed(), which emits
 * playlistsChanged and saves the whole list. The automatic playlists are never stored: playlist(),
 * songs() and automatic() build them from AutoPlaylist on each call.
 */
#include "PlaylistStore.h"

#include "LibraryStore.h"
#include "core/DataFolder.h"
#include "core/JsonFile.h"
#include "core/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

// Gives each song's URL path in the order given, keeping duplicates; a stored playlist holds only
// these paths.
QStringList pathsOf(const QList<Song>& songs) {
    QStringList out;
    out.reserve(songs.size());
    for (const Song& s : songs)
        out.append(s.url.path());
    return out;
}

} // namespace

PlaylistStore::PlaylistStore(QObject* parent) : QObject(parent), m_file(filePath()) {
    // A store made after another one reads what that one wrote.
    waitForWrites();
    // One bad element spoils the whole file; it is then set aside, so the first save cannot overwrite it.
    if (auto loaded = JsonFile::loadArray<Playlist>(filePath())) m_playlists = std::move(*loaded);
}

QString PlaylistStore::filePath() {
    return DataFolder::file(QStringLiteral("playlists.json"));
}

PlaylistStore::~PlaylistStore() = default;

void PlaylistStore::waitForWrites() {
    JsonFile::waitForWrites();
}

// The signal is emitted before the save is queued, so views update whether or not the write later
// succeeds.
void PlaylistStore::changed() {
    emit playlistsChanged();
    // A playlist of 100,000 songs takes longer to encode and write than a frame lasts: the writer does it
    // from a copy, which shares the lists with the store until its next change. A failed write leaves the
    // old file; JsonFile holds the new contents and writes them later.
    m_file.saveArray(m_playlists);
}

// Scans the list in order and returns the first match. An automatic id is never stored, so the
// result is nullopt for it.
std::optional<qsizetype> PlaylistStore::index(const QUuid& id) const {
    for (qsizetype i = 0; i < m_playlists.size(); ++i)
        if (m_playlists.at(i).id == id) return i;
    return std::nullopt;
}

// Stored playlists are searched first, so a stored playlist with an automatic playlist's id would
// shadow the automatic one.
std::optional<Playlist> PlaylistStore::playlist(const QUuid& id) const {
    if (auto i = index(id)) return m_playlists.at(*i);
    if (auto automatic = AutoPlaylist::fromId(id)) return automatic->playlist();
    return std::nullopt;
}

// The playlist's id alone decides the automatic case, so its own paths are ignored there.
QList<Song> PlaylistStore::songs(const Playlist& playlist, const LibraryStore& library,
                                 const LikesAndPlays& player) const {
    if (auto automatic = AutoPlaylist::fromId(playlist.id)) return automatic->songs(library, player);
    QList<Song> out;
    out.reserve(playlist.paths.size());
    for (const QString& path : playlist.paths)
        if (auto song = library.song(path)) out.append(std::move(*song));
    return out;
}

QList<Playlist> PlaylistStore::automatic() const {
    QList<Playlist> out;
    for (AutoPlaylist a : AutoPlaylist::allCases())
        out.append(a.playlist());
    return out;
}

// Taken names are compared after Text::lower. For example, if "new playlist" and "new playlist 2"
// are both taken, n=2 is rejected and "new playlist 3" is returned. The loop always ends, because
// the set of taken names is finite.
QString PlaylistStore::freshName() const {
    QSet<QString> taken;
    for (const Playlist& p : m_playlists)
        taken.insert(Text::lower(p.name));
    const QString base = QStringLiteral("new playlist");
    if (!taken.contains(base)) return base;
    for (qsizetype n = 2;; ++n) {
        QString candidate = base + QLatin1Char(' ') + QString::number(n);
        if (!taken.contains(candidate)) return candidate;
    }
}

// The new playlist is prepended, which keeps the list newest first. playlistCreated is emitted
// before the playlistsChanged emitted inside changed().
Playlist PlaylistStore::create(const std::optional<QString>& name, const QList<Song>& songs) {
    QString trimmed = name ? Text::trimmed(*name) : QString();
    if (trimmed.isEmpty()) trimmed = freshName();
    Playlist p{QUuid::createUuid(), trimmed, pathsOf(songs), Date::now()};
    m_playlists.prepend(p);
    emit playlistCreated(p.id);
    changed();
    return p;
}

void PlaylistStore::rename(const QUuid& id, const QString& name) {
    const QString trimmed = Text::trimmed(name);
    if (trimmed.isEmpty()) return;
    auto i = index(id);
    if (!i) return;
    m_playlists[*i].name = trimmed;
    emit playlistRenamed(id);
    changed();
}

// The index check means an unknown id emits nothing and saves nothing.
void PlaylistStore::deletePlaylist(const QUuid& id) {
    if (!index(id)) return;
    m_playlists.removeIf([&](const Playlist& p) { return p.id == id; });
    emit playlistDeleted(id);
    changed();
}

// Example: paths [a, b] and songs [b, c, c]. b is skipped, c is appended twice, and the signal is
// pathsAppended(to, 2, 2). changed() runs even when nothing was appended.
int PlaylistStore::add(const QList<Song>& songs, const QUuid& to) {
    auto i = index(to);
    if (!i) return 0;
    QStringList& paths = m_playlists[*i].paths;
    // Formed once: a new song given twice in one call is appended twice.
    const QSet<QString> present(paths.cbegin(), paths.cend());
    const qsizetype from = paths.size();
    int appended = 0;
    for (const Song& s : songs) {
        if (present.contains(s.url.path())) continue;
        paths.append(s.url.path());
        ++appended;
    }
    if (appended > 0) emit pathsAppended(to, from, appended);
    changed();
    return appended;
}

// removeAll returns how many entries went. The signal fires only when it is above zero, but the
// save happens in every case once the playlist is found.
void PlaylistStore::remove(const Song& song, const QUuid& from) {
    auto i = index(from);
    if (!i) return;
    if (const qsizetype n = m_playlists[*i].paths.removeAll(song.url.path()); n > 0)
        emit pathsRemoved(from, song.url.path(), n);
    changed();
}

// Example: current [a, b, c, d], songs [d, a, d], before b. Then moving is [d, a], the remainder
// is [b, c], and at is 0 with landing "b". The result is [d, a, b, c], and the return is 0,
// because both songs were already in the playlist.
int PlaylistStore::place(const QList<Song>& songs, const std::optional<Song>& before, const QUuid& in) {
    auto i = index(in);
    if (!i) return 0;
    QStringList moving;
    QSet<QString> movingSet;
    for (const Song& s : songs) {
        if (movingSet.contains(s.url.path())) continue;
        movingSet.insert(s.url.path());
        moving.append(s.url.path());
    }
    // A block cannot land in front of one of its own songs.
    if (before && movingSet.contains(before->url.path())) return 0;

    const QStringList& current = m_playlists.at(*i).paths;
    const QSet<QString> had(current.cbegin(), current.cend());
    QStringList result;
    result.reserve(current.size() + moving.size());
    for (const QString& path : current)
        if (!movingSet.contains(path)) result.append(path);
    // If before is missing, or is absent from the remainder, the block goes to the end and landing
    // stays an empty string.
    qsizetype at = before ? result.indexOf(before->url.path()) : -1;
    if (at < 0) at = result.size();
    const QString landing = at < result.size() ? result.at(at) : QString();
    for (qsizetype k = 0; k < moving.size(); ++k)
        result.insert(at + k, moving.at(k));
    // When the order is the same as before, nothing is emitted or saved.
    if (result == current) return 0;

    int added = 0;
    for (const QString& path : std::as_const(moving))
        if (!had.contains(path)) ++added;
    m_playlists[*i].paths = std::move(result);
    emit pathsPlaced(in, moving, landing);
    changed();
    return added;
}

// Example: paths [a, b, c], song c and offset -1 give from=2 and to=1, so the result is [a, c, b].
// A target outside the list does nothing.
void PlaylistStore::move(const Song& song, int offset, const QUuid& in) {
    auto i = index(in);
    if (!i) return;
    QStringList& paths = m_playlists[*i].paths;
    const qsizetype from = paths.indexOf(song.url.path());
    if (from < 0) return;
    const qsizetype to = from + offset;
    if (to < 0 || to >= paths.size()) return;
    paths.swapItemsAt(from, to);
    emit pathsMoved(in, from, to);
    changed();
}
