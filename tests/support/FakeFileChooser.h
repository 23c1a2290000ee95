#pragma once

#include "FakePortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A stand-in for the desktop portal's FileChooser, on its own bus connection and thread, as the real portal
// is another process. It answers each OpenFile the way the test says, on the request object the caller's
// token names, and keeps what it was asked.
class FakeChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)
public:
    uint interfaceVersion = 4;
    uint answer = 0; // 0 chosen, 1 cancelled
    QStringList uris;
    QString connectionName;
    // How many OpenFile calls came, and what the last one carried.
    int calls = 0;
    QString title;
    QVariantMap options;
    QStringList patterns;

    uint version() const { return interfaceVersion; }

public slots:
    QDBusObjectPath OpenFile(const QString& parent, const QString& windowTitle, const QVariantMap& given,
                             const QDBusMessage& message) {
        Q_UNUSED(parent);
        ++calls;
        title = windowTitle;
        options = given;
        patterns.clear();
        if (given.contains("filters")) readFilters(given.value("filters").value<QDBusArgument>());
        QString sender = message.service().mid(1).replace('.', '_');
        const QString path = "/org/freedesktop/portal/desktop/request/" + sender + "/" +
                             given.value("handle_token").toString();
        // Answered after the call returns, as a person takes a while to choose.
        QMetaObject::invokeMethod(
            this,
            [this, path] {
                QDBusMessage response =
                    QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
                response << answer << QVariantMap{{"uris", uris}};
                QDBusConnection(connectionName).send(response);
            },
            Qt::QueuedConnection);
        return QDBusObjectPath(path);
    }

private:
    // a(sa(us)): named lists of (kind, glob).
    void readFilters(const QDBusArgument& filters) {
        filters.beginArray();
        while (!filters.atEnd()) {
            QString name;
            filters.beginStructure();
            filters >> name;
            filters.beginArray();
            while (!filters.atEnd()) {
                uint kind = 0;
                QString pattern;
                filters.beginStructure();
                filters >> kind >> pattern;
                filters.endStructure();
                patterns << name + ":" + QString::number(kind) + ":" + pattern;
            }
            filters.endArray();
            filters.endStructure();
        }
        filters.endArray();
    }
};

// The chooser as the portal's other process.
class ChooserOnItsOwnThread : public FakePortal<FakeChooser> {
public:
    explicit ChooserOnItsOwnThread(const std::function<void(FakeChooser&)>& setUp)
        : FakePortal(QStringLiteral("fake-chooser"), setUp) {}
};
