/*
 * Builds dates from the wall clock and from JSON numbers of seconds, rejecting anything that is
 * not a finite number.
 */
#include "Date.h"

#include <algorithm>
#include <cmath>
#include <ctime>

Date Date::now() {
    timespec ts{};
    // This is wall time (CLOCK_REALTIME), unlike Clock's monotonic readings.
    clock_gettime(CLOCK_REALTIME, &ts);
    return fromUnix(qint64(ts.tv_sec), qint64(ts.tv_nsec));
}

std::optional<Date> Date::fromJson(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double s = value.toDouble();
    // NaN and infinities are rejected, because std::clamp cannot order NaN.
    if (!std::isfinite(s)) return std::nullopt;
    // Finite values outside the range are pinned to its ends.
    return Date{std::clamp(s, distantPastSeconds, distantFutureSeconds)};
}
