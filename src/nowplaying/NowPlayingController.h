#pragma once

#include "library/Album.h"
#include "library/LibraryStore.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/PointerHider.h"
#include "shell/WindowOpener.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include <QQuickItem>
#include <QQuickWindow>

// What the Now Playing page decides: the playing song and its album, whether the controls and the pointer
// show, the keys, the Up Next panel and its height, the two colours that wash the wall, and where its
// buttons lead. The page's view only draws what this says. Time, the cover colours, the accent and the
// pointer come through functions a test can replace.
class NowPlayingController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Player* player READ player WRITE setPlayer NOTIFY sourceChanged)
    Q_PROPERTY(LibraryStore* library READ library WRITE setLibrary NOTIFY sourceChanged)
    Q_PROPERTY(AppModel* app READ app WRITE setApp NOTIFY sourceChanged)
    Q_PROPERTY(WindowOpener* windows READ windows WRITE setWindows NOTIFY sourceChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

    Q_PROPERTY(bool present READ present NOTIFY songChanged)
    // The playing song (an invalid song when none) and its album's identity.
    Q_PROPERTY(QVariant song READ songValue NOTIFY songChanged)
    Q_PROPERTY(QString albumID READ albumID NOTIFY songChanged)
    // The album artist the wall leans toward; undefined while nothing plays.
    Q_PROPERTY(QVariant albumArtist READ albumArtistValue NOTIFY songChanged)
    // The cover the song block shows: the album's, else the song's own file.
    Q_PROPERTY(QUrl cover READ cover NOTIFY songChanged)

    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY controlsShownChanged)
    Q_PROPERTY(bool showQueue READ showQueue NOTIFY showQueueChanged)
    Q_PROPERTY(bool pointerHidden READ pointerHidden NOTIFY pointerHiddenChanged)
    // How many signs of the user the page has had.
    Q_PROPERTY(int activity READ activity NOTIFY activityChanged)

    Q_PROPERTY(QColor tintBase READ tintBase NOTIFY tintChanged)
    Q_PROPERTY(QColor tintGlow READ tintGlow NOTIFY tintChanged)
    // How long the view takes to move to the current tint.
    Q_PROPERTY(int tintMs READ tintMs NOTIFY tintChanged)
    // The wall's scale now, on its endless drift.
    Q_PROPERTY(double wallScale READ wallScale NOTIFY wallScaleChanged)
    // How far, in points, the wall's farthest corner lies from the point it is scaled about.
    Q_PROPERTY(double wallReach READ wallReach WRITE setWallReach NOTIFY wallReachChanged)
    // 0 where the window is drawn by a GPU: the wall's tiles turn at every display frame. Where it is drawn
    // in software, the beat (ms) on which the tiles' turns and the drift step, sharing their frames: the
    // light band's while music plays, a coarser one while it does not.
    Q_PROPERTY(int motionStepMs READ motionStepMs NOTIFY motionStepMsChanged)
    // Whether a tile of the wall is turning: drawn in software, the drift then moves on at each of the
    // turn's steps, in frames that are drawn anyway.
    Q_PROPERTY(bool tilesTurning READ tilesTurning WRITE setTilesTurning NOTIFY tilesTurningChanged)
    // Whether the window is drawn in software (found out once the window draws; false until then).
    Q_PROPERTY(bool softwareDrawing READ softwareDrawing NOTIFY softwareDrawingChanged)
    // Whether what lies over the wall (the song block, the bands, the controls) is drawn as one flat picture
    // (FlatOverlay): where the window is drawn in software and the music does not play, when none of it
    // moves from one frame to the next while the wall's drift and turns go on under it.
    Q_PROPERTY(bool flatOverlays READ flatOverlays NOTIFY flatOverlaysChanged)

public:
    static constexpr int hideAfterMs = 3000;
    static constexpr int tintChangeMs = 1100;
    // The wall drifts from 1 out to 1.08 and back, 40 s each way, easing in and out at both ends, for as
    // long as the page is shown. At its fastest the wall's far corner moves about 3 points a second, a
    // twentieth of a point a frame at 60 frames a second, and near the turns far less. Every step is a
    // frame of the whole window (all of it on the CPU without a GPU), so the wall moves on when its far
    // corner has gone half a point: smooth to the eye, in about six steps a second at the fastest, and
    // none for a few seconds at the turns, where it moves less than that. Drawn in software while no
    // music plays, the wall takes the drift along at each step of a tile's turn, about every second, in
    // frames the turn draws anyway; between turns a step is a frame of its own, and it waits until the far
    // corner has gone two points.
    static constexpr double driftLegSeconds = 40;
    static constexpr double driftScale = 1.08;
    static constexpr double driftStepPoints = 0.5;
    static constexpr double driftPausedStepPoints = 2.0;
    static constexpr double driftFastestStep = 0.1;
    // How long a wall not yet laid out (no reach) waits before it looks again.
    static constexpr double driftUnplacedWait = 1.0;
    // The scale `seconds` after the page showed.
    static double driftAt(double seconds);
    // Seconds from `seconds` after the page showed until the corner `reach` points from the centre of the
    // scaling is `points` away from where the scale `drawn` put it (at least driftFastestStep).
    static double driftStepAt(double seconds, double reach, double drawn, double points = driftStepPoints);

    using Sleep = std::function<void(int ms, std::function<void()>)>;
    using Colors = std::pair<QColor, QColor>;
    // The two colours of a cover, reported later (or never); none when they cannot be read.
    using CoverColors = std::function<void(const FileUrl&, std::function<void(std::optional<Colors>)>)>;
    using AccentPair = std::function<Colors()>;
    using Pointer = std::function<void(bool hidden)>;
    using Now = std::function<double()>;

    explicit NowPlayingController(QObject* parent = nullptr);
    ~NowPlayingController() override;

    void classBegin() override {}
    void componentComplete() override;

    Player* player() const { return m_player; }
    void setPlayer(Player* player);
    LibraryStore* library() const { return m_library; }
    void setLibrary(LibraryStore* library);
    AppModel* app() const { return m_app; }
    void setApp(AppModel* app);
    WindowOpener* windows() const { return m_windows; }
    void setWindows(WindowOpener* windows);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);

    bool present() const { return m_song.has_value(); }
    const std::optional<Song>& song() const { return m_song; }
    QVariant songValue() const { return QVariant::fromValue(m_song.value_or(Song())); }
    QString albumID() const { return m_song ? m_song->albumID() : QString(); }
    QVariant albumArtistValue() const { return m_song ? QVariant(m_song->albumArtist) : QVariant(); }
    const std::optional<Album>& album() const { return m_album; }
    QUrl cover() const;

    bool controlsShown() const { return m_controlsShown; }
    bool showQueue() const { return m_showQueue; }
    bool pointerHidden() const { return m_pointerHidden; }
    int activity() const { return int(m_activity); }
    QColor tintBase() const { return m_tint.first; }
    QColor tintGlow() const { return m_tint.second; }
    int tintMs() const { return m_tintMs; }
    double wallScale() const { return m_wallScale; }
    double wallReach() const { return m_wallReach; }
    void setWallReach(double reach);
    int motionStepMs() const { return m_motionStepMs; }
    bool tilesTurning() const { return m_tilesTurning; }
    void setTilesTurning(bool turning);
    // Whether the window is drawn in software: found out from the window that shows `page`, or set by tests.
    Q_INVOKABLE void watchDrawing(QQuickItem* page);
    void setSoftwareDrawing(bool software);
    bool softwareDrawing() const { return m_software; }
    bool flatOverlays() const { return m_flatOverlays; }

    // The page is on screen: the first quiet spell and the first tint start.
    Q_INVOKABLE void start();
    // A sign of the user: shows the controls and starts the quiet spell again.
    Q_INVOKABLE void wake();
    // The pointer moved over the page: it shows again, and so do the controls.
    Q_INVOKABLE void pointerMoved();
    // Any key pressed in the window while `page` shows is a sign of the user, whatever then takes it (a
    // control of the page, or the window's menus over it), and so is the window coming back to the front:
    // a control that kept the focus while the controls were hidden shows again as it acts, or as a reader
    // is told of it again.
    Q_INVOKABLE void watchKeys(QQuickItem* page);
    // The page's keys; true when one was taken. A key with a modifier is left to the menus' shortcuts. Tab
    // and Shift+Tab show the controls and are left to the focus chain, which then walks them.
    Q_INVOKABLE bool key(int key, int modifiers);
    Q_INVOKABLE void toggleQueue();
    Q_INVOKABLE static double queueHeight(double pageHeight);

    Q_INVOKABLE void back();
    Q_INVOKABLE void openMixview();
    Q_INVOKABLE bool openMiniPlayer();
    Q_INVOKABLE void showAlbum();
    // A double click: the window goes full screen, and back to how it was before.
    Q_INVOKABLE void toggleFullScreen(QQuickItem* item);
    void toggleFullScreen(QWindow* window);

    // Tests give their own time, colours and pointer.
    void setSleep(Sleep sleep) { m_sleep = std::move(sleep); }
    void setCoverColors(CoverColors colors) { m_coverColors = std::move(colors); }
    void setAccentPair(AccentPair accent) { m_accent = std::move(accent); }
    void setPointer(Pointer pointer) { m_pointer = std::move(pointer); }
    // Seconds on a monotonic scale, read with the sleeps above.
    void setNow(Now now) { m_now = std::move(now); }

signals:
    void sourceChanged();
    void reduceMotionChanged();
    void songChanged();
    void albumChanged();
    void controlsShownChanged();
    void showQueueChanged();
    void pointerHiddenChanged();
    void activityChanged();
    void tintChanged();
    void wallScaleChanged();
    void wallReachChanged();
    void motionStepMsChanged();
    void softwareDrawingChanged();
    void flatOverlaysChanged();
    void tilesTurningChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void quietSpell();
    void setControlsShown(bool shown);
    void setPointerHidden(bool hidden);
    void retint();
    void applyTint(const Colors& colors);
    void driftStep(quint64 chain);
    // Comes back for the next step of the chain: at the next beat while a tile turns, else when the far
    // corner is a whole step from where the wall was last drawn.
    void driftAfter(quint64 chain);
    // The beat changed, or what the drift waits for: the chain of steps starts again at the next beat.
    void redrift();
    void followMotionStep();

    QPointer<Player> m_player;
    // The page whose keys wake the controls, and the window they come through.
    QPointer<QQuickItem> m_keysPage;
    QPointer<QQuickWindow> m_keysWindow;
    QPointer<LibraryStore> m_library;
    QPointer<AppModel> m_app;
    QPointer<WindowOpener> m_windows;
    bool m_reduceMotion = false;

    std::optional<Song> m_song;
    std::optional<Album> m_album;
    bool m_started = false;
    bool m_controlsShown = true;
    bool m_showQueue = false;
    bool m_pointerHidden = false;
    bool m_wasPlaying = false;
    // The drift's time is counted from when the page showed; a chain of steps runs while motion is allowed,
    // and a new chain (motion allowed again) ends the old one.
    double m_driftStart = 0;
    double m_wallReach = 1000;
    double m_wallScale = 1;
    quint64 m_driftChain = 0;
    int m_motionStepMs = 0;
    bool m_software = false;
    bool m_flatOverlays = false;
    bool m_tilesTurning = false;
    quint64 m_activity = 0;

    // The tint belongs to an album; a result for any other album (or for an earlier visit of this one)
    // is dropped.
    std::optional<QString> m_tintKey;
    quint64 m_tintTicket = 0;
    Colors m_tint;
    int m_tintMs = 0;

    std::optional<QWindow::Visibility> m_beforeFullScreen;

    PointerHider* m_hider = new PointerHider(this);
    Sleep m_sleep;
    CoverColors m_coverColors;
    AccentPair m_accent;
    Pointer m_pointer;
    Now m_now;
    // Sleeps and colour answers that come back after the page is gone find this empty and do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
