#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// The desktop's `org.freedesktop.Application` interface of a running VELTO: how a second start (or any
// desktop component that speaks it) asks the running one to show its window or to take files. It is put on
// the bus before the media-controls name is taken, since that name is what tells whether VELTO runs: a
// second start that finds the name finds this object beside it.
class ApplicationService : public QObject {
    Q_OBJECT
public:
    // The path the desktop's convention derives from VELTO's application id.
    static inline const QString objectPath = QStringLiteral("/com/tovrenhalstadiq/velto");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.Application");

    explicit ApplicationService(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);
    ~ApplicationService() override;

    // Puts the object on the bus; false when there is no bus or the path is taken on this connection.
    bool publish();

    enum class HandOver {
        taken,    // the running VELTO answered: it has the items and shows its window
        noAnswer, // it holds the name but did not answer in time: it may still take them late
        absent,   // nothing answers at the name, or it does not know the method (not started far enough)
    };
    // Hands `items` to the VELTO that owns `busName`, waiting at most `timeoutMs` for its answer.
    static HandOver openInRunning(const QString& busName, const QList<QUrl>& items, int timeoutMs);

    // What the bus carries for an item, and back: the encoded URL text, so any file name survives.
    static QString toBus(const QUrl& item);
    static QUrl fromBus(const QString& text);

signals:
    void activateRequested();
    void openRequested(const QList<QUrl>& items);

private:
    QDBusConnection m_bus;
    bool m_published = false;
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
    void Activate(const QVariantMap& platformData) {
        Q_UNUSED(platformData);
        emit m_service->activateRequested();
    }
    void Open(const QStringList& uris, const QVariantMap& platformData) {
        Q_UNUSED(platformData);
        QList<QUrl> items;
        items.reserve(uris.size());
        for (const QString& uri : uris)
            items.append(ApplicationService::fromBus(uri));
        emit m_service->openRequested(items);
    }

private:
    ApplicationService* m_service;
};
