/*
 * Keeps one table, built on first use, from each declared stored name to its default, and answers
 * from it a name's default, whether the name is declared, and what a stored value reads as.
 */
#include "SettingKeys.h"

#include <QHash>

namespace SettingKeys {
namespace {

// A default as QJsonValue takes it: text as text, not as a pointer's truth.
QJsonValue value(const char* text) {
    return QString::fromUtf8(text);
}
template <typename T> QJsonValue value(T plain) {
    return QJsonValue(plain);
}

const QHash<QString, QJsonValue>& table() {
#define VELTO_SETTING_ENTRY(id, name, fallback) {QStringLiteral(name), value(fallback)},
    static const QHash<QString, QJsonValue> declared{VELTO_SETTING_KEYS(VELTO_SETTING_ENTRY)};
#undef VELTO_SETTING_ENTRY
    return declared;
}

} // namespace

QJsonValue fallback(const QString& key) {
    return table().value(key, QJsonValue(QJsonValue::Undefined));
}

bool isDeclared(const QString& key) {
    return table().contains(key);
}

QJsonValue resolve(const QString& key, const QJsonValue& stored) {
    const auto it = table().constFind(key);
    if (it == table().constEnd()) return stored;
    // Only the types are compared: "sync.quality" stored as "high" reads as 256, while 128 stays
    // 128, since every JSON number has one type.
    return stored.type() == it->type() ? stored : *it;
}

} // namespace SettingKeys
