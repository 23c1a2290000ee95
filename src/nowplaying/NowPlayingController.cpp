#include "NowPlayingController.h"

#include "WallBeat.h"

#include "core/Clock.h"
#include "core/FutureResult.h"
#include "shell/SoftwareDrawing.h"
#include "shell/artwork/ArtworkCache.h"
#include "shell/look/AccentStore.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cmath>

NowPlayingController::NowPlayingController(QObject* parent) : QObject(parent) {
    m_sleep = [this](int ms, std::function<void()> then) { QTimer::singleShot(ms, this, std::move(then)); };
    m_now = [] { return Clock::seconds(); };
    m_accent = [this]() -> Colors {
        AccentStore* store = qmlEngine(this) ? AccentStore::create(qmlEngine(this), nullptr) : nullptr;
        const Accent accent = store ? store->accent() : Accent::magenta();
        return {accent.from, accent.to};
    };
    m_coverColors = [this](const FileUrl& url, std::function<void(std::optional<Colors>)> done) {
        ArtworkCache* cache = qmlEngine(this) ? ArtworkCache::create(qmlEngine(this), nullptr) : nullptr;
        if (!cache) {
            done(std::nullopt);
            return;
        }
        whenDone(cache->gradient(url), this, [done = std::move(done)](const std::optional<CoverGradient>& g) {
            done(g ? std::optional(Colors{g->from, g->to}) : std::nullopt);
        });
    };
    // The pointer is hidden for the whole program until the mouse moves anywhere in it: over Mixview laid
    // on this page, the title band or the mini player as much as over the page.
    m_pointer = [this](bool hidden) {
        if (hidden)
            m_hider->hideUntilMoved();
        else
            m_hider->show();
    };
    connect(m_hider, &PointerHider::movedBack, this, [this] { setPointerHidden(false); });
}

NowPlayingController::~NowPlayingController() {
    *m_alive = false;
    // Leaving the page never leaves the pointer hidden.
    if (m_pointerHidden && m_pointer) m_pointer(false);
}

void NowPlayingController::componentComplete() {
    m_tint = m_accent();
}

void NowPlayingController::setPlayer(Player* player) {
    if (m_player == player) return;
    if (m_player) disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player) {
        connect(m_player, &Player::queueChanged, this, &NowPlayingController::update);
        connect(m_player, &Player::indexChanged, this, &NowPlayingController::update);
        // Whatever paused the music (a key, the mini player, the desktop's media keys), the controls show.
        m_wasPlaying = m_player->isPlaying();
        connect(m_player, &Player::isPlayingChanged, this, [this] {
            const bool playing = m_player->isPlaying();
            if (m_wasPlaying && !playing) wake();
            m_wasPlaying = playing;
            followMotionStep();
        });
    }
    emit sourceChanged();
    update();
    followMotionStep();
}

void NowPlayingController::setLibrary(LibraryStore* library) {
    if (m_library == library) return;
    if (m_library) disconnect(m_library, nullptr, this, nullptr);
    m_library = library;
    // A cover chosen for the playing album shows at once.
    if (m_library) connect(m_library, &LibraryStore::albumsChanged, this, &NowPlayingController::update);
    emit sourceChanged();
    update();
}

void NowPlayingController::setApp(AppModel* app) {
    if (m_app == app) return;
    m_app = app;
    emit sourceChanged();
}

void NowPlayingController::setWindows(WindowOpener* windows) {
    if (m_windows == windows) return;
    m_windows = windows;
    emit sourceChanged();
}

void NowPlayingController::setReduceMotion(bool reduce) {
    if (m_reduceMotion == reduce) return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
    if (m_started) driftStep(++m_driftChain);
}

QUrl NowPlayingController::cover() const {
    if (!m_song) return {};
    if (m_album)
        if (auto art = m_album->artworkURL()) return art->toUrl();
    return m_song->url.toUrl();
}

void NowPlayingController::update() {
    std::optional<Song> song = m_player ? m_player->current() : std::nullopt;
    std::optional<Album> album;
    if (song && m_library) album = m_library->album(song->albumID());
    const bool songSame = song.has_value() == m_song.has_value() && (!song || *song == *m_song);
    const bool albumSame = album.has_value() == m_album.has_value() && (!album || *album == *m_album);
    if (songSame && albumSame) return;
    m_song = std::move(song);
    m_album = std::move(album);
    emit songChanged();
    if (!albumSame) emit albumChanged();
    if (m_started) retint();
}

// MARK: showing and hiding the controls

void NowPlayingController::start() {
    if (m_started) return;
    m_started = true;
    if (!m_tint.first.isValid()) m_tint = m_accent();
    wake();
    retint();
    m_driftStart = m_now();
    driftStep(++m_driftChain);
}

double NowPlayingController::driftAt(double seconds) {
    const double legs = std::max(seconds, 0.0) / driftLegSeconds;
    const double leg = std::floor(legs);
    const double t = legs - leg;
    const double eased = t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    const double out = std::fmod(leg, 2) == 0 ? eased : 1 - eased;
    return 1 + (driftScale - 1) * out;
}

double NowPlayingController::driftStepAt(double seconds, double reach, double drawn, double points) {
    if (reach <= 0) return driftUnplacedWait;
    seconds = std::max(seconds, 0.0);
    // In the drift's own measure: 0 at rest, 1 out at 1.08.
    const double at = (drawn - 1) / (driftScale - 1);
    const double step = points / reach / (driftScale - 1);
    // The ease's inverse: where in a leg the eased value is `e`.
    const auto unease = [](double e) { return e < 0.5 ? std::sqrt(e / 2) : 1 - std::sqrt((1 - e) / 2); };
    // Along this leg, the step lies ahead in its direction; past the leg's end (the wall turns within the
    // step), it lies behind, along the next leg.
    const double leg = std::floor(seconds / driftLegSeconds);
    for (double k = leg; k <= leg + 1; ++k) {
        const bool out = std::fmod(k, 2) == 0;
        const double to = k == leg ? at + (out ? step : -step) : at - (out ? -step : step);
        if (to >= 1 || to <= 0) continue;
        const double when = (k + unease(out ? to : 1 - to)) * driftLegSeconds;
        if (when >= seconds) return std::max(when - seconds, driftFastestStep);
        if (k == leg) return driftFastestStep; // the curve is past the step already
    }
    return driftFastestStep;
}

void NowPlayingController::watchDrawing(QQuickItem* page) {
    if (!page) return;
    if (page->window()) {
        SoftwareDrawing::whenKnown(page->window(), this,
                                   [this](bool software) { setSoftwareDrawing(software); });
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(page, &QQuickItem::windowChanged, this, [this, page, once](QQuickWindow* window) {
        if (!window) return;
        disconnect(*once);
        watchDrawing(page);
    });
}

void NowPlayingController::watchKeys(QQuickItem* page) {
    if (!page || m_keysPage) return;
    m_keysPage = page;
    const auto follow = [this](QQuickWindow* window) {
        if (m_keysWindow) m_keysWindow->removeEventFilter(this);
        m_keysWindow = window;
        if (window) window->installEventFilter(this);
    };
    follow(page->window());
    connect(page, &QQuickItem::windowChanged, this, follow);
}

bool NowPlayingController::eventFilter(QObject* watched, QEvent* event) {
    // A key, or the window coming back to the front, while the page shows: the user is here, whether the
    // focus is on the page or on the window's own menus and buttons that lie over it.
    const bool sign = event->type() == QEvent::KeyPress || event->type() == QEvent::FocusIn ||
                      event->type() == QEvent::WindowActivate;
    if (watched == m_keysWindow && sign && m_keysPage && m_keysPage->isVisible()) wake();
    return QObject::eventFilter(watched, event);
}

void NowPlayingController::setSoftwareDrawing(bool software) {
    if (m_software != software) {
        m_software = software;
        emit softwareDrawingChanged();
    }
    followMotionStep();
}

void NowPlayingController::followMotionStep() {
    const bool playing = m_player && m_player->isPlaying();
    if (const bool flat = m_software && !playing; flat != m_flatOverlays) {
        m_flatOverlays = flat;
        emit flatOverlaysChanged();
    }
    const int ms = !m_software ? 0 : playing ? WallBeat::softwareStepMs : WallBeat::softwarePausedStepMs;
    if (m_motionStepMs == ms) return;
    m_motionStepMs = ms;
    emit motionStepMsChanged();
    redrift();
}

void NowPlayingController::setTilesTurning(bool turning) {
    if (m_tilesTurning == turning) return;
    m_tilesTurning = turning;
    emit tilesTurningChanged();
    if (m_motionStepMs <= 0 || !m_started || m_reduceMotion) return;
    // A turn's steps take the drift along from its next beat. Once the turns are over, the wall has just
    // been drawn where the drift stood at their last step: it moves on when a whole step is due again, not
    // at the next beat, where it would have moved by a hair and cost a frame of its own.
    if (turning)
        redrift();
    else
        driftAfter(++m_driftChain);
}

void NowPlayingController::redrift() {
    if (!m_started || m_reduceMotion) return;
    const quint64 chain = ++m_driftChain;
    std::weak_ptr<bool> alive = m_alive;
    m_sleep(WallBeat::delayToBeat(m_now(), 1, m_motionStepMs), [this, alive, chain] {
        if (auto a = alive.lock(); !a || !*a) return;
        driftStep(chain);
    });
}

void NowPlayingController::setWallReach(double reach) {
    if (m_wallReach == reach) return;
    m_wallReach = reach;
    emit wallReachChanged();
}

// Moves the wall to where the drift is now and, unless motion is reduced (the wall then rests at 1), comes
// back for the next step. Counted from the page's start, the drift takes up where it would be when motion is
// allowed again.
void NowPlayingController::driftStep(quint64 chain) {
    if (chain != m_driftChain) return;
    const double since = m_now() - m_driftStart;
    const double scale = m_reduceMotion ? 1.0 : driftAt(since);
    if (scale != m_wallScale) {
        m_wallScale = scale;
        emit wallScaleChanged();
    }
    if (m_reduceMotion) return;
    driftAfter(chain);
}

void NowPlayingController::driftAfter(quint64 chain) {
    const double since = m_now() - m_driftStart;
    std::weak_ptr<bool> alive = m_alive;
    // Drawn in software, the step waits for the beat the tiles' turns step on, and shares their frame; while
    // a tile turns, every beat is a frame, and the drift moves on at each. Without music nothing else draws,
    // and a step between turns is two points.
    const bool paused = m_motionStepMs == WallBeat::softwarePausedStepMs;
    const int ms = m_motionStepMs > 0 && m_tilesTurning
                       ? 1
                       : int(std::lround(driftStepAt(since, m_wallReach, m_wallScale,
                                                     paused ? driftPausedStepPoints : driftStepPoints) *
                                         1000));
    m_sleep(WallBeat::delayToBeat(m_now(), ms, m_motionStepMs), [this, alive, chain] {
        if (auto a = alive.lock(); !a || !*a) return;
        driftStep(chain);
    });
}

void NowPlayingController::wake() {
    setControlsShown(true);
    const quint64 activity = ++m_activity;
    emit activityChanged();
    std::weak_ptr<bool> alive = m_alive;
    m_sleep(hideAfterMs, [this, alive, activity] {
        if (auto a = alive.lock(); !a || !*a) return;
        // A later sign of the user started a spell of its own.
        if (activity == m_activity) quietSpell();
    });
}

void NowPlayingController::quietSpell() {
    if (!m_player || !m_player->isPlaying() || m_showQueue) return;
    setControlsShown(false);
    setPointerHidden(true);
}

void NowPlayingController::pointerMoved() {
    setPointerHidden(false);
    wake();
}

void NowPlayingController::setControlsShown(bool shown) {
    if (m_controlsShown == shown) return;
    m_controlsShown = shown;
    emit controlsShownChanged();
}

void NowPlayingController::setPointerHidden(bool hidden) {
    if (m_pointerHidden == hidden) return;
    m_pointerHidden = hidden;
    if (m_pointer) m_pointer(hidden);
    emit pointerHiddenChanged();
}

void NowPlayingController::toggleQueue() {
    m_showQueue = !m_showQueue;
    emit showQueueChanged();
    wake();
}

double NowPlayingController::queueHeight(double pageHeight) {
    return std::max(std::min(pageHeight - 240, 470.0), 220.0);
}

bool NowPlayingController::key(int key, int modifiers) {
    // Tab and Shift+Tab move the focus through the controls: they show them, and the focus chain moves on.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        wake();
        return false;
    }
    if (modifiers & ~Qt::KeypadModifier) return false;
    if (key == Qt::Key_Escape) {
        back();
        return true;
    }
    if (!m_player) return false;
    switch (key) {
    case Qt::Key_Space:
        m_player->toggle();
        break;
    case Qt::Key_Left:
        m_player->previous();
        break;
    case Qt::Key_Right:
        m_player->next(false);
        break;
    case Qt::Key_Up:
        m_player->setVolume(VolumeAndFades::stepped(m_player->volume(), +1));
        break;
    case Qt::Key_Down:
        m_player->setVolume(VolumeAndFades::stepped(m_player->volume(), -1));
        break;
    default:
        return false;
    }
    wake();
    return true;
}

// MARK: where the buttons lead

void NowPlayingController::back() {
    if (m_app) m_app->back();
}

void NowPlayingController::openMixview() {
    if (m_app && m_song) m_app->openMixview(QStringLiteral("album"), m_song->albumID());
}

bool NowPlayingController::openMiniPlayer() {
    return m_windows && m_windows->open(QStringLiteral("mini"));
}

void NowPlayingController::showAlbum() {
    if (m_app && m_song) m_app->showArtist(m_song->albumArtist, m_song->albumID());
}

void NowPlayingController::toggleFullScreen(QQuickItem* item) {
    if (item) toggleFullScreen(static_cast<QWindow*>(item->window()));
}

void NowPlayingController::toggleFullScreen(QWindow* window) {
    if (!window) return;
    if (window->visibility() == QWindow::FullScreen) {
        window->setVisibility(m_beforeFullScreen.value_or(QWindow::Windowed));
        m_beforeFullScreen.reset();
        return;
    }
    m_beforeFullScreen = window->visibility();
    window->setVisibility(QWindow::FullScreen);
}

// MARK: the tint

void NowPlayingController::retint() {
    const std::optional<QString> key = m_song ? std::optional(m_song->albumID()) : std::nullopt;
    // Another song of the same album keeps its colours; only the first run of a visit always looks.
    if (m_tintTicket > 0 && key == m_tintKey) return;
    m_tintKey = key;
    const quint64 ticket = ++m_tintTicket;
    const Colors fallback = m_accent();
    const std::optional<FileUrl> art = m_album ? m_album->artworkURL() : std::nullopt;
    if (!art) {
        applyTint(fallback);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_coverColors(*art, [this, alive, ticket, fallback](std::optional<Colors> colors) {
        if (auto a = alive.lock(); !a || !*a) return;
        // The album changed while its colours were read: the newer album's tint stands.
        if (ticket != m_tintTicket) return;
        applyTint(colors.value_or(fallback));
    });
}

void NowPlayingController::applyTint(const Colors& colors) {
    const int ms = m_reduceMotion ? 0 : tintChangeMs;
    if (colors == m_tint && ms == m_tintMs) return;
    m_tint = colors;
    m_tintMs = ms;
    emit tintChanged();
}
