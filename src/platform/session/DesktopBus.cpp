#include "DesktopBus.h"

#include "BusProbe.h"

#include "core/HandOff.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

// Between the object and its opening thread, which nobody joins: a bus that does not answer holds it for as
// long as libdbus waits, and neither a quit nor the object's end waits for that.
struct DesktopBusGate {
    std::mutex lock;
    bool closed = false;
    bool connected = false; // the opening is through: the connection, if any, is QtDBus's under the name
};

DesktopBus::DesktopBus(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_gate(std::make_shared<DesktopBusGate>()) {}

DesktopBus::~DesktopBus() {
    close();
    // The connection itself closes once the last handle to it goes; an opening still under way closes it
    // when it is through.
    std::lock_guard hold(m_gate->lock);
    if (m_gate->connected) QDBusConnection::disconnectFromBus(m_name);
}

void DesktopBus::close() {
    m_closed = true;
    std::lock_guard hold(m_gate->lock);
    m_gate->closed = true;
}

void DesktopBus::open(OnceOpen onceOpen) {
    if (std::exchange(m_asked, true)) return;
    std::thread([self = this, gate = m_gate, name = m_name, onceOpen = std::move(onceOpen),
                 address = BusProbe::sessionAddress()] {
        // QtDBus connects on one thread for the whole process: a bus that takes the connection and says
        // nothing (stopped, swamped) would hold it there, and with it every other thread that asks QtDBus
        // for anything, the GUI thread too. It is asked only once the bus has answered a plain socket.
        const auto closed = [&gate] {
            std::lock_guard hold(gate->lock);
            return gate->closed;
        };
        while (BusProbe::ask(address, QDeadlineTimer::Forever, closed) == BusProbe::Answer::silent) {
            if (closed()) return;
            // Its queue of connections was full: asked again a little later.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        // The object is there while the gate is open: it closes it before it goes, and a call still queued
        // to it then goes with it, unrun.
        std::lock_guard hold(gate->lock);
        gate->connected = true;
        if (gate->closed) {
            QDBusConnection::disconnectFromBus(name);
            return;
        }
        Then then = onceOpen && bus.isConnected() ? onceOpen(bus) : Then();
        QMetaObject::invokeMethod(self,
                                  handOff([self, bus, then = std::move(then)] { self->take(bus, then); }),
                                  Qt::QueuedConnection);
    }).detach();
}

void DesktopBus::take(const QDBusConnection& connection, const Then& then) {
    if (m_closed) return;
    m_connection = connection;
    m_open = true;
    if (then) then();
    emit opened();
}
