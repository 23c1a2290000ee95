#pragma once

#include <QString>
#include <cstddef>

// A settings page's sections, stated once per page as a table of these: the list entry's two lines and the
// QML type of the section's rows, from which the list, the heading and the shown rows all follow. Both
// settings pages (the program's and the pocket player's) draw their sections in the same frame.
namespace SettingsSections {
struct Entry {
    const char* label;
    const char* hint;
    const char* rows;
};

// One field of a section of `entries`; empty outside the table.
template <std::size_t N> QString field(const Entry (&entries)[N], int section, const char* Entry::*which) {
    return section >= 0 && section < static_cast<int>(N) ? QString::fromLatin1(entries[section].*which)
                                                         : QString();
}
} // namespace SettingsSections
