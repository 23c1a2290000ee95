#pragma once

#include <QString>
#include <optional>

// A text that may be missing, in the room of a text: a null QString is "none", and any other (the empty
// text too) is a value. A song holds four of these; as std::optional<QString> each took a third more room
// for its flag, 3 MB over 100,000 songs. It reads like std::optional<QString> and converts both ways.
class OptionalText {
public:
    OptionalText() = default;
    OptionalText(std::nullopt_t) {}
    OptionalText(QString text) : m_text(text.isNull() ? QStringLiteral("") : std::move(text)) {}
    OptionalText(const char* utf8) : OptionalText(QString::fromUtf8(utf8)) {}
    OptionalText(const std::optional<QString>& text)
        : OptionalText(text ? OptionalText(*text) : OptionalText()) {}

    bool has_value() const { return !m_text.isNull(); }
    explicit operator bool() const { return has_value(); }
    // Only meaningful with a value, as with std::optional; without one it is the empty text.
    const QString& operator*() const { return m_text; }
    const QString* operator->() const { return &m_text; }
    QString value_or(const QString& otherwise) const { return has_value() ? m_text : otherwise; }
    void reset() { m_text = QString(); }
    operator std::optional<QString>() const {
        return has_value() ? std::optional<QString>(m_text) : std::nullopt;
    }

    friend bool operator==(const OptionalText& a, const OptionalText& b) {
        return a.has_value() == b.has_value() && a.m_text == b.m_text;
    }
    friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a.has_value(); }
    // Spelled out: std::optional's own comparison with "any value" would take this as a value and call
    // two missing texts different.
    friend bool operator==(const OptionalText& a, const std::optional<QString>& b) {
        return a.has_value() == b.has_value() && (!b || a.m_text == *b);
    }
    friend bool operator==(const OptionalText& a, const QString& b) { return a.has_value() && a.m_text == b; }
    friend bool operator==(const OptionalText& a, const char* utf8) {
        return a.has_value() && a.m_text == QString::fromUtf8(utf8);
    }

private:
    QString m_text;
};
