/*
 * Builds the sync status panel's texts from a run's phase, counts and plan. `heading` and
 * `bigLine` choose their text by SyncRun::Phase. `doneSummary` counts what a finished run
 * converted or left behind. `when` states the last sync time relative to today. The one-argument
 * `when` supplies the current time and the user's locales to the full overload.
 */
#include "SyncStatus.h"

#include "core/DayAndMonth.h"
#include "core/Text.h"

#include <QTimeZone>
#include <cmath>

namespace SyncStatus {

QString heading(SyncRun::Phase phase) {
    switch (phase) {
    case SyncRun::Phase::idle:
        return QStringLiteral("last sync");
    case SyncRun::Phase::copying:
        return QStringLiteral("syncing");
    case SyncRun::Phase::done:
        return QStringLiteral("synced");
    case SyncRun::Phase::stopped:
        return QStringLiteral("sync stopped");
    }
    // Reached only for a phase value outside the four named cases; the caller then gets an empty
    // string.
    return {};
}

QString bigLine(SyncRun::Phase phase, int count, int total, const QString& lastSync) {
    switch (phase) {
    case SyncRun::Phase::idle:
        return lastSync;
    case SyncRun::Phase::copying:
        return QStringLiteral("copying %1 of %2").arg(count).arg(total);
    case SyncRun::Phase::done:
        // The noun follows the count: 1 gives "1 song copied", 3 "3 songs copied".
        return QStringLiteral("%1 %2 copied")
            .arg(count)
            .arg(count == 1 ? QStringLiteral("song") : QStringLiteral("songs"));
    case SyncRun::Phase::stopped:
        return QStringLiteral("after %1 of %2 songs").arg(count).arg(total);
    }
    return {};
}

QString doneSummary(const QList<Song>& copied, const SyncPlan& plan) {
    QStringList parts;
    // Only copied songs whose url is in the plan's converted set count, so a run that stopped
    // early reports just the conversions it got through.
    const auto converted = std::count_if(copied.begin(), copied.end(),
                                         [&](const Song& s) { return plan.converted.contains(s.url); });
    if (converted > 0) parts.append(QStringLiteral("%1 converted to AAC").arg(converted));
    if (!plan.left.isEmpty()) parts.append(QStringLiteral("%1 didn't fit").arg(plan.left.size()));
    if (!plan.unplayable.isEmpty()) parts.append(QStringLiteral("%1 can't play").arg(plan.unplayable.size()));
    if (parts.isEmpty()) return QStringLiteral("Your player matches your collection.");
    // The parts keep the order converted, didn't fit, can't play, joined by middle dots.
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString when(double unixSeconds, const QDateTime& now, const QLocale& timeLocale,
             const QByteArray& dateLocale) {
    // Up to the end of year 9999: what the calendars and a stored double both hold.
    if (!std::isfinite(unixSeconds) || !(unixSeconds > 0) || unixSeconds >= 253402300800.0)
        return QStringLiteral("never");
    // Milliseconds are rounded rather than truncated, and the moment takes `now`'s time zone so
    // its calendar day compares with today's.
    const QDateTime moment =
        QDateTime::fromMSecsSinceEpoch(qint64(std::llround(unixSeconds * 1000)), now.timeZone());
    const QString time = Text::lower(timeLocale.toString(moment.time(), QLocale::ShortFormat));
    const QDate day = moment.date(), today = now.date();
    // Days are compared by calendar date: 23:59 the day before and 00:01 today read "yesterday"
    // and "today" though two minutes apart.
    if (day == today) return QStringLiteral("today, ") + time;
    if (day == today.addDays(-1)) return QStringLiteral("yesterday, ") + time;
    // The locale id arrives as UTF-8 bytes and is decoded before DayAndMonth sees it.
    const QString date = DayAndMonth::text(day, QString::fromUtf8(dateLocale), DayAndMonth::Month::full);
    return Text::lower(date) + QStringLiteral(", ") + time;
}

QString when(double unixSeconds) {
    return when(unixSeconds, QDateTime::currentDateTime(), QLocale::system(),
                DayAndMonth::userLocale().toUtf8());
}

} // namespace SyncStatus
