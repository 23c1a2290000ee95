/*
 * Lets Qt's accessibility bridge come up in a test process by answering for the accessibility bus
 * on the session bus. It also lists what a reader would see in a window, gathered by a depth-first
 * walk.
 */
#include "support/ScreenReader.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QWindow>

namespace {
class AccessibilityBus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")
public slots:
    // Answers with the session bus's own address, so the bridge connects back to that same bus.
    QString GetAddress() { return QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")); }
};

void walk(QAccessibleInterface* from, QList<QAccessibleInterface*>& out) {
    if (!from) return;
    out.append(from);
    for (int i = 0; i < from->childCount(); ++i)
        walk(from->child(i), out);
}
} // namespace

bool offerAccessibilityBus() {
    static AccessibilityBus bus;
    // The static initializer runs once per process, so later calls return the first answer. The
    // result is true only if both the object and the service name were registered.
    static const bool offered = [] {
        QDBusConnection session = QDBusConnection::sessionBus();
        return session.registerObject(QStringLiteral("/org/a11y/bus"), &bus,
                                      QDBusConnection::ExportAllSlots) &&
               session.registerService(QStringLiteral("org.a11y.Bus"));
    }();
    return offered;
}

QList<QAccessibleInterface*> accessibleTree(QWindow* window) {
    QList<QAccessibleInterface*> all;
    walk(QAccessible::queryAccessibleInterface(window), all);
    return all;
}

#include "ScreenReader.moc"
