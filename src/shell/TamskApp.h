#pragma once

#include "RootModel.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QUrl>
#include <memory>

class AccentStore;
class AppModel;
class AppStores;
class ApplicationService;
class ArtistImageStore;
class ArtworkCache;
class CommandTable;
class DataFolderLock;
class LocalHandOverServer;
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
class QuitSignals;
class SystemAppearance;
class DesktopBus;

// The application object: moves the former data folder first, then owns the long-lived stores and the
// windows. No store exists before the move has finished; each store is made at the first read of its slot
// and lives until the program ends. Only one VELTO runs per data folder: a second start hands over to the
// first (which brings its window forward and takes the files the second was given) and makes nothing.
class TamskApp : public QObject {
    Q_OBJECT
public:
    // `playerLookup` tells the accent and the settings page the chosen pocket player (its pages own those
    // settings). `handed` are the files and folders this start was given: when another VELTO runs, they
    // go to it.
    explicit TamskApp(RootModel::PlayerLookup playerLookup = {}, const QList<QUrl>& handed = {},
                      QObject* parent = nullptr);
    ~TamskApp() override;

    // True when another VELTO keeps the data folder (it has been asked to show itself and given the files),
    // or when the data folder cannot be locked: this one should end without making anything.
    bool handedOver() const { return m_handedOver; }
    // True when this start was given files and the running VELTO did not take them (nothing was copied), or
    // when it could not lock the data folder.
    bool handOverFailed() const { return m_handOverFailed; }
    // What a start that handed over tells its caller, when anything: why the files were not taken, or that
    // they wait for the running VELTO to answer.
    QString handOverText() const { return m_handOverText; }
    // Why this VELTO cannot take files from a second start without the session bus; empty when it can.
    const QString& listenTrouble() const { return m_listenTrouble; }
    // How long a second start keeps trying to reach a first it cannot reach (one still starting, that does
    // not listen yet). Once reached, the answer is awaited for as long as the running VELTO is there.
    static constexpr int handOverWaitMs = 6000;
    // After this long without an answer, a second start given files says that it waits.
    static constexpr int busyNoteMs = 2000;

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
    // True when this start holds the data folder; else it has handed `handed` over (or said why not).
    bool takeDataFolder(const QList<QUrl>& handed);
    bool handedAndLeft(const QList<QUrl>& handed);
    // Puts the desktop's services on the bus, without waiting for it.
    void goOnBus();
    void installStores();

    // Why this VELTO does not listen for second starts at the data folder's socket; empty when it does.
    QString m_listenTrouble;
    bool m_handedOver = false;
    bool m_handOverFailed = false;
    QString m_handOverText;
    RootModel::PlayerLookup m_playerLookup;
    std::unique_ptr<NowPlayingCenter> m_nowPlaying;
    std::unique_ptr<DesktopBus> m_desktopBus;
    std::unique_ptr<MprisService> m_mpris;
    std::unique_ptr<ApplicationService> m_application;
    std::unique_ptr<DataFolderLock> m_lock;
    std::unique_ptr<LocalHandOverServer> m_local;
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
    QuitSignals* m_quitSignals = nullptr;
    QQmlApplicationEngine m_engine;
};
