/*
 * Drives the playlists page: which playlist is shown, which column holds the keyboard, naming and
 * renaming a playlist, deleting one after confirmation, and dropping picks onto playlists.
 * follow() works out the shown playlist from the app's selected ID whenever the selection or the
 * playlists change, and hands it to the songs model, whose count feeds the header's facts and the
 * keyboard's column. Most actions never set m_shown themselves: they set the app's selected
 * playlist ID, and the connection made in setStores brings follow() round. Drops go from picks
 * through songsIn (one song per path, the target itself left out) to the store or the player, and
 * a 300 ms pulse then marks the target row. Until setStores has run, most methods do nothing.
 */
#include "PlaylistPage.h"

#include "ListKeys.h"
#include "core/DayAndMonth.h"
#include "kit/LikesAndPlays.h"
#include "kit/MenuContext.h"
#include "kit/PlaylistActions.h"
#include "library/AutoPlaylist.h"
#include "library/LibraryStore.h"
#include "library/PlayerMusic.h"
#include "library/PlaylistStore.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/AppStores.h"
#include "shell/artwork/PlaylistCover.h"

#include <QDateTime>
#include <QSet>
#include <cmath>

namespace {
// m_focus holds a plain int, so the enum's two columns are kept as ints to compare against it.
const int playlistsColumn = int(CollectionColumn::playlists);
const int songsColumn = int(CollectionColumn::songs);

// An empty optional means the text named no playlist; callers then return without acting.
std::optional<QUuid> uuidOf(const QString& text) {
    return Playlist::uuid(text);
}
} // namespace

PlaylistPage::PlaylistPage(QObject* parent) : QObject(parent), m_locale(DayAndMonth::userLocale()) {
    m_list.setShownSongs(&m_songs);
    // The header's count and length are read from the songs model, so every change in its count
    // re-reads them.
    connect(&m_songs, &SongListModel::countChanged, this, &PlaylistPage::factsChanged);
    // A song list that empties cannot hold the keyboard.
    connect(&m_songs, &SongListModel::countChanged, this, [this] {
        if (m_focus == songsColumn && !hasSongs()) setFocusColumn(playlistsColumn);
    });
}

// A null bundle is recorded but passes nothing on, so the page keeps whatever stores it was given
// before.
void PlaylistPage::setAppStores(AppStores* stores) {
    if (m_appStores == stores) return;
    m_appStores = stores;
    if (stores)
        setStores(stores->app, stores->library, stores->player, stores->playlists, stores->playerMusic);
    emit storesChanged();
}

void PlaylistPage::setStores(AppModel* app, LibraryStore* library, Player* player, PlaylistStore* playlists,
                             PlayerMusic* music) {
    // Every connection made for the previous stores is dropped first, so a replaced store's
    // signals no longer reach the page.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_app = app;
    m_library = library;
    m_player = player;
    m_playlists = playlists;
    m_music = music;
    m_songs.setPlayer(player);
    m_songs.setStores(playlists, library);
    m_list.setStores(playlists, library, player);
    if (app) {
        // Naming starts here only while the page holds a column (m_focus not negative); otherwise
        // appeared() picks up the flag when the page comes into view.
        m_connections << connect(app, &AppModel::selectedPlaylistIDChanged, this, &PlaylistPage::follow)
                      << connect(app, &AppModel::namingNewPlaylistChanged, this, [this] {
                             // Only a change to true asks; the page clears the flag as it starts naming.
                             if (m_app && m_app->namingNewPlaylist() && m_focus >= 0) startNaming();
                         });
    }
    if (playlists) {
        // Songs joining or leaving a playlist change neither the shown playlist's texts nor its row: the
        // header is told only of playlists made, deleted and renamed (a long playlist's edits stay cheap).
        const auto retell = [this] {
            // follow() emits shownChanged only when the shown ID changes; a rename keeps the ID,
            // so the header is told again here to re-read the name.
            follow();
            emit shownChanged();
        };
        m_connections << connect(playlists, &PlaylistStore::playlistsChanged, this, &PlaylistPage::follow)
                      << connect(playlists, &PlaylistStore::playlistCreated, this, retell)
                      << connect(playlists, &PlaylistStore::playlistDeleted, this, retell)
                      << connect(playlists, &PlaylistStore::playlistRenamed, this, retell);
    }
    // Run once with the new stores so the page shows a playlist at once instead of waiting for the
    // first signal.
    follow();
}

// Looks the playlist up afresh on each call; empty when there is no store, no shown ID, or the
// store no longer has it.
std::optional<Playlist> PlaylistPage::shown() const {
    if (!m_playlists || m_shown.isNull()) return std::nullopt;
    return m_playlists->playlist(m_shown);
}

void PlaylistPage::follow() {
    std::optional<Playlist> found;
    if (m_app && m_playlists && m_app->selectedPlaylistID())
        if (std::optional<QUuid> id = uuidOf(*m_app->selectedPlaylistID()))
            found = m_playlists->playlist(*id);
    // The choice falls back in order: the selected playlist if its ID parses and the store has it,
    // else the store's first playlist, else the liked automatic playlist; so a cleared selection
    // or an empty store still shows something.
    QUuid id;
    if (found)
        id = found->id;
    else if (m_playlists && !m_playlists->playlists().isEmpty())
        id = m_playlists->playlists().first().id;
    else
        id = AutoPlaylist(AutoPlaylist::liked).id();
    // playlistsChanged also lands here on every song edit, so an unchanged ID must leave the songs
    // model and the header untouched.
    if (id == m_shown) return;
    m_shown = id;
    // Moving to another playlist abandons its rename; the row menu's "rename" selects its playlist first.
    if (m_renaming && m_renamingID != id) setNaming(m_naming, false);
    m_songs.setPlaylist(id);
    emit shownChanged();
    emit factsChanged();
}

// An automatic playlist never counts as own, even if the store lists it; otherwise the ID must be
// among the store's playlists (a linear scan).
bool PlaylistPage::isOwn(const QUuid& id) const {
    if (!m_playlists || AutoPlaylist::fromId(id)) return false;
    const QList<Playlist>& own = m_playlists->playlists();
    return std::any_of(own.cbegin(), own.cend(), [&](const Playlist& p) { return p.id == id; });
}

QString PlaylistPage::shownName() const {
    const std::optional<Playlist> p = shown();
    return p ? p->name : QString();
}

bool PlaylistPage::shownOwn() const {
    return isOwn(m_shown);
}

// The stored creation time is in seconds, possibly with a fraction; it is floored to whole seconds
// and read as a local date before being written as day and short month.
QString PlaylistPage::madeCaption(const Playlist& playlist, const QString& locale) {
    const QDate day =
        QDateTime::fromSecsSinceEpoch(qint64(std::floor(playlist.created.unixSeconds()))).date();
    return QStringLiteral("playlist \u00b7 made ") +
           DayAndMonth::text(day, locale, DayAndMonth::Month::short_);
}

QString PlaylistPage::caption() const {
    const std::optional<Playlist> p = shown();
    if (!p) return {};
    // Automatic playlists have no creation day to show.
    if (AutoPlaylist::fromId(p->id)) return QStringLiteral("automatic playlist");
    return madeCaption(*p, m_locale);
}

QString PlaylistPage::about() const {
    const std::optional<AutoPlaylist> a = AutoPlaylist::fromId(m_shown);
    return a ? a->about() : QString();
}

QString PlaylistPage::emptyNote() const {
    const std::optional<AutoPlaylist> a = AutoPlaylist::fromId(m_shown);
    if (!a)
        return QStringLiteral("Drag albums or songs onto this playlist, use the + beside any album, or "
                              "right-click and choose Add to Playlist.");
    // The three automatic kinds each have a note; the return after the switch covers any other
    // value.
    switch (a->value()) {
    case AutoPlaylist::liked:
        return QStringLiteral("Songs you like show up here. Use the heart beside any song, or Ctrl+L for the "
                              "one playing.");
    case AutoPlaylist::mostPlayed:
        return QStringLiteral("Songs you play show up here, the most played first.");
    case AutoPlaylist::recentlyAdded:
        return QStringLiteral("Albums you add to your music folder show up here.");
    }
    return {};
}

// Worked through: 0 songs gives the count text alone; 20 s rounds to 0 and is raised to 1 min; 90
// s is 1.5 and rounds to 2 min; 150 s is 2.5 and rounds to 3 min.
QString PlaylistPage::facts(qsizetype count, double seconds) {
    QString text = PlaylistListModel::countText(count);
    if (count < 1) return text;
    // Halves go up (away from zero); anything under a minute still reads as one.
    const qint64 minutes = std::max<qint64>(1, qint64(std::round(seconds / 60.0)));
    return text + QStringLiteral(" \u00b7 ") + QString::number(minutes) + QStringLiteral(" min");
}

QVariant PlaylistPage::shownPick() const {
    const std::optional<Playlist> p = shown();
    // Handed to the view as JSON; an empty QVariant when nothing is shown.
    return p ? QVariant(PlayerPick::playlist(*p).toJson()) : QVariant();
}

// Each album the cover asks for is drawn from the artwork of its first song; an album the library
// lacks, or one without songs, gives no picture. The lambda is only used within this call, so the
// raw library pointer it captures is still set.
QList<QUrl> PlaylistPage::cover() const {
    const LibraryStore* library = m_library;
    if (!library) return {};
    QList<QUrl> out;
    for (const FileUrl& url :
         PlaylistCover::urls(m_songs.coverSongs(), [library](const QString& id) -> std::optional<FileUrl> {
             const std::optional<Album> album = library->album(id);
             if (!album || album->songs.isEmpty()) return std::nullopt;
             return library->artworkURL(album->songs.first());
         }))
        out.append(url.toUrl());
    return out;
}

// One path per row, in row order, with repeats kept.
QVariantList PlaylistPage::songPaths() const {
    QVariantList out;
    out.reserve(m_songs.count());
    for (int row = 0; row < m_songs.count(); ++row)
        out.append(m_songs.songAt(row).url.path());
    return out;
}

// The selection moves through the app, and follow() then updates the page; a row that gives a null
// ID changes nothing.
void PlaylistPage::setListIndex(int row) {
    const QUuid id = m_list.idAt(row);
    if (id.isNull() || !m_app) return;
    m_app->setSelectedPlaylistID(Playlist::uuidText(id));
}

void PlaylistPage::setFocusColumn(int column) {
    // With no songs there is no list to hand the keyboard to: the list keeps it.
    if (column == songsColumn && !hasSongs()) column = playlistsColumn;
    // Emitted only on a real change, so setting the same column twice is quiet.
    if (m_focus == column) return;
    m_focus = column;
    emit focusColumnChanged();
}

void PlaylistPage::setNaming(bool naming, bool renaming) {
    // Naming a new playlist and renaming one are kept as a pair, and a change to either sends one
    // signal.
    if (m_naming == naming && m_renaming == renaming) return;
    m_naming = naming;
    m_renaming = renaming;
    emit editingChanged();
}

void PlaylistPage::setDraft(const QString& draft) {
    if (m_draft == draft) return;
    m_draft = draft;
    emit draftChanged();
}

void PlaylistPage::setDroppingOnNew(bool on) {
    if (m_droppingOnNew == on) return;
    m_droppingOnNew = on;
    emit droppingOnNewChanged();
}

QString PlaylistPage::deleteTitle() const {
    return QStringLiteral("Delete ") + (m_deleting ? m_deleting->name : QString()) + QStringLiteral("?");
}

// The keyboard starts in the list; a request to name a new playlist made while the page was away
// is acted on now.
void PlaylistPage::appeared() {
    setFocusColumn(playlistsColumn);
    if (m_app && m_app->namingNewPlaylist()) startNaming();
}

void PlaylistPage::startNaming() {
    // Clearing the app's flag first means its next change to true is a new request; the connection
    // in setStores ignores the change to false.
    if (m_app) m_app->setNamingNewPlaylist(false);
    setDraft(QString());
    setNaming(true, false);
    emit nameFieldWanted();
}

void PlaylistPage::startRenaming(const QString& id) {
    const std::optional<QUuid> uuid = uuidOf(id);
    // isOwn also proves the store is set and has this playlist, so the lookup below always finds
    // it.
    if (!uuid || !isOwn(*uuid)) return;
    // Kept so follow() can abandon the rename when the page moves away and commitRename knows
    // which playlist to rename.
    m_renamingID = *uuid;
    setDraft(m_playlists->playlist(*uuid)->name);
    setNaming(false, true);
    emit nameFieldWanted();
}

void PlaylistPage::renameFromMenu(const QString& id) {
    // The playlist is selected before the rename starts, so the name field belongs to the shown
    // playlist.
    if (m_app) m_app->setSelectedPlaylistID(id);
    startRenaming(id);
}

void PlaylistPage::createFromDraft() {
    // Only while naming a new playlist, not while renaming; the playlist is made with no songs,
    // selected, and the keyboard returns to the list.
    if (!m_naming || !m_playlists) return;
    const Playlist made = m_playlists->create(m_draft, {});
    if (m_app) m_app->setSelectedPlaylistID(Playlist::uuidText(made.id));
    setNaming(false, false);
    setFocusColumn(playlistsColumn);
}

void PlaylistPage::commitRename() {
    if (!m_renaming) return;
    if (m_playlists) m_playlists->rename(m_renamingID, m_draft);
    setNaming(false, false);
    // setFocusColumn falls back to the list when the playlist has no songs.
    setFocusColumn(songsColumn);
}

void PlaylistPage::cancelNaming() {
    setNaming(false, false);
    setFocusColumn(playlistsColumn);
}

// Unlike show(), also hands the keyboard to the list.
void PlaylistPage::select(const QString& id) {
    show(id);
    setFocusColumn(playlistsColumn);
}

void PlaylistPage::show(const QString& id) {
    if (m_app) m_app->setSelectedPlaylistID(id);
}

// Plays the row's playlist from its first song without selecting it; its songs are resolved with
// the player's likes and play counts, and an empty playlist plays nothing.
void PlaylistPage::playRow(int row) {
    const QUuid id = m_list.idAt(row);
    if (id.isNull() || !m_playlists || !m_library || !m_player) return;
    const std::optional<Playlist> p = m_playlists->playlist(id);
    if (!p) return;
    const QList<Song> songs = m_playlists->songs(*p, *m_library, likesAndPlays(*m_player));
    if (!songs.isEmpty()) m_player->play(songs, 0);
}

void PlaylistPage::toSongs() {
    setFocusColumn(songsColumn);
}

// Returns false to let the key go on elsewhere when the list cannot take the keyboard or ListKeys
// passed on it. The cursor moves the selection through the app; "choose" plays the cursor's row
// and "right" moves the keyboard to the songs.
bool PlaylistPage::listKey(int key, int modifiers, const QString& text, bool autoRepeat, QQuickItem* focus) {
    if (!listFocusable()) return false;
    const ListKeys::Result r =
        ListKeys::press({key, Qt::KeyboardModifiers(modifiers), text, autoRepeat},
                        {m_list.count(), listIndex(), ListKeys::isTextInput(focus), true, true},
                        [this](int row) { return m_list.nameAt(row); });
    if (!r.handled) return false;
    if (r.cursor >= 0 && r.cursor != listIndex()) setListIndex(r.cursor);
    if (r.action == ListKeys::Action::choose) playRow(r.cursor);
    if (r.action == ListKeys::Action::right) toSongs();
    return true;
}

// Only own playlists can be deleted; a copy is kept in m_deleting so the dialog's title keeps its
// name while it is open.
void PlaylistPage::askDelete(const QString& id) {
    const std::optional<QUuid> uuid = uuidOf(id);
    if (!uuid || !isOwn(*uuid)) return;
    m_deleting = m_playlists->playlist(*uuid);
    emit deletingChanged();
}

void PlaylistPage::dismissDelete() {
    if (!m_deleting) return;
    m_deleting.reset();
    emit deletingChanged();
}

void PlaylistPage::confirmDelete() {
    if (!m_deleting) return;
    // Copied before dismissDelete clears m_deleting.
    const Playlist p = *m_deleting;
    dismissDelete();
    // The playlist is unpinned and taken off the player's picks before it is deleted; clearing the
    // selection afterwards makes follow() fall back to the first remaining playlist or the liked
    // one.
    if (m_app) {
        if (const std::optional<Pin> pin = Pin::playlist(Playlist::uuidText(p.id));
            pin && m_app->isPinned(*pin))
            m_app->togglePin(*pin);
    }
    const PlayerPick pick = PlayerPick::playlist(p);
    // Quietly: the playlist going is what the user asked for.
    if (m_music && m_music->picks().contains(pick)) m_music->remove(pick);
    if (m_playlists) m_playlists->deletePlaylist(p.id);
    if (m_app) m_app->setSelectedPlaylistID(std::nullopt);
}

// Accepts picks passed as PlayerPick values or as their JSON form; anything else is dropped
// without notice.
QList<PlayerPick> PlaylistPage::picksOf(const QVariantList& picks) {
    QList<PlayerPick> out;
    for (const QVariant& v : picks) {
        if (v.metaType() == QMetaType::fromType<PlayerPick>())
            out.append(v.value<PlayerPick>());
        else if (std::optional<PlayerPick> p = PlayerPick::fromJson(QJsonValue::fromVariant(v)))
            out.append(*p);
    }
    return out;
}

// With leavingOut set, a pick for that playlist is skipped, so a playlist dropped onto itself adds
// nothing. Songs are kept once per path, first occurrence first: an album and a playlist that both
// hold one song yield it once, where the album puts it.
QList<Song> PlaylistPage::songsIn(const QList<PlayerPick>& picks,
                                  const std::optional<QUuid>& leavingOut) const {
    if (!m_library || !m_playlists) return {};
    std::optional<PlayerPick> own;
    if (leavingOut) {
        Playlist p;
        p.id = *leavingOut;
        own = PlayerPick::playlist(p);
    }
    const LikesAndPlays known = m_player ? likesAndPlays(*m_player) : LikesAndPlays{};
    QList<Song> out;
    QSet<QString> seen;
    for (const PlayerPick& pick : picks) {
        if (own && pick == *own) continue;
        for (const Song& s : pick.songs(*m_library, *m_playlists, known)) {
            if (seen.contains(s.url.path())) continue;
            seen.insert(s.url.path());
            out.append(s);
        }
    }
    return out;
}

void PlaylistPage::post(const QString& text) const {
    if (m_player) m_player->setNotice(Player::Notice::make(text));
}

void PlaylistPage::setLanded(const QString& id) {
    if (m_landed == id) return;
    m_landed = id;
    emit landedChanged();
}

void PlaylistPage::pulse(const QUuid& id) {
    const QString text = Playlist::uuidText(id);
    setLanded(text);
    // A later pulse on another row outlives this one's end.
    QTimer::singleShot(300, this, [this, text] {
        if (m_landed == text) setLanded(QString());
    });
}

// Converts the view's variants and creates the playlist from them.
bool PlaylistPage::makePlaylist(const QVariantList& picks) {
    return makePlaylist(picksOf(picks));
}

bool PlaylistPage::makePlaylist(const QList<PlayerPick>& picks) {
    const QList<Song> songs = songsIn(picks, std::nullopt);
    if (songs.isEmpty() || !m_playlists || !m_player) return false;
    // A single pick names the new playlist; several leave the name empty for PlaylistActions to
    // handle.
    const QString name = picks.size() == 1 ? picks.first().name : QString();
    PlaylistActions::create(name, songs, *m_playlists, *m_player);
    // The new playlist is taken to be the store's first, which is then selected and pulsed.
    if (!m_playlists->playlists().isEmpty()) {
        const QUuid id = m_playlists->playlists().first().id;
        if (m_app) m_app->setSelectedPlaylistID(Playlist::uuidText(id));
        pulse(id);
    }
    return true;
}

bool PlaylistPage::dropOn(const QVariantList& picks, const QString& id) {
    const std::optional<QUuid> uuid = uuidOf(id);
    return uuid && dropOn(picksOf(picks), *uuid);
}

// The liked automatic playlist takes drops by liking the songs; any other automatic playlist
// refuses them.
bool PlaylistPage::dropOn(const QList<PlayerPick>& picks, const QUuid& id) {
    const bool liked = id == AutoPlaylist(AutoPlaylist::liked).id();
    if (!liked && !isOwn(id)) return false;
    const QList<Song> songs = songsIn(picks, id);
    if (songs.isEmpty() || !m_playlists || !m_player) return false;
    if (liked) {
        const int n = m_player->like(songs);
        const qsizetype all = songs.size();
        QString text;
        // With 3 songs dropped: 3 newly liked reads "liked" plus their description, 1 reads "liked
        // 1 song", 0 reads "those are liked already"; a single song already liked is named.
        if (n == all)
            text = QStringLiteral("liked ") + Player::describe(songs);
        else if (n > 0)
            // One new song among several is "1 song", as every other count reads.
            text = QStringLiteral("liked ") + QString::number(n) +
                   (n == 1 ? QStringLiteral(" song") : QStringLiteral(" songs"));
        else if (all == 1)
            text = Player::describe(songs) + QStringLiteral(" is liked already");
        else
            text = QStringLiteral("those are liked already");
        post(text);
    } else {
        PlaylistActions::add(songs, id, *m_playlists, *m_player);
    }
    // The target pulses even when nothing new was liked or added.
    pulse(id);
    return true;
}

// Only rows that would accept the drop (own or liked) are marked. Leaving clears the mark only if
// that row still holds it, so a late leave from the previous row does not clear the row now
// entered.
void PlaylistPage::dragOver(const QString& id, bool on) {
    const std::optional<QUuid> uuid = uuidOf(id);
    const bool accepts = uuid && (isOwn(*uuid) || *uuid == AutoPlaylist(AutoPlaylist::liked).id());
    if (on && accepts) {
        if (m_dropTarget != id) {
            m_dropTarget = id;
            emit dropTargetChanged();
        }
    } else if (m_dropTarget == id) {
        m_dropTarget.clear();
        emit dropTargetChanged();
    }
}

// Rows outside the list give an empty optional rather than reaching into the model.
std::optional<Song> PlaylistPage::songAtRow(int row) const {
    if (row < 0 || row >= m_songs.count()) return std::nullopt;
    return m_songs.songAt(row);
}

bool PlaylistPage::place(const QVariantList& picks, int row) {
    return place(picksOf(picks), row);
}

// Only into the shown playlist, and only if it is own. Returns true once songs were handed to the
// store, whether or not any were added; the notice appears only when at least one was.
bool PlaylistPage::place(const QList<PlayerPick>& picks, int row) {
    const std::optional<Playlist> p = shown();
    if (!p || !isOwn(p->id) || !m_playlists) return false;
    const QList<Song> songs = songsIn(picks, p->id);
    if (songs.isEmpty()) return false;
    const int added = m_playlists->place(songs, songAtRow(row), p->id);
    if (added >= 1) post(PlaylistActions::addedNotice(songs, added, p->name));
    return true;
}

void PlaylistPage::play() {
    // Both play from the first row; shuffle reorders the songs before handing them to the player.
    if (m_player && hasSongs()) m_player->play(m_songs.songs(), 0);
}

void PlaylistPage::shuffle() {
    if (m_player && hasSongs()) m_player->play(MenuContext::shuffled(m_songs.songs(), {}), 0);
}

void PlaylistPage::removeSong(int row) {
    const std::optional<Song> song = songAtRow(row);
    if (!song || !shownOwn()) return;
    // Only the name is kept: a copy of the playlist held over the edit would share its paths with the store,
    // which would then copy all of them to take one out.
    const QString name = shownName();
    // The model is told which row is going so that its removal handler can drop that one row
    // instead of scanning for the path; the expectation is cleared right after.
    m_songs.expectRemoval(row);
    m_playlists->remove(*song, m_shown);
    m_songs.expectRemoval(-1);
    post(QStringLiteral("took ") + Player::describe({*song}) + QStringLiteral(" out of ") + name);
}

QVariantList PlaylistPage::moveActions(int row) const {
    const std::optional<Song> song = songAtRow(row);
    if (!song || !shownOwn()) return {};
    // Moves act on the song's first entry, so its place is that of its first row.
    const int position = m_songs.firstRowOf(song->url.path());
    QVariantList out;
    if (position >= 1)
        out.append(QVariantMap{{QStringLiteral("symbol"), QStringLiteral("arrow.up")},
                               {QStringLiteral("label"), QStringLiteral("Move Up")},
                               {QStringLiteral("offset"), -1}});
    // The last position offers no Move Down, and a single-row list offers neither move.
    if (position < m_songs.count() - 1)
        out.append(QVariantMap{{QStringLiteral("symbol"), QStringLiteral("arrow.down")},
                               {QStringLiteral("label"), QStringLiteral("Move Down")},
                               {QStringLiteral("offset"), 1}});
    return out;
}

void PlaylistPage::moveSong(int row, int offset) {
    const std::optional<Song> song = songAtRow(row);
    // No copy of the playlist is held over the edit (see removeSong).
    if (song && shownOwn()) m_playlists->move(*song, offset, m_shown);
}

// "keep handy" holds a pin item, when the ID forms a pin, and a player item; the edit section gets
// rename and delete only for own playlists and is otherwise empty.
DropMenuPage PlaylistPage::morePage(const MenuContext& context) const {
    const std::optional<Playlist> p = shown();
    if (!p) return DropMenuPage();
    DropMenuSection handy{QStringLiteral("keep handy"), {}};
    if (std::optional<Pin> pin = Pin::playlist(Playlist::uuidText(p->id)))
        handy.items.push_back(context.pinned(*pin));
    handy.items.push_back(context.onPlayer(PlayerPick::playlist(*p)));
    DropMenuSection edit{QStringLiteral("edit"), {}};
    if (isOwn(p->id)) {
        // The menu's actions may run after the page is gone; the QPointer makes them do nothing
        // then. The const_cast is needed because the menu is built in a const method.
        QPointer<const PlaylistPage> self(this);
        const QString id = Playlist::uuidText(p->id);
        edit.items.emplace_back(QStringLiteral("rename"), false, false, std::function<void()>([self, id] {
                                    if (self) const_cast<PlaylistPage*>(self.data())->startRenaming(id);
                                }));
        edit.items.emplace_back(QStringLiteral("delete\u2026"), false, true,
                                std::function<void()>([self, id] {
                                    if (self) const_cast<PlaylistPage*>(self.data())->askDelete(id);
                                }));
    }
    return DropMenuPage({std::move(handy), std::move(edit)});
}

// Builds the row menu for any playlist, shown or not; its rename goes through renameFromMenu so
// the playlist is selected first.
DropMenuPage PlaylistPage::rowPage(const MenuContext& context, const QUuid& id) const {
    const std::optional<Playlist> p = m_playlists ? m_playlists->playlist(id) : std::nullopt;
    if (!p) return DropMenuPage();
    std::vector<DropMenuItem> edit;
    if (isOwn(id)) {
        QPointer<const PlaylistPage> self(this);
        const QString text = Playlist::uuidText(id);
        edit.emplace_back(QStringLiteral("rename"), false, false, std::function<void()>([self, text] {
                              if (self) const_cast<PlaylistPage*>(self.data())->renameFromMenu(text);
                          }));
        edit.emplace_back(QStringLiteral("delete\u2026"), false, true, std::function<void()>([self, text] {
                              if (self) const_cast<PlaylistPage*>(self.data())->askDelete(text);
                          }));
    }
    return context.playlist(*p, false, std::move(edit));
}

DropMenuPage PlaylistMoreMenu::page(const MenuContext& context) const {
    // An empty page while no playlist page is set.
    return m_page ? m_page->morePage(context) : DropMenuPage();
}

DropMenuPage PlaylistRowMenu::page(const MenuContext& context) const {
    const std::optional<QUuid> id = Playlist::uuid(m_playlistID);
    // An empty page too when the stored ID text does not parse.
    return m_page && id ? m_page->rowPage(context, *id) : DropMenuPage();
}
