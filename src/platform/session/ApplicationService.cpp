#include "ApplicationService.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDebug>
#include <limits>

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

HandOverCall::HandOverCall(const QString& busName, const QList<QUrl>& items, QObject* parent)
    : QObject(parent), m_bus(QDBusConnection::sessionBus()) {
    const QDBusReply<QString> owner =
        m_bus.isConnected() ? m_bus.interface()->serviceOwner(busName) : QDBusReply<QString>();
    if (!owner.isValid() || owner.value().isEmpty()) {
        m_outcome = Outcome::absent;
        m_finished = true;
        return;
    }
    m_owner = owner.value();
    QStringList uris;
    uris.reserve(items.size());
    for (const QUrl& item : items)
        uris.append(ApplicationService::toBus(item));
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_owner, ApplicationService::objectPath, ApplicationService::interfaceName, QStringLiteral("Open"));
    call << uris << QVariantMap();
    // No time limit of its own: the bus ends the call with an error when the other side leaves.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, std::numeric_limits<int>::max()), this);
    if (watcher->isFinished()) {
        answered(watcher);
        return;
    }
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &HandOverCall::answered);
}

void HandOverCall::answered(QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    m_finished = true;
    if (!watcher->isError()) {
        m_outcome = Outcome::taken;
        emit finished();
        return;
    }
    const QDBusError error = watcher->error();
    switch (error.type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut: {
        // The bus gives up on a call whose receiver left, or (were it ever set to) one that waited too long:
        // in that case the call still waits in the receiver's queue.
        const QDBusReply<bool> stillThere = m_bus.interface()->isServiceRegistered(m_owner);
        m_outcome = stillThere.isValid() && stillThere.value() ? Outcome::handed : Outcome::gone;
        break;
    }
    case QDBusError::ServiceUnknown:
        m_outcome = Outcome::gone;
        break;
    default:
        m_outcome = Outcome::refused;
        m_why = error.message().isEmpty() ? error.name() : error.message();
        break;
    }
    emit finished();
}
