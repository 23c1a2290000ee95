#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <span>

// A settings page as its form (SettingsFrame) reads it: the page's table of sections, stated once, and the
// section shown. A section is its index in the table; from its entry follow the list entry's two lines, the
// heading and the rows shown. Each visit makes its page, so every visit starts on the first section. Both
// settings pages (the program's and the pocket player's) are one of these.
class SettingsPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a settings page makes its own")
    // Out-of-range sections are clamped: the page always shows one.
    Q_PROPERTY(int section READ section WRITE setSection NOTIFY sectionChanged)
    // 0…count-1, for the section list.
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)

public:
    struct Entry {
        const char* label; // the list entry and the heading
        const char* hint;  // the second line of the list entry
        const char* rows;  // the QML type of the section's rows, in the page's module
    };

    int section() const { return m_section; }
    void setSection(int section);
    QVariantList sections() const;
    int count() const { return int(m_entries.size()); }

    // Each empty outside the table.
    Q_INVOKABLE QString label(int section) const { return field(section, &Entry::label); }
    Q_INVOKABLE QString hint(int section) const { return field(section, &Entry::hint); }
    Q_INVOKABLE QString rows(int section) const { return field(section, &Entry::rows); }

signals:
    void sectionChanged();

protected:
    // `entries` outlives the page (a constant table).
    explicit SettingsPage(std::span<const Entry> entries, QObject* parent = nullptr)
        : QObject(parent), m_entries(entries) {}

private:
    QString field(int section, const char* Entry::*which) const;

    std::span<const Entry> m_entries;
    int m_section = 0;
};
