#include "FlipTileState.h"

#include "WallBeat.h"

#include "core/Clock.h"
#include "core/FutureResult.h"
#include "shell/artwork/ArtworkCache.h"

#include <QQmlEngine>
#include <QTimer>

void CardTurn::turn(std::function<void()> swap, std::function<void()> done) {
    m_angle(90, m_inMs, QEasingCurve(QEasingCurve::InQuad));
    // The swap and the way back always follow, whatever happens meanwhile.
    m_sleep(m_inMs, [this, swap = std::move(swap), done = std::move(done)]() mutable {
        swap();
        m_angle(-90, 0, QEasingCurve(QEasingCurve::Linear));
        m_sleep(edgeOnMs, [this, done = std::move(done)]() mutable {
            m_angle(0, m_backMs, m_back);
            if (done) m_sleep(m_backMs, std::move(done));
        });
    });
}

FlipTileState::FlipTileState(QObject* parent) : QObject(parent), m_clock(Clock::seconds) {
    setSleep([this](int ms, std::function<void()> then) { QTimer::singleShot(ms, this, std::move(then)); });
    m_load = [this](const FileUrl& url, std::function<void()> done) {
        ArtworkCache* cache = ArtworkCache::create(qmlEngine(this), nullptr);
        if (!cache) {
            done();
            return;
        }
        // Only that the picture is in the cache afterwards matters, not the picture itself; it is loaded at
        // the tile's size, which is not known before the wall lays the tile out.
        auto preload = [this, cache, url, done = std::move(done)] {
            whenDone(cache->image(url, m_pictureSize), this, [done](const QImage&) { done(); });
        };
        if (m_pictureSize.isEmpty())
            m_awaitingSize.push_back(std::move(preload));
        else
            preload();
    };
}

FlipTileState::~FlipTileState() {
    *m_alive = false;
}

void FlipTileState::setSleep(CardTurn::Sleep sleep) {
    std::weak_ptr<bool> alive = m_alive;
    m_sleep = [sleep = std::move(sleep), alive](int ms, std::function<void()> then) {
        sleep(ms, [alive, then = std::move(then)] {
            if (auto a = alive.lock(); a && *a) then();
        });
    };
    // Stepped on the beat, the turn's swap and its end fall on the beats of its last steps: no frame of
    // their own.
    m_turn = std::make_unique<CardTurn>(
        [this](int ms, std::function<void()> then) {
            m_sleep(m_stepMs > 0 ? WallBeat::delayToBeat(m_clock(), ms, m_stepMs) : ms, std::move(then));
        },
        [this](double degrees, int ms, const QEasingCurve& easing) { setAngle(degrees, ms, easing); },
        turnInMs, turnBackMs);
}

QUrl FlipTileState::shownUrl() const {
    return m_shown && m_shown->url ? m_shown->url->toUrl() : QUrl();
}

QUrl FlipTileState::restUrl() const {
    return m_rest && m_rest->url ? m_rest->url->toUrl() : QUrl();
}

void FlipTileState::setFlips(bool flips) {
    if (m_flips == flips) return;
    m_flips = flips;
    emit flipsChanged();
}

void FlipTileState::setPictureSize(const QSizeF& pixels) {
    const QSize size = pixels.toSize();
    if (m_pictureSize == size) return;
    m_pictureSize = size;
    emit pictureSizeChanged();
    if (size.isEmpty()) return;
    for (auto& preload : std::exchange(m_awaitingSize, {}))
        preload();
}

void FlipTileState::setIntroDelay(double seconds) {
    if (m_introDelay == seconds) return;
    m_introDelay = seconds;
    emit introDelayChanged();
}

void FlipTileState::setStepMs(int ms) {
    if (m_stepMs == ms) return;
    m_stepMs = ms;
    emit stepMsChanged();
}

void FlipTileState::setAngle(double degrees, int ms, const QEasingCurve& easing) {
    const quint64 run = ++m_angleRun;
    if (m_stepMs <= 0 || ms <= 0) {
        m_angle = degrees;
        m_angleMs = ms;
        m_angleEasing = easing;
        emit angleChanged();
        return;
    }
    stepAngle(run, m_angle, degrees, m_clock(), ms, easing);
}

// One step of a move the tile makes itself: the angle where the curve is now, then the next step on the
// beat, until the move's end is past and the angle stands at its target.
void FlipTileState::stepAngle(quint64 run, double from, double to, double start, int ms,
                              const QEasingCurve& easing) {
    if (run != m_angleRun) return;
    const double now = m_clock();
    const double progress = std::clamp((now - start) * 1000 / ms, 0.0, 1.0);
    const double angle = from + (to - from) * easing.valueForProgress(progress);
    if (angle != m_angle || m_angleMs != 0) {
        m_angle = angle;
        m_angleMs = 0;
        m_angleEasing = easing;
        emit angleChanged();
    }
    if (progress >= 1) return;
    m_sleep(WallBeat::delayToBeat(now, 1, m_stepMs),
            [this, run, from, to, start, ms, easing] { stepAngle(run, from, to, start, ms, easing); });
}

void FlipTileState::show(const std::optional<Item>& item) {
    m_shown = item;
    emit shownChanged();
    if (!turning()) setRest(m_shown);
}

void FlipTileState::setRest(const std::optional<Item>& item) {
    const auto same = [](const std::optional<Item>& a, const std::optional<Item>& b) {
        return a.has_value() == b.has_value() &&
               (!a || (a->id == b->id && a->url == b->url && a->pictureOf == b->pictureOf));
    };
    if (same(item, m_rest)) return;
    m_rest = item;
    emit restChanged();
}

void FlipTileState::turnEnded() {
    if (--m_turns > 0) return;
    // The tile is drawn at rest again, with what it shows now; the view takes the turning tile away.
    setRest(m_shown);
    emit turningChanged();
}

void FlipTileState::read(const Item& item, std::function<void()> done) {
    if (!item.url) {
        done();
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_load(*item.url, [alive, done = std::move(done)] {
        if (auto a = alive.lock(); a && *a) done();
    });
}

void FlipTileState::setSeen(bool seen) {
    if (m_seen == seen) return;
    m_seen = seen;
    emit seenChanged();
    if (seen && m_entranceWaits) enter();
}

void FlipTileState::arrive(const Item& item) {
    m_arrived = true;
    show(item);
    m_entranceWaits = !m_seen;
    if (m_seen) enter();
}

void FlipTileState::enter() {
    m_entranceWaits = false;
    if (!m_shown) return;
    const double started = m_clock();
    read(*m_shown, [this, started] {
        const double loading = m_clock() - started;
        // The entrance sweep counts from the start of loading: a slow load eats into the delay.
        const double delay = m_flips ? m_introDelay * 1.2 : 0.0;
        m_fadeDelayMs = int(std::lround(std::max(delay - loading, 0.0) * 1000));
        m_faded = true;
        emit fadedChanged();
    });
}

void FlipTileState::setItem(const QString& id, const QUrl& url, const QString& pictureOf) {
    std::optional<Item> item;
    if (!id.isEmpty())
        item =
            Item{id, url.isLocalFile() ? std::optional(FileUrl::fromPath(url.toLocalFile())) : std::nullopt,
                 pictureOf};
    const auto sameId = [](const std::optional<Item>& a, const std::optional<Item>& b) {
        return a.has_value() == b.has_value() && (!a || a->id == b->id);
    };
    if (sameId(item, m_item)) return;
    m_item = item;

    if (!m_arrived) {
        if (item) arrive(*item);
        return;
    }
    // Out of view a change needs no picture and no turn: the tile loads what it shows once it is seen.
    if (m_flips && item && m_seen) {
        m_next = item->id;
        const Item turning = *item;
        read(turning, [this, turning] {
            // A later change took over while this one loaded.
            if (m_next != turning.id) return;
            // The view starts drawing the tile on its own before the angle moves.
            if (m_turns++ == 0) emit turningChanged();
            m_turn->turn([this, turning] { show(turning); }, [this] { turnEnded(); });
        });
        return;
    }
    m_next.reset();
    show(item);
}
