#pragma once

#include "RootModel.h"
#include "platform/session/SingleInstance.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QUrl>
#include <memory>

class AccentStore;
class AppModel;
class AppStores;
class ArtistImageStore;
class ArtworkCache;
class CommandTable;
class Defaults;
class LastFMStore;
class LibraryStore;
class MediaBackend;
class MprisService;
class MusicChoosers;
class NowPlayingCenter;
class Player;
class PlayerMusic;
class PlaylistStore;
class QQuickWindow;
class SystemAppearance;

// The application object: moves the former data folder first, then owns the long-lived stores and the
// windows. No store exists before the move has finished; each store is made at the first read of its slot
// and lives until the program ends. Only one VELTO runs per data folder (SingleInstance): the application
// object is made for the first start only, and brings its window forward and takes the files that later
// starts hand to it.
class TamskApp : public QObject {
    Q_OBJECT
public:
    // For the first start: `instance` has started and is the first, and outlives this object.
    // `playerLookup` tells the accent and the settings page the chosen pocket player (its pages own those
    // settings).
    TamskApp(SingleInstance& instance, RootModel::PlayerLookup playerLookup, QObject* parent = nullptr);
    // Starts a SingleInstance of its own, with `handed` (the files and folders this start was given: when
    // another VELTO runs, they go to it), and makes nothing more when this start is not the first.
    explicit TamskApp(RootModel::PlayerLookup playerLookup = {}, const QList<QUrl>& handed = {},
                      QObject* parent = nullptr);
    ~TamskApp() override;

    // True when another VELTO keeps the data folder (it has been asked to show itself and given the files),
    // or when the data folder cannot be locked: this one should end without making anything.
    bool handedOver() const { return !m_instance->isFirst(); }
    // See SingleInstance.
    bool handOverFailed() const { return m_instance->handOverFailed(); }
    QString handOverText() const { return m_instance->handOverText(); }
    const QString& listenTrouble() const { return m_instance->listenTrouble(); }
    static constexpr int handOverWaitMs = SingleInstance::handOverWaitMs;
    static constexpr int busyNoteMs = SingleInstance::busyNoteMs;

    Defaults& defaults() { return *m_defaults; }
    ArtworkCache& artwork() { return *m_artwork; }
    QQmlApplicationEngine& engine() { return m_engine; }

    // The seven store slots, in the order the main window reads them.
    AppModel& app();
    LibraryStore& library();
    Player& player();
    PlaylistStore& playlists();
    PlayerMusic& playerMusic();
    ArtistImageStore& pictures();
    LastFMStore& lastFM();

    CommandTable& commands();
    // Add Music… and Choose Music Folder…, asked in the desktop's or the window's choosers.
    MusicChoosers& choosers();
    RootModel& root();
    AccentStore& accent();

    // Makes the stores and hands them, with the look's objects and the covers, to an engine's views.
    void exposeTo(QQmlEngine& engine);

    // Files and folders handed to VELTO from outside its window: shown the window, they are imported as a
    // drop of the same items (once the library has read what it knows, so known songs are not copied
    // again). When none is a file on this computer, the status line says so.
    void open(const QList<QUrl>& items);

    // Writes what the stores hold and waits until every file on its way is on disk: all that must be done
    // before the process may end.
    void saveNow();

    // Loads and shows the main window, or raises the one already open; false when its QML failed to load.
    bool showMainWindow();
    QQuickWindow* mainWindow() const;
    // The small floating window; made on first use.
    bool showMiniWindow();
    QQuickWindow* miniWindow() const;

private:
    QQuickWindow* window(const QString& id) const;
    // What the first start makes before any window.
    void begin();
    void installStores();

    std::unique_ptr<SingleInstance> m_ownInstance;
    SingleInstance* m_instance;
    RootModel::PlayerLookup m_playerLookup;
    std::unique_ptr<NowPlayingCenter> m_nowPlaying;
    std::unique_ptr<MprisService> m_mpris;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<SystemAppearance> m_appearance;
    // Declared before the engine so that the engine, its windows and its image providers go first.
    std::unique_ptr<ArtworkCache> m_artwork;
    std::unique_ptr<MediaBackend> m_backend;
    std::unique_ptr<AppModel> m_app;
    std::unique_ptr<LibraryStore> m_library;
    std::unique_ptr<Player> m_player;
    std::unique_ptr<PlaylistStore> m_playlists;
    std::unique_ptr<PlayerMusic> m_playerMusic;
    std::unique_ptr<ArtistImageStore> m_pictures;
    std::unique_ptr<LastFMStore> m_lastFM;
    std::unique_ptr<AccentStore> m_accent;
    std::unique_ptr<MusicChoosers> m_choosers;
    std::unique_ptr<CommandTable> m_commands;
    std::unique_ptr<RootModel> m_root;
    AppStores* m_stores = nullptr;
    QQmlApplicationEngine m_engine;
};
