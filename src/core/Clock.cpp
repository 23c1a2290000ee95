/*
 * Implements the system clock: delayed calls through QTimer single shots and readings from
 * std::chrono's steady clock.
 */
#include "Clock.h"

#include <QTimer>
#include <chrono>

void Clock::after(double seconds, QObject* context, std::function<void()> action) {
    // Seconds are rounded to the nearest millisecond, e.g. 0.25 gives 250 and 0.0016 gives 2.
    QTimer::singleShot(int(seconds * 1000 + 0.5), context, std::move(action));
}

Clock& Clock::system() {
    // Stateless, so one instance serves everyone.
    static Clock clock;
    return clock;
}

double Clock::seconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

qint64 Clock::milliseconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // duration_cast truncates any part of a millisecond.
    return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
