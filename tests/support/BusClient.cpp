#include "BusClient.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {
QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("bus-client-%1").arg(++counter);
}

QVariant unwrap(QVariant value) {
    if (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType) return qdbus_cast<QVariantMap>(argument);
    }
    return value;
}
} // namespace

namespace {
// The two signals the client listens to, as (interface, member, slot).
struct Listened {
    const char* interface;
    const char* member;
    const char* slot;
};
const Listened listened[] = {
    {"org.freedesktop.DBus.Properties", "PropertiesChanged",
     SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))},
    {"org.mpris.MediaPlayer2.Player", "Seeked", SLOT(onSeeked(qlonglong))},
};
} // namespace

BusClient::BusClient(QString service, QString path)
    : m_service(std::move(service)), m_path(std::move(path)), m_name(nextConnectionName()),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name)) {
    for (const Listened& l : listened)
        m_bus.connect(m_service, m_path, QLatin1String(l.interface), QLatin1String(l.member), this, l.slot);
}

BusClient::~BusClient() {
    // The listening ends before the connection is let go: QtDBus closes a connection on its own thread
    // once its last reference is gone, and there disconnects every object it still delivers signals to.
    // An object still on that list then may already be freed here (seen as a crash of that thread in a
    // sanitized run); taken off it first, the client is never touched again.
    for (const Listened& l : listened)
        m_bus.disconnect(m_service, m_path, QLatin1String(l.interface), QLatin1String(l.member), this,
                         l.slot);
    QDBusConnection::disconnectFromBus(m_name);
}

QDBusMessage BusClient::call(const QString& interface, const QString& method, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, m_path, interface, method);
    message.setArguments(args);
    QDBusPendingCall pending = m_bus.asyncCall(message, timeoutMs);
    // The bus library answers a call that timed out with an error of its own; the extra second only covers a
    // connection that says nothing at all.
    const bool finished = QTest::qWaitFor([&] { return pending.isFinished(); }, timeoutMs + 1000);
    QDBusMessage reply = pending.reply();
    const QString error = reply.errorName();
    if (!finished || error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        error == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        ADD_FAILURE() << "no answer to " << qPrintable(interface) << '.' << qPrintable(method) << " within "
                      << timeoutMs << " ms";
    return reply;
}

QVariant BusClient::property(const QString& interface, const QString& name) {
    const QDBusMessage reply =
        call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return unwrap(reply.arguments().first());
}

bool BusClient::setProperty(const QString& interface, const QString& name, const QVariant& value) {
    const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                                    {interface, name, QVariant::fromValue(QDBusVariant(value))});
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool BusClient::waitForChanges(qsizetype count, int timeoutMs) {
    return QTest::qWaitFor([&] { return changes.size() >= count; }, timeoutMs);
}

void BusClient::sync() {
    // Signals and replies from one sender arrive in order, so once this answer is here, so is all before it.
    // The object's own thread answers it (a Ping would be answered by the bus library at once), after what
    // that thread had to do before.
    call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    QCoreApplication::processEvents();
}

void BusClient::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated) {
    QVariantMap plain;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        plain.insert(it.key(), unwrap(it.value()));
    changes.append(Change{interface, plain, invalidated});
}

void BusClient::onSeeked(qlonglong position) {
    seeks.append(position);
}
