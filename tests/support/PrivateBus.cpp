#include "PrivateBus.h"

#include <csignal>

PrivateBus::PrivateBus(bool asSession) : m_asSession(asSession) {
    m_had = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The tests' own bus configuration, not the system's session one: that one starts the machine's services
    // (the desktop portal, the accessibility bus) when asked for them, in place of the test's stand-ins.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=" VELTO_TEST_BUS_CONFIG), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000)) return;
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = m_daemon.readLine().trimmed();
    if (!m_address.isEmpty() && m_asSession) qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
}

void PrivateBus::end() {
    m_daemon.kill();
    m_daemon.waitForFinished(3000);
}

void PrivateBus::signal(int number) {
    if (m_daemon.processId() > 0) ::kill(pid_t(m_daemon.processId()), number);
}

PrivateBus::~PrivateBus() {
    // A daemon left stopped would not hear the end.
    signal(SIGCONT);
    m_daemon.terminate();
    m_daemon.waitForFinished(3000);
    if (!m_asSession) return;
    if (m_had)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_saved);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
