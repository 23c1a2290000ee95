#pragma once

#include "core/HandOff.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

// Hosts a stand-in for one of the desktop portal's interfaces under the portal's own name and path, on a
// bus connection and thread of its own, as the real portal is another process: a caller that blocks on its
// answer still gets one. `Portal` is a QObject with the interface's D-Bus class info and a `connectionName`
// member that its own replies and signals are sent on. One host holds the portal's name at a time.
template <typename Portal> class FakePortal {
public:
    // `setUp` prepares the stand-in before it answers anything. It is on the session bus, or on the bus at
    // `busAddress`.
    explicit FakePortal(const QString& connectionName, const std::function<void(Portal&)>& setUp = {},
                        const QString& busAddress = {}) {
        m_portal = new Portal;
        if (setUp) setUp(*m_portal);
        m_portal->connectionName = connectionName;
        m_portal->moveToThread(&m_thread);
        m_thread.start();
        run([this, busAddress](Portal& portal) {
            auto bus = busAddress.isEmpty()
                           ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, portal.connectionName)
                           : QDBusConnection::connectToBus(busAddress, portal.connectionName);
            registered =
                bus.registerObject(path(), &portal,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                       QDBusConnection::ExportAllProperties) &&
                bus.registerService(service());
        });
    }
    ~FakePortal() {
        // Without an application object a thread of ours is handed no queued calls (Qt drops them), and a
        // Quick Test's setup, which may hold a host, outlives the application. Then the thread is ended first
        // and the stand-in taken down here: nothing else runs on its thread any more.
        if (!QCoreApplication::instance()) {
            m_thread.quit();
            m_thread.wait();
            takeDown();
            return;
        }
        run([this](Portal&) { takeDown(); });
        m_thread.quit();
        m_thread.wait();
    }
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    // Runs `f` on the stand-in's thread and waits for it. Qt orders a blocking call by a lock of its own,
    // which ThreadSanitizer does not see: the call goes over by `handOff`, and what `f` wrote comes back
    // through `done`.
    void run(const std::function<void(Portal&)>& f) {
        std::atomic<bool> done = false;
        QMetaObject::invokeMethod(m_portal, handOff([&] {
                                      f(*m_portal);
                                      done.store(true, std::memory_order_release);
                                  }),
                                  Qt::BlockingQueuedConnection);
        done.load(std::memory_order_acquire);
    }
    // Reads the stand-in on its thread, once it has answered.
    template <typename F> auto read(F f) {
        decltype(f(*m_portal)) out;
        run([&](Portal& portal) { out = f(portal); });
        return out;
    }

    static QString service() { return QStringLiteral("org.freedesktop.portal.Desktop"); }
    static QString path() { return QStringLiteral("/org/freedesktop/portal/desktop"); }

    bool registered = false;

private:
    void takeDown() {
        const QString name = m_portal->connectionName;
        auto bus = QDBusConnection(name);
        bus.unregisterService(service());
        bus.unregisterObject(path());
        delete m_portal;
        m_portal = nullptr;
        QDBusConnection::disconnectFromBus(name);
    }

    QThread m_thread;
    Portal* m_portal = nullptr;
};
