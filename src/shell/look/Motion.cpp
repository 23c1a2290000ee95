/*
 * Computes the shared curves, durations and offsets, most of them as static functions so QML
 * effects and C++ read the same numbers; the instance only forwards the appearance's reduce-motion
 * setting. Springs are damped oscillators: springSettleSeconds() gives the time their envelope
 * takes to fall to a thousandth, and a spring curve samples springAt() over that time.
 */
#include "Motion.h"

#include "ShellObjects.h"
#include "platform/portal/SystemAppearance.h"

#include <QPointF>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {
// The press spring is let run until its swing is below a thousandth of the step.
double pressSettleSeconds() {
    // For the press spring, omega = 2π/0.22 ≈ 28.56, so settling takes ln(1000)/(0.6·28.56) ≈
    // 0.403 s, which pressMs() rounds to 403.
    return Motion::springSettleSeconds(Motion::pressResponse, Motion::pressDamping);
}

qreal pressSpringEase(qreal progress) {
    // The ends are pinned so the curve starts at 0 and finishes exactly at 1, although springAt()
    // can still be about a thousandth off at the settle time.
    if (progress >= 1) return 1;
    if (progress <= 0) return 0;
    return Motion::springAt(progress * pressSettleSeconds(), Motion::pressResponse, Motion::pressDamping);
}
} // namespace

Motion::Motion(SystemAppearance* appearance, QObject* parent) : QObject(parent), m_appearance(appearance) {
    if (appearance)
        connect(appearance, &SystemAppearance::reduceMotionChanged, this, &Motion::reduceMotionChanged);
}

bool Motion::reduceMotion() const {
    return m_appearance && m_appearance->reduceMotion();
}

QEasingCurve Motion::bezier(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

QEasingCurve Motion::enterCurve() {
    return bezier(0.1, 0.9, 0.2, 1.0);
}
QEasingCurve Motion::hoverCurve() {
    return bezier(0.0, 0.0, 0.58, 1.0);
}
QEasingCurve Motion::tamskCurve() {
    return bezier(0.2, 0.85, 0.25, 1.0);
}
QEasingCurve Motion::easeInOutCurve() {
    return bezier(0.42, 0.0, 0.58, 1.0);
}

QEasingCurve Motion::pressCurve() {
    QEasingCurve curve;
    curve.setCustomType(pressSpringEase);
    return curve;
}

int Motion::pressMs() {
    return int(std::lround(pressSettleSeconds() * 1000));
}

double Motion::springSettleSeconds(double response, double damping) {
    const double omega = 2 * M_PI / response;
    return std::log(1000.0) / (damping * omega);
}

int Motion::springMs(double response, double damping) {
    return int(std::lround(springSettleSeconds(response, damping) * 1000));
}

double Motion::springAt(double t, double response, double damping) {
    if (t <= 0) return 0;
    const double omega = 2 * M_PI / response;
    const double decay = std::exp(-damping * omega * t);
    if (damping < 1) {
        const double omegaD = omega * std::sqrt(1 - damping * damping);
        // Underdamped: the step overshoots 1 and oscillates at omegaD inside an envelope that
        // shrinks as exp(-damping·omega·t).
        return 1 - decay * (std::cos(omegaD * t) + damping * omega / omegaD * std::sin(omegaD * t));
    }
    return 1 - decay * (1 + omega * t); // critically damped or more: no swing
}

PageTransition Motion::page(bool forward, bool reduceMotion) {
    if (reduceMotion) return {PageSlide{0, 0}, PageSlide{0, 0}};
    const double d = forward ? 1 : -1;
    // Forward gives insertFrom x 80 and removeTo x -48, and back flips both signs. Opacity 0 at
    // both edges makes the pages fade while they slide.
    return {PageSlide{pageShift * d, 0}, PageSlide{-pageLeaveShift * d, 0}};
}

double Motion::staggerDelayMs(int index) {
    // Index 3 waits 3 × 0.06 × 1000 = 180 ms, and a negative index counts as 0.
    return std::max(index, 0) * staggerStep * 1000;
}

double Motion::staggerOffset(bool shown, bool reduceMotion) {
    return shown || reduceMotion ? 0 : staggerShift;
}
double Motion::riseOffset(bool shown, bool reduceMotion) {
    return shown || reduceMotion ? 0 : riseShift;
}
double Motion::arriveOffset(bool shown, bool reduceMotion) {
    return shown || reduceMotion ? 0 : arriveShift;
}

int Motion::moveMs(bool reduceMotion) {
    return reduceMotion ? 0 : enterMs;
}

PageTransition Motion::exchange(ExchangeWay way, bool reduceMotion) {
    switch (way) {
    case FromRight: {
        const double shift = reduceMotion ? 0 : arriveShift;
        // Both edges lie to the right: the new view comes in from 30 to the right while the old
        // one drifts 30 to the right, and both fade.
        return {PageSlide{shift, 0}, PageSlide{shift, 0}};
    }
    case ToLeft:
        // The arriving line is drawn at rest: its own entrance, staggered after the lines above it, brings it
        // in.
        return {PageSlide{0, 1}, PageSlide{reduceMotion ? 0 : -lineLeaveShift, 0}};
    case InPlace:
        break;
    }
    return {PageSlide{0, 0}, PageSlide{0, 0}};
}

QEasingCurve Motion::closeUpCurve(bool reduceMotion) {
    return reduceMotion ? holdCurve() : hoverCurve();
}

QEasingCurve Motion::holdCurve() {
    QEasingCurve curve;
    curve.setCustomType([](qreal progress) -> qreal { return progress >= 1 ? 1 : 0; });
    return curve;
}

int Motion::dropGapMs(bool reduceMotion) {
    // For the drop gap, omega = 2π/0.28 ≈ 22.44, giving ln(1000)/(0.85·22.44) ≈ 0.362 s, or 362
    // ms.
    return reduceMotion ? 0 : springMs(dropGapResponse, dropGapDamping);
}

QEasingCurve Motion::dropGapCurve() {
    return springCurve<dropGapResponse, dropGapDamping>();
}

int Motion::wallStaggerIndex(int position) {
    // Position 20 staggers as 12, together with the last staggered cell, and a negative position
    // counts as 0.
    return std::clamp(position, 0, wallStaggerCap);
}

double Motion::hoverScale(bool hovered, double scale, bool reduceMotion) {
    return hovered && !reduceMotion ? scale : 1;
}

double Motion::pressScale(bool pressed, double scale, bool reduceMotion) {
    return pressed && !reduceMotion ? scale : 1;
}

Motion* Motion::create(QQmlEngine* engine, QJSEngine*) {
    // QML's singleton factory hands out the engine's one Motion from ShellObjects instead of
    // making its own.
    return ShellObjects::motion(engine);
}
