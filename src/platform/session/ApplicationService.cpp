/*
 * Publishes the running program's Application object and turns incoming calls into signals, and
 * carries a second start's items to whichever connection owns a bus name. ApplicationService
 * registers itself with its adaptor exported, either directly through publish or through putOn on
 * another thread followed by adopt. HandOverCall first asks the bus daemon who owns the name, then
 * sends Open, or Activate when there are no items, to that unique name and waits with no time
 * limit while a timer watches the connection. Whichever ends first calls finish, which records the
 * outcome once and emits finished.
 */
#include "ApplicationService.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDebug>
#include <limits>

ApplicationService::ApplicationService(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // The adaptor is a child of the service, so registering with ExportAdaptors exposes its
    // Activate and Open slots, and it is deleted with the service.
    new ApplicationAdaptor(this);
}

ApplicationService::~ApplicationService() {
    // Only unregisters when publish or adopt recorded the object as published.
    if (m_published) m_bus.unregisterObject(objectPath);
}

bool ApplicationService::publish() {
    // A repeated publish does nothing and reports success.
    if (m_published) return true;
    if (!m_bus.isConnected()) return false;
    m_published = putOn(m_bus, this);
    return m_published;
}

bool ApplicationService::putOn(const QDBusConnection& bus, ApplicationService* service) {
    // registerObject is not const; the copy refers to the same connection.
    QDBusConnection connection = bus;
    if (connection.registerObject(objectPath, service, QDBusConnection::ExportAdaptors)) return true;
    qWarning() << "hand-over of files: cannot publish" << objectPath;
    return false;
}

void ApplicationService::adopt(const QDBusConnection& bus, bool published) {
    m_bus = bus;
    m_published = published;
}

QString ApplicationService::toBus(const QUrl& item) {
    return QString::fromUtf8(item.toEncoded());
}

QUrl ApplicationService::fromBus(const QString& text) {
    // An item that is no URL at all stays an empty one, which is refused like any other non-file.
    return QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
}

bool ApplicationService::isForThisOne(const QVariantMap& platformData) const {
    const QString named = platformData.value(dataFolderKey).toString();
    // Either side naming no folder is accepted: a caller naming "/a" reaches a service with no
    // folder set, while "/a" against "/b" is refused.
    return named.isEmpty() || m_dataFolder.isEmpty() || named == m_dataFolder;
}

namespace {
// How often a wait looks whether its bus is still there: a bus that went away may leave a call unanswered
// for good.
constexpr int busLookMs = 250;
} // namespace

HandOverCall::HandOverCall(const QString& busName, const QList<QUrl>& items, const QString& dataFolder,
                           QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // Finished before the caller can connect to finished, so no signal is ever seen for this case.
    if (!m_bus.isConnected()) {
        m_outcome = Outcome::absent;
        m_finished = true;
        return;
    }
    m_uris.reserve(items.size());
    for (const QUrl& item : items)
        m_uris.append(ApplicationService::toBus(item));
    m_platformData.insert(ApplicationService::dataFolderKey, dataFolder);
    auto* look = new QTimer(this);
    connect(look, &QTimer::timeout, this, [this] {
        if (!m_bus.isConnected()) finish(Outcome::gone);
    });
    look->start(busLookMs);
    // Asking for the owner first pins the call to the connection holding the name now, not to one
    // that takes it later.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                       QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"))
        << busName;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &HandOverCall::ownerFound);
}

void HandOverCall::ownerFound(QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    // The look timer may already have ended the call as gone; a late answer changes nothing.
    if (m_finished) return;
    const QDBusPendingReply<QString> owner = *watcher;
    if (owner.isError()) {
        // Only a name with no owner reads as absent; any other failure of the lookup counts as
        // gone.
        finish(owner.error().name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
                   ? Outcome::absent
                   : Outcome::gone);
        return;
    }
    m_owner = owner.value();
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_owner, ApplicationService::objectPath, ApplicationService::interfaceName,
        m_uris.isEmpty() ? QStringLiteral("Activate") : QStringLiteral("Open"));
    // Open takes the URI list before the platform data; Activate takes the platform data alone.
    if (!m_uris.isEmpty()) call << m_uris;
    call << m_platformData;
    // No time limit of its own: the bus ends the call with an error when the other side leaves.
    auto* answer = new QDBusPendingCallWatcher(m_bus.asyncCall(call, std::numeric_limits<int>::max()), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, &HandOverCall::answered);
}

void HandOverCall::answered(QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    if (m_finished) return;
    if (!watcher->isError()) {
        finish(Outcome::taken);
        return;
    }
    const QDBusError error = watcher->error();
    switch (error.type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
        // It left the bus without answering, or the bus itself went.
        finish(Outcome::gone);
        break;
    default:
        // Falls back to the error's name when it carries no message.
        m_why = error.message().isEmpty() ? error.name() : error.message();
        finish(Outcome::refused);
        break;
    }
}

void HandOverCall::finish(Outcome outcome) {
    // The first outcome wins, so finished is emitted at most once.
    if (m_finished) return;
    m_finished = true;
    m_outcome = outcome;
    emit finished();
}
