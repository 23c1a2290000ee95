#include "support/PrivateBus.h"
#include "support/TestHome.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// A session bus that lets every program in and then never answers: it accepts each connection, agrees to
// its authentication, and takes its first message (the Hello every connection sends before it is of any
// use) without a word back, as a bus does that is stuck or far too slow. It says how many connections have
// sent their Hello and still wait for the answer.
class SilentBus {
public:
    explicit SilentBus(const QString& path) : m_path(path.toLocal8Bit()) {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_path.size() >= qsizetype(sizeof address.sun_path)) return;
        std::copy(m_path.begin(), m_path.end(), address.sun_path);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 8) != 0)
            return;
        m_ok = true;
        m_thread = std::thread([this] { serve(); });
    }
    ~SilentBus() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        for (const auto& [fd, client] : m_clients)
            ::close(fd);
        ::close(m_listener);
        ::unlink(m_path.constData());
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    bool ok() const { return m_ok; }
    QByteArray address() const { return "unix:path=" + m_path; }
    int waitingForHello() const {
        std::lock_guard hold(m_lock);
        int n = 0;
        for (const auto& [fd, client] : m_clients)
            n += client.helloSent && !client.gone;
        return n;
    }

private:
    struct Client {
        QByteArray pending; // the authentication's lines not read yet
        bool began = false;
        bool helloSent = false;
        bool gone = false;
    };

    void serve() {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            {
                std::lock_guard hold(m_lock);
                for (const auto& [fd, client] : m_clients)
                    if (!client.gone) fds.push_back({fd, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                std::lock_guard hold(m_lock);
                if (fd >= 0) m_clients[fd] = Client();
            }
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents) read(fds[i].fd);
        }
    }

    void read(int fd) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        std::lock_guard hold(m_lock);
        Client& client = m_clients[fd];
        if (n <= 0) {
            client.gone = true;
            return;
        }
        if (client.began) {
            client.helloSent = true; // read and never answered
            return;
        }
        client.pending.append(buffer, n);
        if (client.pending.startsWith('\0')) client.pending.remove(0, 1);
        qsizetype end;
        while (!client.began && (end = client.pending.indexOf("\r\n")) >= 0) {
            const QByteArray line = client.pending.left(end);
            client.pending.remove(0, end + 2);
            QByteArray answer;
            if (line.startsWith("AUTH"))
                answer = "OK 0123456789abcdef0123456789abcdef\r\n";
            else if (line.startsWith("NEGOTIATE_UNIX_FD"))
                answer = "AGREE_UNIX_FD\r\n";
            else if (line.startsWith("BEGIN"))
                client.began = true;
            else
                answer = "ERROR\r\n";
            if (!answer.isEmpty()) (void)::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        }
        if (client.began && !client.pending.isEmpty()) client.helloSent = true;
    }

    QByteArray m_path;
    int m_listener = -1;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::map<int, Client> m_clients;
};

// Bounds a failure only: each wait ends as soon as the program has drawn or is gone.
constexpr int firstFrameLimitMs = 60000;

// The program started on the bus at `address`, read until its first frame is on the screen (it says so on
// its error output) or it is gone.
struct StartOnBus {
    QProcess velto;
    QByteArray said;
    explicit StartOnBus(const QByteArray& address) {
        // On the test's own platform: offscreen, or the X display of slow_bus_on_x, where Qt's accessibility
        // bridge looks for its bus.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address));
        env.insert("QT_LOGGING_RULES", "velto.startup.info=true");
        velto.setProcessEnvironment(env);
        velto.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), {});
    }
    bool drew() {
        if (!velto.waitForStarted(10000)) return false;
        QDeadlineTimer deadline(firstFrameLimitMs);
        while (!said.contains("velto.startup window") && velto.state() == QProcess::Running &&
               !deadline.hasExpired()) {
            velto.waitForReadyRead(100);
            said += velto.readAllStandardError();
        }
        return said.contains("velto.startup window");
    }
    // A quit signal ends the program as always.
    void quits() {
        velto.terminate();
        ASSERT_TRUE(velto.waitForFinished(firstFrameLimitMs));
        EXPECT_EQ(velto.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velto.exitCode(), 0);
    }
};

} // namespace

// On a session bus that takes the program's connection but does not answer its Hello, the first window is
// drawn all the same, while the bus still holds the program's Hello unanswered (libdbus waits 25 seconds
// before it gives up): nothing before the first frame waits on the bus. A quit signal then ends the program
// as always.
TEST(SlowBus, TheFirstFrameDoesNotWaitForTheBusToAnswer) {
    TestHome home;
    QTemporaryDir folder(QStringLiteral("/tmp/velto-bus-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    SilentBus bus(folder.filePath(QStringLiteral("socket")));
    ASSERT_TRUE(bus.ok());
    StartOnBus start(bus.address());
    ASSERT_TRUE(start.drew()) << start.said.toStdString();
    EXPECT_GE(bus.waitingForHello(), 1)
        << "the first frame came only once the program had given up on the bus";
    start.quits();
}

// A bus that is there but stopped (SIGSTOP: it neither answers, not even the connection's first words, nor
// goes away) holds up nothing either: the first frame comes while it is still stopped, and the program ends
// at a quit signal all the same.
TEST(SlowBus, TheFirstFrameDoesNotWaitForAStoppedBus) {
    TestHome home;
    PrivateBus bus(/*asSession=*/false);
    ASSERT_TRUE(bus.ok());
    bus.signal(SIGSTOP);
    StartOnBus start(bus.address());
    const bool drew = start.drew();
    bus.signal(SIGCONT);
    ASSERT_TRUE(drew) << start.said.toStdString();
    // Thawed, the bus has the program's media controls soon after.
    const QString name = QStringLiteral("velto-test-thawed");
    QDBusConnection look = QDBusConnection::connectToBus(QString::fromLatin1(bus.address()), name);
    QDeadlineTimer deadline(firstFrameLimitMs);
    bool onBus = false;
    while (!onBus && !deadline.hasExpired() && start.velto.state() == QProcess::Running) {
        onBus = look.interface()->isServiceRegistered(QStringLiteral("org.mpris.MediaPlayer2.velto")).value();
        if (!onBus) QThread::msleep(100);
    }
    QDBusConnection::disconnectFromBus(name);
    EXPECT_TRUE(onBus) << "the media controls never came on the bus";
    start.quits();
}

namespace {

// Puts `address` on the X root window as the desktop's accessibility service does, for as long as it lives.
class AccessibilityBusOnRoot {
public:
    explicit AccessibilityBusOnRoot(const QByteArray& address) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_connection = x11 ? x11->connection() : nullptr;
        if (!m_connection) return;
        static constexpr char name[] = "AT_SPI_BUS";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (!atom) return;
        m_atom = atom->atom;
        free(atom);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, m_atom, XCB_ATOM_STRING, 8,
                            quint32(address.size()), address.constData());
        xcb_flush(m_connection);
    }
    ~AccessibilityBusOnRoot() {
        if (!m_atom) return;
        xcb_delete_property(m_connection, m_root, m_atom);
        xcb_flush(m_connection);
    }
    bool ok() const { return m_atom != 0; }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_atom = 0;
    xcb_window_t m_root = 0;
};

} // namespace

// On X the desktop's accessibility service names its bus on the root window: there assistive technology
// reaches the program while the session bus is stopped, as it does when the bus answers.
TEST(SlowBus, OnXAssistiveTechnologyReachesTheProgramWhileTheBusIsStopped) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "only X has a root window";
    TestHome home;
    PrivateBus accessibility(/*asSession=*/false);
    ASSERT_TRUE(accessibility.ok());
    AccessibilityBusOnRoot named(accessibility.address());
    ASSERT_TRUE(named.ok());
    PrivateBus session(/*asSession=*/false);
    ASSERT_TRUE(session.ok());
    session.signal(SIGSTOP);
    StartOnBus start(session.address());
    const bool drew = start.drew();
    QDBusConnection look = QDBusConnection::connectToBus(QString::fromLatin1(accessibility.address()),
                                                         QStringLiteral("velto-test-a11y"));
    const QStringList names = look.interface()->registeredServiceNames().value();
    QDBusConnection::disconnectFromBus(QStringLiteral("velto-test-a11y"));
    session.signal(SIGCONT);
    ASSERT_TRUE(drew) << start.said.toStdString();
    // This test's connection and the program's.
    EXPECT_GE(names.filter(QRegularExpression(QStringLiteral("^:"))).size(), 2)
        << names.join(' ').toStdString();
    start.quits();
}
