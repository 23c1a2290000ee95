#include "ApplicationService.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDebug>

ApplicationService::ApplicationService(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    new ApplicationAdaptor(this);
}

ApplicationService::~ApplicationService() {
    if (m_published) m_bus.unregisterObject(objectPath);
}

bool ApplicationService::publish() {
    if (m_published) return true;
    if (!m_bus.isConnected()) return false;
    m_published = m_bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors);
    if (!m_published) qWarning() << "hand-over of files: cannot publish" << objectPath;
    return m_published;
}

QString ApplicationService::toBus(const QUrl& item) {
    return QString::fromUtf8(item.toEncoded());
}

QUrl ApplicationService::fromBus(const QString& text) {
    // An item that is no URL at all stays an empty one, which is refused like any other non-file.
    return QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
}

ApplicationService::HandOver ApplicationService::openInRunning(const QString& busName,
                                                               const QList<QUrl>& items, int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return HandOver::absent;
    const QDBusReply<bool> held = bus.interface()->isServiceRegistered(busName);
    if (!held.isValid() || !held.value()) return HandOver::absent;
    QStringList uris;
    uris.reserve(items.size());
    for (const QUrl& item : items)
        uris.append(toBus(item));
    QDBusMessage call =
        QDBusMessage::createMethodCall(busName, objectPath, interfaceName, QStringLiteral("Open"));
    call << uris << QVariantMap();
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) return HandOver::taken;
    // A call that timed out may still be carried out: asking again could copy the files twice.
    const QDBusError::ErrorType error = QDBusError(reply).type();
    if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut)
        return HandOver::noAnswer;
    return HandOver::absent;
}
