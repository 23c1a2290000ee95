/*
 * Tests which locale DayAndMonth reads from the environment and how it words a day and month in
 * each locale. The first test overwrites LC_ALL, LC_TIME and LANG for each case and puts the saved
 * values back afterwards, so later tests run under the machine's own settings.
 */
#include "core/DayAndMonth.h"

#include <gtest/gtest.h>
#include <vector>

TEST(DayAndMonth, UserLocaleFromTheEnvironment) {
    struct Case {
        const char *all, *time, *lang, *locale;
    };
    // A set LC_ALL outranks LC_TIME, which outranks LANG, and the encoding and "@euro" are
    // dropped. "C" or all empty gives en_US.
    const std::vector<Case> cases = {
        {"", "", "", "en_US"},
        {"", "", "en_GB.UTF-8", "en_GB"},
        {"", "de_DE.UTF-8@euro", "en_GB.UTF-8", "de_DE"},
        {"fr_FR.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8", "fr_FR"},
        {"C", "de_DE", "", "en_US"},
        {"", "de_DE.UTF-8", "", "de_DE"},
        {"fr_FR@euro", "", "", "fr_FR"},
    };
    // Saved before the loop because qputenv replaces each variable for the whole process.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_TIME"), qgetenv("LANG")};
    for (const Case& c : cases) {
        qputenv("LC_ALL", c.all);
        qputenv("LC_TIME", c.time);
        qputenv("LANG", c.lang);
        EXPECT_EQ(DayAndMonth::userLocale(), QString::fromLatin1(c.locale))
            << c.all << "|" << c.time << "|" << c.lang;
    }
    qputenv("LC_ALL", saved[0]);
    qputenv("LC_TIME", saved[1]);
    qputenv("LANG", saved[2]);
}

TEST(DayAndMonth, TheLocalesOwnOrderAndWords) {
    using M = DayAndMonth::Month;
    struct Case {
        const char* locale;
        M month;
        const char* text;
    } cases[] = {
        {"en_US", M::short_, "Dec 8"},    {"en_GB", M::short_, "8 Dec"},     {"de_DE", M::short_, "8. Dez."},
        {"en_US", M::full, "December 8"}, {"de_DE", M::full, "8. Dezember"},
    };
    // Day 8 cannot be mistaken for month 12, so each expected text shows the locale's order.
    const QDate day(2025, 12, 8);
    for (const Case& c : cases)
        EXPECT_EQ(DayAndMonth::text(day, QString::fromLatin1(c.locale), c.month), QString::fromUtf8(c.text))
            << c.locale;
    // The first and last day of a year stay on their day whatever the machine's time zone.
    EXPECT_EQ(DayAndMonth::text(QDate(2026, 1, 1), "en_US", M::full), "January 1");
    EXPECT_EQ(DayAndMonth::text(QDate(2025, 12, 31), "en_US", M::full), "December 31");
}
