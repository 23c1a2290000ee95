#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

// The desktop's `org.freedesktop.Application` interface of a running VELTO: how a second start (or any
// desktop component that speaks it) asks the running one to show its window or to take files. It is put on
// the bus before the media-controls name is asked for, so a second start that finds the name finds this
// object beside it. A second start names its data folder in the call's platform data: a VELTO that keeps
// another folder refuses, and the second start hands over by the folder's own socket instead.
class ApplicationService : public QObject {
    Q_OBJECT
public:
    // The path the desktop's convention derives from VELTO's application id.
    static inline const QString objectPath = QStringLiteral("/com/tovrenhalstadiq/velto");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.Application");
    // The platform data's key naming the data folder of the start that calls.
    static inline const QString dataFolderKey = QStringLiteral("velto-data-folder");

    // On `bus`; a program that opens its bus later (DesktopBus) gives DesktopBus::none() and adopts the
    // connection once it is open.
    explicit ApplicationService(QDBusConnection bus, QObject* parent = nullptr);
    ~ApplicationService() override;

    // Puts the object on the bus; false when there is no bus or the path is taken on this connection.
    bool publish();
    // What publish() does, for a connection opened on another thread (see DesktopBus): putOn there, which
    // touches nothing of the service's own state, then adopt here with its answer.
    static bool putOn(const QDBusConnection& bus, ApplicationService* service);
    void adopt(const QDBusConnection& bus, bool published);
    // The data folder this VELTO keeps; a call naming another one is refused.
    void setDataFolder(const QString& folder) { m_dataFolder = folder; }
    // Whether a call with `platformData` is meant for this VELTO: it names this data folder, or none.
    bool isForThisOne(const QVariantMap& platformData) const;
    QDBusConnection& bus() { return m_bus; }

    // What the bus carries for an item, and back: the encoded URL text, so any file name survives.
    static QString toBus(const QUrl& item);
    static QUrl fromBus(const QString& text);

signals:
    void activateRequested();
    void openRequested(const QList<QUrl>& items);

private:
    QDBusConnection m_bus;
    QString m_dataFolder;
    bool m_published = false;
};

// Files handed to the VELTO that runs, from a second start (none: a request to come forward). Nothing
// blocks: the name's owner is asked for, then the call goes to the connection that holds the name at that
// moment, and its answer is awaited for as long as that VELTO stays on the bus: a VELTO that is busy (still
// starting, or stopped) reads the call when it can, and the bus tells when it left without reading it. A
// bus that goes away ends the wait too. The running one answers as soon as it has the files, before it
// copies any.
class HandOverCall : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        taken,   // it answered: it has the files
        handed,  // delivered, not answered yet: it copies them once it reads them
        gone,    // it left the bus without reading them, or the bus went away: they reach nobody
        refused, // what holds the name answered with an error: it did not take them (see why())
        absent,  // nothing holds the name, or there is no bus
    };

    // `dataFolder` is the caller's, named in the call (see ApplicationService). Check isFinished() after
    // making it: with no bus it is finished at once.
    HandOverCall(const QString& busName, const QList<QUrl>& items, const QString& dataFolder,
                 QDBusConnection bus, QObject* parent = nullptr);

    bool isFinished() const { return m_finished; }
    // `handed` until the call is finished (and after, when the bus gave up waiting for the answer).
    Outcome outcome() const { return m_outcome; }
    // The bus's word for a refusal.
    QString why() const { return m_why; }

signals:
    void finished();

private:
    void ownerFound(QDBusPendingCallWatcher* watcher);
    void answered(QDBusPendingCallWatcher* watcher);
    void finish(Outcome outcome);

    QDBusConnection m_bus;
    QStringList m_uris;
    QVariantMap m_platformData;
    QString m_owner; // the unique name of the connection the call went to
    Outcome m_outcome = Outcome::handed;
    bool m_finished = false;
    QString m_why;
};

// The interface as QtDBus exports it; it only translates. There is no ActivateAction: VELTO's desktop
// file declares no actions.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationAdaptor(ApplicationService* service)
        : QDBusAbstractAdaptor(service), m_service(service) {}

public slots:
    void Activate(const QVariantMap& platformData, const QDBusMessage& message) {
        if (!accepts(platformData, message)) return;
        emit m_service->activateRequested();
    }
    void Open(const QStringList& uris, const QVariantMap& platformData, const QDBusMessage& message) {
        if (!accepts(platformData, message)) return;
        QList<QUrl> items;
        items.reserve(uris.size());
        for (const QString& uri : uris)
            items.append(ApplicationService::fromBus(uri));
        emit m_service->openRequested(items);
    }

private:
    bool accepts(const QVariantMap& platformData, const QDBusMessage& message) {
        if (m_service->isForThisOne(platformData)) return true;
        message.setDelayedReply(true);
        m_service->bus().send(message.createErrorReply(
            QDBusError::AccessDenied, QStringLiteral("this VELTO keeps another data folder")));
        return false;
    }

    ApplicationService* m_service;
};
