#pragma once

#include "FakePortal.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

// A stand-in for the desktop portal's Settings interface, on its own bus connection and thread, as the real
// portal is another process: the program's start-up read blocks until it answers.
class SettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Its signal carries a QDBusVariant, which Qt relays only once the type is known by name: the stand-in
    // makes it known itself rather than leaning on the code under test having used the type first.
    SettingsPortal() { qRegisterMetaType<QDBusVariant>(); }

    QVariantMap values;          // "group/key" → value
    bool readOneMissing = false; // an older portal that only has Read
    // A portal still starting with the session answers this late; one that hangs (< 0) never.
    int answerAfterMs = 0;
    int asked = 0, answered = 0;

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key, const QDBusMessage& message) {
        if (readOneMissing) {
            message.setDelayedReply(true);
            QDBusConnection(connectionName)
                .send(message.createErrorReply(QDBusError::UnknownMethod, "no ReadOne"));
            return {};
        }
        ++asked;
        if (answerAfterMs == 0) {
            ++answered;
            return lookup(group, key, message);
        }
        message.setDelayedReply(true);
        if (answerAfterMs > 0)
            QTimer::singleShot(answerAfterMs, this, [this, group, key, message] {
                ++answered;
                const QDBusVariant value = lookup(group, key, message);
                if (values.contains(group + '/' + key))
                    QDBusConnection(connectionName).send(message.createReply(QVariant::fromValue(value)));
            });
        return {};
    }
    QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message) {
        // Read wraps the value in one more variant.
        return QDBusVariant(QVariant::fromValue(lookup(group, key, message)));
    }
    void change(const QString& group, const QString& key, const QVariant& value) {
        values.insert(group + '/' + key, value);
        emit SettingChanged(group, key, QDBusVariant(value));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

public:
    QString connectionName;

private:
    QDBusVariant lookup(const QString& group, const QString& key, const QDBusMessage& message) {
        const QString k = group + '/' + key;
        if (!values.contains(k)) {
            message.setDelayedReply(true);
            QDBusConnection(connectionName)
                .send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), k));
            return {};
        }
        return QDBusVariant(values.value(k));
    }
};

// The settings as the portal's other process.
class PortalOnItsOwnThread : public FakePortal<SettingsPortal> {
public:
    PortalOnItsOwnThread(const std::function<void(SettingsPortal&)>& setUp, const QString& busAddress)
        : FakePortal(QStringLiteral("fake-portal"), setUp, busAddress) {}
    explicit PortalOnItsOwnThread(QVariantMap values, bool readOneMissing = false)
        : FakePortal(QStringLiteral("fake-portal"), [&](SettingsPortal& p) {
              p.values = values;
              p.readOneMissing = readOneMissing;
          }) {}
    void change(const QString& group, const QString& key, const QVariant& value) {
        run([&](SettingsPortal& p) { p.change(group, key, value); });
    }
};

// The desktop's setting that animations are on or off, as the portal announces a change of it.
inline const QString desktopInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");
inline const QString animationsSetting = QStringLiteral("enable-animations");
