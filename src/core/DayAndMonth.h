#pragma once

#include <QDate>
#include <QString>

// The day and month of a date in the user's own words, from ICU's date patterns: the order, spelling and
// punctuation of the locale ("Dec 8", "8 Dec", "8. Dez."; "March 4", "4. März"). Every text that names a
// day without its year uses these, so the pages agree on how a date reads.
namespace DayAndMonth {

enum class Month {
    short_, // "Dec", the skeleton "MMMd"
    full,   // "December", the skeleton "MMMMd"
};

// The user's locale for dates: LC_ALL, else LC_TIME, else LANG, without its encoding and modifier
// ("de_DE.UTF-8@euro" is "de_DE"); "en_US" when the first one set names no language ("C", "POSIX").
QString userLocale();

// `day` with its month in `locale` (an ICU or POSIX locale name), from ICU's best pattern for the
// month's skeleton; Qt's own wording of the locale when ICU cannot make one.
QString text(const QDate& day, const QString& locale, Month month);

} // namespace DayAndMonth
