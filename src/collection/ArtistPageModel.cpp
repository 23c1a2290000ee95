/*
 * Backs one artist's page, named by `m_name`. The library, player and picture store can be set in
 * any order. Each setter calls `watch`, which reconnects every store's change signals to the
 * single `changed` signal, so QML rereads everything at once. The getters look the artist up again
 * in the library on each read; they do not keep a copy. The file also builds the artist's
 * drop-down menus, including add, change and remove picture rows. The menu objects find the
 * picture store through their QML engine and give an empty menu when the artist or the store is
 * missing.
 */
#include "ArtistPageModel.h"

#include "kit/MenuContext.h"
#include "library/ArtistImageStore.h"
#include "library/LibraryStore.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/AppStores.h"

#include <QQmlEngine>
#include <algorithm>
#include <cmath>

ArtistPageModel::ArtistPageModel(QObject* parent) : QObject(parent) {}

// The setters do not compare with the old value: each call rebuilds the connections and sends
// `changed`.
void ArtistPageModel::setLibrary(LibraryStore* library) {
    m_library = library;
    watch();
}

void ArtistPageModel::setPlayer(Player* player) {
    m_player = player;
    watch();
}

void ArtistPageModel::setPictures(ArtistImageStore* pictures) {
    m_pictures = pictures;
    watch();
}

// Every value on the page depends on the name, so `changed` is sent as well.
void ArtistPageModel::setName(const QString& name) {
    if (m_name == name) return;
    m_name = name;
    emit nameChanged();
    emit changed();
}

void ArtistPageModel::watch() {
    // All old connections are dropped first, so a replaced store stops sending signals to the
    // page.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_library)
        m_connections.append(
            connect(m_library, &LibraryStore::artistsChanged, this, &ArtistPageModel::changed));
    if (m_player) {
        m_connections.append(connect(m_player, &Player::playCountsChanged, this, &ArtistPageModel::changed));
        m_connections.append(connect(m_player, &Player::likesChanged, this, &ArtistPageModel::changed));
    }
    if (m_pictures)
        m_connections.append(
            connect(m_pictures, &ArtistImageStore::artistsChanged, this, &ArtistPageModel::changed));
    emit storesChanged();
    emit changed();
}

// The library is asked each time, so the page follows renames and removals without keeping state.
std::optional<Artist> ArtistPageModel::artist() const {
    return m_library ? m_library->artist(m_name) : std::nullopt;
}

QString ArtistPageModel::shownName() const {
    const std::optional<Artist> a = artist();
    // Uses the library's spelling when the artist is found, otherwise the name as it was set.
    return a ? a->name : m_name;
}

QString ArtistPageModel::facts() const {
    const std::optional<Artist> a = artist();
    if (!a) return {};
    // Without a player, play counts and likes are empty, so the play and liked parts drop out.
    return m_player ? facts(*a, m_player->playCounts(), m_player->likes()) : facts(*a, {}, {});
}

bool ArtistPageModel::hasPicture() const {
    // Looked up by the name as set, not by the library's spelling.
    return m_pictures && m_pictures->has(m_name);
}

QUrl ArtistPageModel::artworkURL() const {
    const std::optional<Artist> a = artist();
    return a ? a->artworkUrl() : QUrl();
}

// A negative or NaN length counts as 0, since `!(x > 0)` also catches NaN. Minutes are rounded and
// at least 1: 20 s gives "1 min", 89 s gives "1 min", and 3599 s rounds to 60, giving "1 hr 0
// min".
QString ArtistPageModel::duration(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    const qint64 minutes = std::llround(seconds / 60);
    if (minutes > 59) return QStringLiteral("%1 hr %2 min").arg(minutes / 60).arg(minutes % 60);
    return QString::number(std::max<qint64>(minutes, 1)) + QStringLiteral(" min");
}

// The parts are joined with " · ", for example "2 albums · 14 songs · 52 min · Jazz · 3 plays · 1
// liked". Plays and likes are keyed by each song's path.
QString ArtistPageModel::facts(const Artist& artist, const QHash<QString, int>& playCounts,
                               const QSet<QString>& likes) {
    QStringList parts;
    const qsizetype albums = artist.albums.size();
    parts.append(albums == 1 ? QStringLiteral("1 album")
                             : QString::number(albums) + QStringLiteral(" albums"));
    qint64 songs = 0, plays = 0, liked = 0;
    double seconds = 0;
    for (const Album& album : artist.albums)
        for (const Song& song : album.songs) {
            ++songs;
            // A NaN, infinite or non-positive duration adds nothing to the length.
            if (std::isfinite(song.duration) && song.duration > 0) seconds += song.duration;
            plays += playCounts.value(song.path(), 0);
            if (likes.contains(song.path())) ++liked;
        }
    parts.append(songs == 1 ? QStringLiteral("1 song") : QString::number(songs) + QStringLiteral(" songs"));
    // Nothing to play lasts no minute: an artist without songs has no length part.
    if (songs > 0) parts.append(duration(seconds));
    if (const std::optional<QString> genre = artist.genre(); genre && !genre->isEmpty()) parts.append(*genre);
    if (plays > 0)
        parts.append(plays == 1 ? QStringLiteral("1 play")
                                : QString::number(plays) + QStringLiteral(" plays"));
    if (liked > 0) parts.append(QString::number(liked) + QStringLiteral(" liked"));
    return parts.join(QStringLiteral(" · "));
}

// How many album covers fit in 60% of the width at the given height: 1000 × 120 gives floor(600 /
// 120) = 5. A width or height that is zero, negative or NaN gives 1.
int ArtistPageModel::stripCount(double width, double height) {
    if (!(height > 0) || !(width > 0)) return 1;
    return std::max(1, int(std::floor(width * 0.6 / height)));
}

// Sorts oldest first by year, then by date added; an album without a year counts as year 0. The
// stable sort keeps the library's order for full ties, and the last `count` albums, the newest,
// are kept: with 7 albums and count 5, the first 2 are dropped.
QList<Album> ArtistPageModel::strip(const QList<Album>& albums, int count) {
    QList<Album> ordered = albums;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Album& a, const Album& b) {
        const qint64 ya = a.year().value_or(0), yb = b.year().value_or(0);
        if (ya != yb) return ya < yb;
        return a.added().seconds < b.added().seconds;
    });
    if (count < ordered.size()) ordered = ordered.mid(ordered.size() - count);
    return ordered;
}

QVariantList ArtistPageModel::stripAlbums(double width, double height, int) const {
    QVariantList out;
    const std::optional<Artist> a = artist();
    if (!a) return out;
    for (const Album& album : strip(a->albums, stripCount(width, height))) {
        const std::optional<FileUrl> art = album.artworkURL();
        // An album without artwork gets an empty path.
        out.append(QVariantMap{{QStringLiteral("id"), album.id()},
                               {QStringLiteral("artwork"), art ? art->path() : QString()}});
    }
    return out;
}

void ArtistPageModel::playAll() {
    const std::optional<Artist> a = artist();
    // Plays all of the artist's songs, starting at the first.
    if (a && m_player) m_player->play(a->songs(), 0);
}

void ArtistPageModel::shuffle() {
    const std::optional<Artist> a = artist();
    if (a && m_player) m_player->play(MenuContext::shuffled(a->songs(), m_random), 0);
}

void ArtistPageModel::smartDJ() {
    const std::optional<Artist> a = artist();
    if (!a || !m_player) return;
    // Now Playing opens when the mix starts (the artist relations are built on a worker first), so that it
    // shows the mix; a mix that cannot be made leaves the page as it is.
    m_player->smartDJ(QVariant(a->name), [app = QPointer<AppModel>(m_app)] {
        if (app) app->go(Nav::Page::nowPlaying);
    });
}

bool ArtistPageModel::dropPicture(const QList<QUrl>& urls) {
    // Returns false when nothing was dropped or there is no picture store; otherwise the store's
    // answer is returned. The picture is stored under the library's spelling of the name.
    if (urls.isEmpty() || !m_pictures) return false;
    // The first of the dropped files; one that is not a local picture leaves the picture as it was.
    return m_pictures->set(urls.first(), shownName());
}

namespace {

// Puts the arguments in the order `DropMenuItem` expects: title, checked, destructive, action.
DropMenuItem row(const QString& title, std::function<void()> run, bool checked = false,
                 bool destructive = false) {
    return DropMenuItem(title, checked, destructive, std::move(run));
}

std::vector<DropMenuItem> pictureRows(const MenuContext& context, ArtistImageStore& pictures,
                                      const QString& name) {
    // Each action holds a guarded pointer, so it does nothing if the store is gone by the time it
    // runs.
    QPointer<ArtistImageStore> store(&pictures);
    auto choose = [store, name, ask = context.choosePicture] {
        if (!store || !ask) return;
        // The caller's picture chooser is asked, and the chosen file goes to the store under this
        // artist's name. If there is no chooser, nothing happens.
        ask(ArtistImageStore::chooseButton(), ArtistImageStore::chooseMessage(name),
            [store, name](const QUrl& picture) {
                if (store) store->chosen(picture, name);
            });
    };
    std::vector<DropMenuItem> rows;
    const QString ellipsis(QChar(0x2026));
    // An artist with no picture gets a single "add" row; one with a picture gets "change" and a
    // destructive "remove".
    if (!pictures.has(name)) {
        rows.push_back(row(QStringLiteral("add a picture") + ellipsis, choose));
        return rows;
    }
    rows.push_back(row(QStringLiteral("change picture") + ellipsis, choose));
    rows.push_back(row(
        QStringLiteral("remove picture"),
        [store, name] {
            if (store) store->remove(name);
        },
        false, true));
    return rows;
}

} // namespace

namespace ArtistMenus {

// Three sections: ways to play, "keep handy" pins and toggles, and picture rows. The songs are
// copied once, and each play action holds its own copy.
DropMenuPage more(const MenuContext& context, ArtistImageStore& pictures, const Artist& artist) {
    const QList<Song> songs = artist.songs();
    QPointer<Player> player(&context.player);
    QPointer<AppModel> app(&context.app);
    DropMenuSection play{std::nullopt,
                         {row(QStringLiteral("play next"),
                              [player, songs] {
                                  if (player) player->playNext(songs);
                              }),
                          row(QStringLiteral("add to now playing"),
                              [player, songs] {
                                  if (player) player->enqueue(songs);
                              }),
                          context.addToPlaylist(songs, artist.name)}};
    DropMenuSection handy{QStringLiteral("keep handy"),
                          {context.pinned(Pin::artist(artist.name)),
                           row(
                               QStringLiteral("in quickplay smart dj"),
                               [app, name = artist.name] {
                                   if (app) app->toggleSmartDJ(name);
                               },
                               context.app.hasSmartDJ(artist.name)),
                           context.onPlayer(PlayerPick::artist(artist.name))}};
    DropMenuSection picture{std::nullopt, pictureRows(context, pictures, artist.name)};
    return DropMenuPage({std::move(play), std::move(handy), std::move(picture)});
}

DropMenuPage hero(const MenuContext& context, ArtistImageStore& pictures, const Artist& artist) {
    // The standard artist menu, with a "picture" section added at the end.
    std::vector<DropMenuSection> sections = context.artist(artist, {}, false).sections();
    sections.push_back({QStringLiteral("picture"), pictureRows(context, pictures, artist.name)});
    return DropMenuPage(std::move(sections));
}

} // namespace ArtistMenus

namespace {
// Finds the picture store through the QML engine that owns `source`. An object with no engine gets
// null, and its menu is then empty.
ArtistImageStore* picturesOf(const QObject* source) {
    QQmlEngine* engine = qmlEngine(source);
    AppStores* stores = engine ? AppStores::create(engine, nullptr) : nullptr;
    return stores ? stores->pictures : nullptr;
}
} // namespace

DropMenuPage ArtistMoreMenu::page(const MenuContext& context) const {
    const std::optional<Artist> artist = context.library.artist(m_name);
    ArtistImageStore* pictures = picturesOf(this);
    // An empty page when the library no longer has the artist or no picture store can be found.
    if (!artist || !pictures) return DropMenuPage();
    return ArtistMenus::more(context, *pictures, *artist);
}

DropMenuPage ArtistHeroMenu::page(const MenuContext& context) const {
    const std::optional<Artist> artist = context.library.artist(m_name);
    ArtistImageStore* pictures = picturesOf(this);
    if (!artist || !pictures) return DropMenuPage();
    return ArtistMenus::hero(context, *pictures, *artist);
}
