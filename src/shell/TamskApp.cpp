#include "TamskApp.h"

#include "AppModel.h"
#include "AppStores.h"
#include "CommandTable.h"
#include "FirstWindow.h"
#include "MusicChoosers.h"
#include "OpenedItems.h"
#include "artwork/AllocatorArenas.h"
#include "artwork/ArtworkCache.h"
#include "artwork/ArtworkImageProvider.h"
#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "core/FutureResult.h"
#include "core/JsonFile.h"
#include "core/LoadableModules.h"
#include "library/AppData.h"
#include "library/ArtistImageStore.h"
#include "library/LibraryEdits.h"
#include "library/LibraryStore.h"
#include "library/PlayerMusic.h"
#include "library/PlaylistStore.h"
#include "look/AccentStore.h"
#include "look/ShellObjects.h"
#include "look/Theme.h"
#include "platform/QuitSignals.h"
#include "platform/gst/DeferredMediaBackend.h"
#include "platform/gst/GstMediaBackend.h"
#include "platform/gst/GstStart.h"
#include "platform/mpris/MprisService.h"
#include "platform/portal/SystemAppearance.h"
#include "platform/session/DesktopBus.h"
#include "platform/tags/TagReader.h"
#include "playback/LastFMStore.h"
#include "playback/Player.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

namespace {

QSize largestScreenPixels() {
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize pixels = screen->size() * screen->devicePixelRatio();
        if (qint64(pixels.width()) * pixels.height() > qint64(largest.width()) * largest.height())
            largest = pixels;
    }
    return largest;
}

// The user's own picture of an artist, when there is one.
std::optional<QString> artistPictureFile(const QString& artist) {
    const QString path = ArtistImageStore::folder() + QLatin1Char('/') + ArtistImageStore::fileName(artist);
    return QFileInfo::exists(path) ? std::optional(path) : std::nullopt;
}

} // namespace

TamskApp::TamskApp(SingleInstance& instance, RootModel::PlayerLookup playerLookup, QObject* parent)
    : QObject(parent), m_instance(&instance), m_playerLookup(std::move(playerLookup)) {
    Q_ASSERT(instance.isFirst());
    begin();
}

TamskApp::TamskApp(RootModel::PlayerLookup playerLookup, const QList<QUrl>& handed, QObject* parent)
    : QObject(parent), m_ownInstance(std::make_unique<SingleInstance>(MprisService::defaultBusName)),
      m_instance(m_ownInstance.get()), m_playerLookup(std::move(playerLookup)) {
    if (m_instance->start(handed)) begin();
}

void TamskApp::begin() {
    // Before the threads that load covers and read the library start allocating.
    AllocatorArenas::share();
    // Before any view is made, so that every text inherits it.
    Theme::useProgramTypeface();

    // Only this VELTO writes here now: what a write cut short left behind is no one's.
    const QDateTime started = QDateTime::currentDateTime();
    for (const auto& [folder, suffix] : {std::pair{DataFolder::path(), QStringLiteral(".json")},
                                         std::pair{DataFolder::configPath(), QStringLiteral(".json")},
                                         std::pair{LibraryEdits::coverFolder(), QStringLiteral(".jpg")},
                                         std::pair{ArtistImageStore::folder(), QStringLiteral(".jpg")}})
        JsonFile::removeInterruptedWrites(folder, suffix, started);

    m_nowPlaying = std::make_unique<NowPlayingCenter>();
    m_mpris = std::make_unique<MprisService>(*m_nowPlaying, MprisService::defaultBusName, DesktopBus::none());
    // The desktop's Quit ends the program as a quit signal does, also while the GUI thread is busy.
    m_mpris->setQuitAtOnce(&QuitSignals::request);
    // Put on the bus on the thread that opens it, right after the object later starts call: the desktop
    // reaches the media controls, and its Quit is heard, while this thread still makes the window.
    MprisService* mpris = m_mpris.get();
    mpris->prepare();
    m_instance->goOnBus([mpris](const QDBusConnection& bus) -> DesktopBus::Then {
        const MprisService::OnBus onBus = mpris->putOn(bus);
        return [mpris, bus, onBus] { mpris->adopt(bus, onBus); };
    });

    m_defaults = std::make_unique<Defaults>();
    AppData::moveFromTamsk(*m_defaults);
    // The move may have brought former settings into the file; read them again before any store uses them.
    m_defaults = std::make_unique<Defaults>();

    connect(m_mpris.get(), &MprisService::raiseRequested, this, [this] { showMainWindow(); });
    connect(m_mpris.get(), &MprisService::quitRequested, this, [] { QCoreApplication::quit(); });
    connect(m_instance, &SingleInstance::activateRequested, this, [this] { showMainWindow(); });
    connect(m_instance, &SingleInstance::openRequested, this, &TamskApp::open);
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.addImportPath(LoadableModules::folder());

    m_appearance = std::make_unique<SystemAppearance>(SystemAppearance::BusLater());
    DesktopBus& desktopBus = m_instance->desktopBus();
    if (desktopBus.isOpen())
        m_appearance->follow(desktopBus.connection());
    else
        connect(&desktopBus, &DesktopBus::opened, this,
                [this, &desktopBus] { m_appearance->follow(desktopBus.connection()); });
    m_artwork = std::make_unique<ArtworkCache>(
        [](const QString& song) {
            const QByteArray picture = TagReader::embeddedPicture(song);
            return picture.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{picture};
        },
        // Enough for what the largest screen shows at once, in its own pixels.
        ArtworkCache::budgetFor(largestScreenPixels()));
    ArtworkSources::exposeTo(m_engine, m_artwork.get(), artistPictureFile);
}

TamskApp::~TamskApp() {
    // Nothing more is put on the bus; then off it, and the connection is closed. The data folder stays
    // locked until the stores are gone.
    m_instance->desktopBus().close();
    m_mpris.reset();
    m_instance->leaveBus();
}

void TamskApp::saveNow() {
    if (m_defaults) m_defaults->flush();
    PlaylistStore::waitForWrites();
    JsonFile::waitForWrites();
}

void TamskApp::open(const QList<QUrl>& items) {
    showMainWindow();
    const OpenedItems::Split split = OpenedItems::split(items);
    LibraryStore& store = library();
    // As with a drop of files and web addresses together, only the files are taken.
    if (split.local.isEmpty()) {
        if (split.refused > 0) store.showPassingStatus(OpenedItems::refusedText());
        return;
    }
    if (store.loaded()) {
        store.bringIn(split.local, MusicImport::Source::handed);
        return;
    }
    // The import skips the songs the library knows; before its cache is read it would know none.
    connect(
        &store, &LibraryStore::loadedChanged, this,
        [&store, local = split.local] { store.bringIn(local, MusicImport::Source::handed); },
        Qt::SingleShotConnection);
}

AppModel& TamskApp::app() {
    if (!m_app) m_app = std::make_unique<AppModel>(*m_defaults);
    return *m_app;
}

LibraryStore& TamskApp::library() {
    if (!m_library) {
        m_library = std::make_unique<LibraryStore>(*m_defaults);
        // A re-tagged file shows its new cover without a restart.
        connect(m_library.get(), &LibraryStore::filesRewritten, this, [this](const QList<FileUrl>& files) {
            for (const FileUrl& file : files)
                m_artwork->forget(file);
        });
    }
    return *m_library;
}

Player& TamskApp::player() {
    if (!m_player) {
        // GStreamer loads its plugins when the first song is asked for, not before: nothing plays before the
        // user asks, and a program left open to browse the library does not hold the plugin registry, the
        // libraries and the engine it would never use (about 5 MiB on a settled start). A warm registry
        // loads in some 20 ms, against the 150 ms a song takes anyway to begin. The engine joins once
        // GStreamer is ready, with whatever was asked of it by then.
        auto backend = std::make_unique<DeferredMediaBackend>(
            [] { return std::make_unique<GstMediaBackend>(); }, [] { GstStart::begin(); });
        whenDone(GstStart::readiness(), backend.get(), [engine = backend.get()](bool) { engine->make(); });
        m_backend = std::move(backend);
        m_player = std::make_unique<Player>(*m_defaults, *m_backend);
        m_player->connectSystemControls(*m_nowPlaying);
    }
    return *m_player;
}

PlaylistStore& TamskApp::playlists() {
    if (!m_playlists) m_playlists = std::make_unique<PlaylistStore>();
    return *m_playlists;
}

PlayerMusic& TamskApp::playerMusic() {
    if (!m_playerMusic) m_playerMusic = std::make_unique<PlayerMusic>(*m_defaults);
    return *m_playerMusic;
}

ArtistImageStore& TamskApp::pictures() {
    if (!m_pictures) {
        m_pictures = std::make_unique<ArtistImageStore>();
        connect(m_pictures.get(), &ArtistImageStore::pictureFileChanged, this,
                [this](const QString& path) { m_artwork->forget(FileUrl::fromPath(path)); });
    }
    return *m_pictures;
}

LastFMStore& TamskApp::lastFM() {
    if (!m_lastFM) m_lastFM = std::make_unique<LastFMStore>(*m_defaults);
    return *m_lastFM;
}

AccentStore& TamskApp::accent() {
    if (!m_accent) {
        ArtworkCache* cache = m_artwork.get();
        // The cover accent comes from the two colours of the playing cover.
        m_accent = std::make_unique<AccentStore>(*m_defaults, [cache](const QUrl& artwork) {
            return cache->gradient(FileUrl::fromPath(artwork.toLocalFile()))
                .then([](const std::optional<CoverGradient>& g) {
                    return g ? QList<QColor>{g->from, g->to} : QList<QColor>{};
                });
        });
    }
    return *m_accent;
}

CommandTable& TamskApp::commands() {
    if (!m_commands) {
        m_commands = std::make_unique<CommandTable>(app(), player(), library(), choosers());
        connect(m_commands.get(), &CommandTable::quitRequested, this, [] { QCoreApplication::quit(); });
    }
    return *m_commands;
}

MusicChoosers& TamskApp::choosers() {
    if (!m_choosers) m_choosers = std::make_unique<MusicChoosers>(library());
    return *m_choosers;
}

RootModel& TamskApp::root() {
    if (!m_root)
        m_root = std::make_unique<RootModel>(*m_defaults, app(), library(), player(), lastFM(), accent(),
                                             *m_appearance, m_playerLookup);
    return *m_root;
}

void TamskApp::installStores() {
    if (m_stores) return;
    m_stores = new AppStores(this);
    // In the order the main window reads them.
    m_stores->app = &app();
    m_stores->library = &library();
    m_stores->player = &player();
    m_stores->playlists = &playlists();
    m_stores->playerMusic = &playerMusic();
    m_stores->pictures = &pictures();
    m_stores->lastFM = &lastFM();
    m_stores->commands = &commands();
    m_stores->choosers = &choosers();
    m_stores->root = &root();
    m_stores->defaults = m_defaults.get();
    // The views hand the player songs by path and artists by name: it looks them up here.
    m_player->setStores(m_library.get(), m_lastFM.get());
    m_stores->relations =
        new RelatedArtists(*m_library, m_player->log(), m_player->likesAndCounts(), *m_lastFM, m_stores);
    m_player->setRelations(m_stores->relations);
    m_stores->windows = new WindowOpener(
        [this](const QString& id) {
            return id == QLatin1String("mini") ? showMiniWindow() : showMainWindow();
        },
        m_stores);
}

void TamskApp::exposeTo(QQmlEngine& engine) {
    installStores();
    // Once per engine: the main and the mini window share one.
    if (engine.property("_velto_exposed").toBool()) return;
    engine.setProperty("_velto_exposed", true);
    m_stores->installIn(engine);
    ShellObjects::install(engine, &accent(), m_appearance.get());
    if (&engine != &m_engine) ArtworkSources::exposeTo(engine, m_artwork.get(), artistPictureFile);
}

namespace {
// Brings back a window that is open, closed or minimised. `show()` leaves a minimised window minimised
// (it keeps the window's state), so the minimised flag is taken off first; a maximised window stays so.
void bringBack(QQuickWindow& window) {
    if (window.windowStates() & Qt::WindowMinimized)
        window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
}
} // namespace

bool TamskApp::showMainWindow() {
    if (QQuickWindow* existing = mainWindow()) {
        bringBack(*existing);
        // On Wayland the compositor decides: it may only mark the window as wanting attention.
        existing->requestActivate();
        return true;
    }
    exposeTo(m_engine);
    // Its size and place are given as it is made, before it is first shown; the engine's other windows are
    // made without them.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const FirstWindow::Placement placement =
        FirstWindow::placeIn(screen ? screen->availableGeometry() : QRect());
    QVariantMap made{{QStringLiteral("width"), placement.size.width()},
                     {QStringLiteral("height"), placement.size.height()},
                     {QStringLiteral("minimumWidth"), placement.minimum.width()},
                     {QStringLiteral("minimumHeight"), placement.minimum.height()}};
    if (placement.position) {
        made.insert(QStringLiteral("x"), placement.position->x());
        made.insert(QStringLiteral("y"), placement.position->y());
    }
    m_engine.setInitialProperties(made);
    m_engine.load(QUrl(QStringLiteral("qrc:/Velto/Window/Main.qml")));
    m_engine.setInitialProperties({});
    if (!mainWindow()) return false;
    if (!listenTrouble().isEmpty()) {
        // Once the window's notice banner is there to show it (it shows only notices that come after it).
        QTimer::singleShot(0, this, [this] {
            player().setNotice(Player::Notice::make(
                QStringLiteral("Files opened with VELTO from now on may not reach this window")));
        });
    }
    return true;
}

// The small window comes to the front with the keyboard in it, new or open behind the main window: a user
// who opened it by a key goes on with keys there, without the desktop's window switch. (A new window is
// activated once the display has it; on Wayland the compositor decides, and may only mark it as wanting
// attention.)
bool TamskApp::showMiniWindow() {
    if (QQuickWindow* existing = miniWindow()) {
        bringBack(*existing);
        existing->requestActivate();
        return true;
    }
    exposeTo(m_engine);
    m_engine.load(QUrl(QStringLiteral("qrc:/Velto/Window/MiniWindow.qml")));
    QQuickWindow* made = miniWindow();
    if (made) made->requestActivate();
    return made != nullptr;
}

QQuickWindow* TamskApp::window(const QString& id) const {
    for (QObject* root : m_engine.rootObjects())
        if (auto* w = qobject_cast<QQuickWindow*>(root); w && w->objectName() == id) return w;
    return nullptr;
}

QQuickWindow* TamskApp::mainWindow() const {
    return window(QStringLiteral("main"));
}
QQuickWindow* TamskApp::miniWindow() const {
    return window(QStringLiteral("mini"));
}
