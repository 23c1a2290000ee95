#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <optional>
#include <utility>

// A text that may be missing, in the room of a pointer. A song holds four of these and most are missing
// (the tagged title and album are set only by an edit) or shared by a whole album (the genre, the album
// artist's tag): as std::optional<QString> each took 32 bytes, as a bare QString 24; one pointer to a shared
// holder is 8, 6 MB less over 100,000 songs. Holders of one text are shared where songs are read in bulk
// (the cache, the scan); their count is atomic, since songs cross threads.
// It reads like std::optional<QString> and converts both ways; the empty text is a value, not "none".
class OptionalText {
public:
    OptionalText() = default;
    OptionalText(std::nullopt_t) {}
    OptionalText(QString text) : m_held(new Held(text.isNull() ? QStringLiteral("") : std::move(text))) {}
    OptionalText(const char* utf8) : OptionalText(QString::fromUtf8(utf8)) {}
    OptionalText(const std::optional<QString>& text)
        : OptionalText(text ? OptionalText(*text) : OptionalText()) {}

    bool has_value() const { return bool(m_held); }
    explicit operator bool() const { return has_value(); }
    // Only meaningful with a value, as with std::optional; without one it is the empty text.
    const QString& operator*() const { return m_held ? m_held->text : none(); }
    const QString* operator->() const { return &**this; }
    QString value_or(const QString& otherwise) const { return m_held ? m_held->text : otherwise; }
    void reset() { m_held.reset(); }
    operator std::optional<QString>() const {
        return m_held ? std::optional<QString>(m_held->text) : std::nullopt;
    }

    friend bool operator==(const OptionalText& a, const OptionalText& b) {
        return a.m_held == b.m_held || (a.has_value() && b.has_value() && *a == *b);
    }
    friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a.has_value(); }
    // Spelled out: std::optional's own comparison with "any value" would take this as a value and call
    // two missing texts different.
    friend bool operator==(const OptionalText& a, const std::optional<QString>& b) {
        return a.has_value() == b.has_value() && (!b || *a == *b);
    }
    friend bool operator==(const OptionalText& a, const QString& b) { return a.has_value() && *a == b; }
    friend bool operator==(const OptionalText& a, const char* utf8) {
        return a.has_value() && *a == QString::fromUtf8(utf8);
    }

private:
    // Never changed once made, so copies share it and nothing ever detaches.
    struct Held : QSharedData {
        explicit Held(QString t) : text(std::move(t)) {}
        QString text;
    };

    static const QString& none() {
        static const QString nothing;
        return nothing;
    }

    QExplicitlySharedDataPointer<const Held> m_held;
};
