#include "FlipTileState.h"

#include "WallBeat.h"

#include "core/Clock.h"
#include "core/FutureResult.h"
#include "shell/artwork/ArtworkCache.h"

#include <QQmlEngine>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

FlipTileState::FlipTileState(QObject* parent) : QObject(parent), m_clock(Clock::seconds) {
    const auto drawing = [this] {
        if (std::exchange(m_drawnOnItsOwn, drawnOnItsOwn()) != m_drawnOnItsOwn) emit drawnOnItsOwnChanged();
    };
    connect(this, &FlipTileState::turningChanged, this, drawing);
    connect(this, &FlipTileState::heldChanged, this, drawing);
    setSleep([this](int ms, std::function<void()> then) { QTimer::singleShot(ms, this, std::move(then)); });
    m_load = [this](const FileUrl& url, std::function<void()> done) {
        ArtworkCache* cache = ArtworkCache::create(qmlEngine(this), nullptr);
        if (!cache) {
            done();
            return;
        }
        // Only that the picture is in the cache afterwards matters, not the picture itself; it is loaded at
        // the tile's size, which is not known before the wall lays the tile out. The wall asks in the order
        // of its entrance sweep, so that its tiles come in as the sweep passes, not in the order they were
        // made.
        auto preload = [this, cache, url, done = std::move(done)] {
            whenDone(cache->image(url, m_pictureSize, loadPriority(m_introDelay)), this,
                     [done](const QImage&) { done(); });
        };
        if (m_pictureSize.isEmpty())
            m_awaitingSize.push_back(std::move(preload));
        else
            preload();
    };
}

int FlipTileState::loadPriority(double introDelay) {
    return ArtworkCache::usualPriority - int(std::lround(std::max(introDelay, 0.0) * 1000));
}

FlipTileState::~FlipTileState() {
    *m_alive = false;
    if (m_held && m_holder) m_holder->leave(this);
}

void HeldTiles::ended(FlipTileState* tile) {
    std::erase_if(m_held, [](const QPointer<FlipTileState>& t) { return t.isNull(); });
    m_held.emplace_back(tile);
    if (int(m_held.size()) >= batch()) settle();
}

void HeldTiles::setWritten(bool written) {
    if (m_written == written) return;
    m_written = written;
    emit writtenChanged();
    // Drawn on their own from now on, more than a batch of held tiles would cost every frame.
    if (count() >= batch()) settle();
}

void HeldTiles::leave(FlipTileState* tile) {
    std::erase_if(m_held, [tile](const QPointer<FlipTileState>& t) { return t.isNull() || t == tile; });
}

void HeldTiles::settle() {
    for (const QPointer<FlipTileState>& tile : std::exchange(m_held, {}))
        if (tile) tile->release();
}

int HeldTiles::count() const {
    return int(std::count_if(m_held.begin(), m_held.end(), [](const auto& t) { return !t.isNull(); }));
}

void FlipTileState::setHolder(HeldTiles* holder) {
    if (m_holder == holder) return;
    // A tile held by the wall it leaves comes to rest.
    if (m_held) {
        if (m_holder) m_holder->leave(this);
        release();
    }
    m_holder = holder;
    emit holderChanged();
}

void FlipTileState::release() {
    if (!m_held) return;
    m_held = false;
    setRest(m_shown);
    emit heldChanged();
}

void FlipTileState::unhold() {
    if (!m_held) return;
    m_held = false;
    if (m_holder) m_holder->leave(this);
    emit heldChanged();
}

void FlipTileState::setSleep(CardTurn::Sleep sleep) {
    std::weak_ptr<bool> alive = m_alive;
    m_sleep = [sleep = std::move(sleep), alive](int ms, std::function<void()> then) {
        sleep(ms, [alive, then = std::move(then)] {
            if (auto a = alive.lock(); a && *a) then();
        });
    };
    // The animated turn; a stepped one is the tile's own (stepTurn).
    m_turn = std::make_unique<CardTurn>(
        m_sleep,
        [this](double degrees, int ms, const QEasingCurve& easing) { setAngle(degrees, ms, easing); },
        TurnTimeline(turnInMs, turnBackMs));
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
    // Off the slow beat (music plays, or a GPU draws), frames come often: a tile drawn on its own costs each
    // of them, more than the one redraw of the wall's picture it saves.
    if (m_held && ms < WallBeat::softwarePausedStepMs && m_holder) m_holder->settle();
    emit stepMsChanged();
}

void FlipTileState::setAngle(double degrees, int ms, const QEasingCurve& easing) {
    m_angle = degrees;
    m_angleMs = ms;
    m_angleEasing = easing;
    emit angleChanged();
}

// One step of a turn the tile makes itself. The turn runs along the timeline an animated one plays (out to
// edge-on with the old picture, the swap, a moment edge-on, back with the new picture) from the beat
// `startMs`; each beat after it shows the angle and the picture of that moment, and nothing changes between
// beats. So everything a turn changes (its picture, its angle, its end) falls on a beat, and a turn of a
// coarse beat is a few steps. On the slow beat of a pause it is two: out near edge-on with the old picture,
// then at rest with the new one. A step back in between would show the new picture a little turned, a cue the
// eye hardly takes on so slow a beat, for a frame of the whole window, of which the paused page draws few.
// There the first step shows the turn as it stood at the first beat even when its timer came later (a busy
// machine, a long frame): a turn is never over in one step, which would swap the picture unseen and draw
// nothing of the turn.
void FlipTileState::stepTurn(quint64 run, const Item& item, double startMs, bool swapped, bool stepped) {
    if (run != m_angleRun) return;
    const double now = m_clock();
    // A step shows the turn as it stands at its beat, not at the moment its timer came: a timer late by a
    // few milliseconds at the turn's first beat would otherwise show the card turned by a hair, a frame
    // drawn for nothing the eye can see.
    const double beat = m_stepMs > 0 ? std::round(now * 1000 / m_stepMs) * m_stepMs : now * 1000;
    // Both are whole beats of the clock's milliseconds, so the turn's time at a beat is exact: the clock's
    // seconds turned into milliseconds again would leave a hair over at the first beat, and the card shown
    // turned by it, a frame for nothing.
    const bool slow = m_stepMs >= WallBeat::softwarePausedStepMs;
    const double t = slow && !stepped ? std::min(beat - startMs, double(m_stepMs)) : beat - startMs;
    if (t > 0) {
        const TurnTimeline::At at = m_turn->timeline().at(t);
        const bool over = at.phase == TurnTimeline::Phase::over || (slow && stepped);
        const double angle = over ? 0.0 : at.angle;
        // The view starts drawing the tile on its own with the turn's first step.
        if (!std::exchange(m_steppedTurning, true)) startTurning();
        emit stepping();
        if (!swapped && (at.swapped() || over)) {
            swapped = true;
            show(item);
        }
        if (angle != m_angle || m_angleMs != 0) setAngle(angle, 0, QEasingCurve(QEasingCurve::Linear));
        if (over) {
            m_steppedTurning = false;
            turnEnded();
            return;
        }
    }
    // The next step comes at the next beat; should the window come to be drawn by a GPU meanwhile, the turn
    // ends at a display frame's pace.
    const int next = m_stepMs > 0 ? std::max(int(std::lround(beat + m_stepMs - now * 1000)), 1)
                                  : WallBeat::delayToBeat(now, 1, 16);
    m_sleep(next, [this, run, item, startMs, swapped, stepped = stepped || t > 0] {
        stepTurn(run, item, startMs, swapped, stepped);
    });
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

void FlipTileState::startTurning() {
    if (m_turns++ > 0) return;
    unhold();
    emit turningChanged();
}

void FlipTileState::turnEnded() {
    if (--m_turns > 0) return;
    // On the slow beat of a pause the tile stays drawn on its own until its wall redraws its picture for it
    // and others at once; it is held before it stops turning, so the view keeps drawing it.
    if (m_holder && m_stepMs >= WallBeat::softwarePausedStepMs) {
        m_held = true;
        emit heldChanged();
        emit turningChanged();
        m_holder->ended(this);
        return;
    }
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
            if (m_stepMs > 0) {
                // From the next beat on; a turn under way gives way to this one, whose picture is the
                // later one anyway.
                stepTurn(++m_angleRun, turning, WallBeat::nextBeatMs(m_clock(), 1, m_stepMs), false, false);
                return;
            }
            // The view starts drawing the tile on its own before the angle moves; a stepped turn under
            // way stops, this one's picture being the later one.
            ++m_angleRun;
            if (std::exchange(m_steppedTurning, false)) --m_turns;
            startTurning();
            m_turn->turn([this, turning] { show(turning); }, [this] { turnEnded(); });
        });
        return;
    }
    m_next.reset();
    show(item);
}
