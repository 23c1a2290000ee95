/*
 * Keeps the shown section within the table and reads entry fields by member pointer, empty for
 * out-of-range sections.
 */
#include "SettingsPage.h"

#include <algorithm>

void SettingsPage::setSection(int section) {
    // Clamped before the comparison: 9 on a three-section page becomes 2.
    section = std::clamp(section, 0, count() - 1);
    if (section == m_section) return;
    m_section = section;
    emit sectionChanged();
}

QVariantList SettingsPage::sections() const {
    QVariantList out;
    for (int i = 0; i < count(); ++i)
        out.append(i);
    return out;
}

QString SettingsPage::field(int section, const char* Entry::*which) const {
    return section >= 0 && section < count() ? QString::fromLatin1(m_entries[section].*which) : QString();
}
