#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct DesktopBusGate;

// The session-bus connection through which the desktop reaches this VELTO (its media controls, the
// org.freedesktop.Application object a second start calls, the portal's appearance), opened on a thread of
// its own. Connecting waits for the bus to answer the connection's Hello, which on a slow or stuck bus takes
// long (libdbus gives up after 25 seconds, and waits for as long as a stopped bus stays stopped), and while
// QtDBus connects, every other call into it waits too: nothing of that may hold up the window's first frame.
// So the opening first asks the bus with a socket of its own (BusProbe) and hands the connection to QtDBus
// only once the bus has answered: until then QtDBus stays free for the rest of the program.
//
// `onceOpen` runs on the opening thread as soon as the connection is up: it puts objects on the bus and asks
// for names there, so that the desktop reaches them (a Quit is heard) while the GUI thread is still busy
// making the window. What it returns runs on this object's thread once its event loop turns, with what it
// found out, and then `opened` comes. An object that goes before that lets the opening run out on its own:
// the connection is closed when it comes, and nothing reaches the object or runs `onceOpen` any more.
class DesktopBus : public QObject {
    Q_OBJECT
public:
    using Then = std::function<void()>;
    using OnceOpen = std::function<Then(const QDBusConnection&)>;

    // `name` is the connection's name in QtDBus (QDBusConnection(name) reaches it once it is open).
    explicit DesktopBus(QString name, QObject* parent = nullptr);
    ~DesktopBus() override;

    // Starts opening; returns at once. A second call does nothing.
    void open(OnceOpen onceOpen = {});
    // From now on nothing more is put on the bus and nothing reaches this object from the opening; what
    // `onceOpen` is doing is waited for. Then the objects it put on the bus may go.
    void close();
    // Whether `opened` came.
    bool isOpen() const { return m_open; }
    // The connection once open (connected or not: a start without a bus gets one that is not); before
    // that, one to nothing.
    const QDBusConnection& connection() const { return m_connection; }
    const QString& name() const { return m_name; }

    // A connection to nothing, made without asking QtDBus's connection thread, which may be busy opening.
    static QDBusConnection none() { return QDBusConnection(QString()); }

signals:
    void opened();

private:
    void take(const QDBusConnection& connection, const Then& then);

    QString m_name;
    QDBusConnection m_connection = none();
    bool m_asked = false;
    bool m_closed = false;
    bool m_open = false;
    std::shared_ptr<DesktopBusGate> m_gate;
};
