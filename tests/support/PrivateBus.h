#pragma once

#include <QByteArray>
#include <QProcess>

// A D-Bus session bus of the test's own, for tests that take VELTO's well-known bus name: two test
// processes running at once on one bus would otherwise find each other and hand over. It has the tests' bus
// configuration (support/session-bus.conf): no service of the machine is started on it. Must be made before
// the process first uses the session bus (Qt keeps its first connection). Child processes inherit it.
class PrivateBus {
public:
    // `asSession`: the process's session bus from now on. Otherwise a bus beside it, reached by its
    // address, that a test can take away.
    explicit PrivateBus(bool asSession = true);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool ok() const { return !m_address.isEmpty(); }
    const QByteArray& address() const { return m_address; }
    // The bus goes away at once, as one that crashed: every connection to it is cut.
    void end();
    // Sends the bus's daemon `number` (SIGSTOP makes it a bus that is there and answers nothing).
    void signal(int number);

private:
    QProcess m_daemon;
    QByteArray m_address;
    QByteArray m_saved;
    bool m_had = false;
    bool m_asSession = true;
};

// The process's one private bus, started on first call and kept until the process ends (Qt's session
// connection cannot move to another bus).
inline bool usePrivateBus() {
    static PrivateBus bus;
    return bus.ok();
}
