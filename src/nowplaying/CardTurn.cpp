#include "CardTurn.h"

#include <algorithm>

TurnTimeline::TurnTimeline(int outMs, int backMs, QEasingCurve back)
    : m_spans{{{Phase::out, outMs, 0, 90, QEasingCurve(QEasingCurve::InQuad)},
               {Phase::edgeOn, edgeOnMs, -90, -90, QEasingCurve(QEasingCurve::Linear)},
               {Phase::back, backMs, -90, 0, std::move(back)}}} {}

double TurnTimeline::lengthMs() const {
    double length = 0;
    for (const Span& span : m_spans)
        length += span.ms;
    return length;
}

TurnTimeline::At TurnTimeline::at(double ms) const {
    double start = 0;
    for (const Span& span : m_spans) {
        if (ms < start + span.ms) {
            const double progress = std::max(ms - start, 0.0) / span.ms;
            const double eased = span.easing.valueForProgress(progress);
            // Written as a weighting of both ends, so that an end at 0 adds nothing at all.
            return {span.phase, progress, span.from * (1 - eased) + span.to * eased};
        }
        start += span.ms;
    }
    return {Phase::over, 1, 0};
}

void CardTurn::turn(std::function<void()> swap, std::function<void()> done) {
    play(0, std::move(swap), std::move(done));
}

void CardTurn::play(size_t k, std::function<void()> swap, std::function<void()> done) {
    const auto& spans = m_timeline.spans();
    if (k == spans.size()) {
        if (done) done();
        return;
    }
    const TurnTimeline::Span& span = spans[k];
    // The picture changes while the card cannot be seen.
    if (span.phase == TurnTimeline::Phase::edgeOn) swap();
    // The card jumps to the other side at the swap; otherwise each phase goes on from where the last ended.
    if (k > 0 && span.from != spans[k - 1].to) m_angle(span.from, 0, QEasingCurve(QEasingCurve::Linear));
    if (span.to != span.from) m_angle(span.to, span.ms, span.easing);
    if (k + 1 == spans.size() && !done) return;
    // The swap and the way back always follow, whatever happens meanwhile.
    m_sleep(span.ms, [this, k, swap = std::move(swap), done = std::move(done)]() mutable {
        play(k + 1, std::move(swap), std::move(done));
    });
}
