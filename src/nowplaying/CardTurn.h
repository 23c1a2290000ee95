#pragma once

#include <QEasingCurve>
#include <array>
#include <functional>

// The phases of a card's turn, one after the other: out to edge-on with the old picture (an ease-in), a
// moment edge-on from the other side once the picture is swapped (at −90°, so it comes back from there), and
// back to face the viewer with the new one. Both ways of turning read it: the view animating each phase, and
// a card stepping its turn itself, which asks where the turn stands at a moment of it.
class TurnTimeline {
public:
    enum class Phase { out, edgeOn, back, over };
    // One phase: `ms` long, the angle going from `from` to `to` along `easing`.
    struct Span {
        Phase phase;
        int ms;
        double from;
        double to;
        QEasingCurve easing;
    };
    // Where a turn stands: its phase, how far through it (0 to 1), and the card's angle then.
    struct At {
        Phase phase;
        double progress;
        double angle;
        // The new picture shows from the moment the card is edge-on.
        bool swapped() const { return phase != Phase::out; }
    };

    // How long the card stays edge-on after the swap, before it turns back.
    static constexpr int edgeOnMs = 16;

    // `back` is the curve of the way back: an ease-out for a tile, a spring for the Now Playing cover.
    TurnTimeline(int outMs, int backMs, QEasingCurve back = QEasingCurve(QEasingCurve::OutQuad));

    // The phases before the turn is over, in order.
    const std::array<Span, 3>& spans() const { return m_spans; }
    double lengthMs() const;
    // The turn `ms` after it began.
    At at(double ms) const;

private:
    std::array<Span, 3> m_spans;
};

// A card turning over to show something new, its phases animated by the view. A cover tile of the wall and
// the Now Playing cover share it. The later change wins: each turn swaps in its own picture, so the last to
// swap is what stays. `done` follows once the card is back facing the viewer.
class CardTurn {
public:
    using Sleep = std::function<void(int ms, std::function<void()>)>;
    // Where the angle goes next and how: the view animates to it over `ms` with `easing` (0: at once).
    using Angle = std::function<void(double degrees, int ms, const QEasingCurve& easing)>;

    CardTurn(Sleep sleep, Angle angle, TurnTimeline timeline)
        : m_sleep(std::move(sleep)), m_angle(std::move(angle)), m_timeline(std::move(timeline)) {}
    CardTurn(Sleep sleep, Angle angle, int inMs, int backMs,
             QEasingCurve back = QEasingCurve(QEasingCurve::OutQuad))
        : CardTurn(std::move(sleep), std::move(angle), TurnTimeline(inMs, backMs, std::move(back))) {}

    void turn(std::function<void()> swap, std::function<void()> done = {});
    const TurnTimeline& timeline() const { return m_timeline; }

    static constexpr int edgeOnMs = TurnTimeline::edgeOnMs;

private:
    // Phase `k` of the turn, then the ones after it.
    void play(size_t k, std::function<void()> swap, std::function<void()> done);

    Sleep m_sleep;
    Angle m_angle;
    TurnTimeline m_timeline;
};
