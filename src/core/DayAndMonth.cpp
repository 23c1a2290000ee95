/*
 * Formats the day and month of a date for a locale. userLocale picks the locale name from the
 * environment; text asks fromIcu for ICU's best pattern for a month skeleton and formats the day
 * with it. fromIcu answers an empty string on any ICU failure, and text then falls back to
 * QLocale's fixed patterns.
 */
#include "DayAndMonth.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <memory>
#include <unicode/udat.h>
#include <unicode/udatpg.h>

namespace DayAndMonth {

QString userLocale() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        QString value = qEnvironmentVariable(name);
        if (value.isEmpty()) continue;
        value = value.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        // The first variable set decides: with LC_ALL=C and LANG=de_DE, the loop breaks at LC_ALL
        // and the result is "en_US", so LANG is never read.
        if (value == QLatin1String("C") || value == QLatin1String("POSIX") || value.isEmpty()) break;
        return value;
    }
    return QStringLiteral("en_US");
}

namespace {

QString fromIcu(const QDate& day, const QByteArray& locale, const QString& skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UDateTimePatternGenerator, decltype(&udatpg_close)> generator(
        udatpg_open(locale.constData(), &status), &udatpg_close);
    if (U_FAILURE(status)) return {};
    // ICU reports a pattern longer than 64 units as a failure status, so this returns empty and
    // text uses Qt's wording.
    UChar pattern[64];
    const int32_t patternLength =
        udatpg_getBestPattern(generator.get(), reinterpret_cast<const UChar*>(skeleton.utf16()),
                              int32_t(skeleton.size()), pattern, 64, &status);
    if (U_FAILURE(status)) return {};
    // The day is formatted at noon in UTC, so no time zone moves it to another day.
    const QString utc = QStringLiteral("UTC");
    std::unique_ptr<UDateFormat, decltype(&udat_close)> format(
        udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.constData(), reinterpret_cast<const UChar*>(utc.utf16()),
                  int32_t(utc.size()), pattern, patternLength, &status),
        &udat_close);
    if (U_FAILURE(status) || !format) return {};
    // UDate counts milliseconds since the Unix epoch, as toMSecsSinceEpoch gives them.
    const UDate when = double(QDateTime(day, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    UChar out[128];
    const int32_t length = udat_format(format.get(), when, out, 128, nullptr, &status);
    if (U_FAILURE(status)) return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(out), length);
}

} // namespace

QString text(const QDate& day, const QString& locale, Month month) {
    const bool full = month == Month::full;
    const QString made =
        fromIcu(day, locale.toUtf8(), full ? QStringLiteral("MMMMd") : QStringLiteral("MMMd"));
    // Empty only when ICU failed.
    if (!made.isEmpty()) return made;
    return QLocale(locale).toString(day, full ? QStringLiteral("MMMM d") : QStringLiteral("MMM d"));
}

} // namespace DayAndMonth
