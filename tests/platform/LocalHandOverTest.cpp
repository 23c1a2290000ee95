#include "platform/session/LocalHandOver.h"
#include "platform/session/DataFolderLock.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The user another user's program runs as in these tests.
constexpr uid_t otherUser = 65534;

// A folder every user may write in, as a shared runtime folder is.
struct SharedFolder {
    QTemporaryDir dir{QStringLiteral("/tmp/velto-shared-XXXXXX")};
    SharedFolder() { ::chmod(QFile::encodeName(dir.path()).constData(), 01777); }
    QString socket() const { return dir.filePath(QStringLiteral("velto.socket")); }
};

sockaddr_un socketAddressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    return address;
}

// Reads what comes on `fd` until the other end closes or nothing has come for `quietMs`.
qsizetype readAllFrom(int fd, int quietMs) {
    qsizetype total = 0;
    char buffer[4096];
    pollfd wait{fd, POLLIN, 0};
    while (::poll(&wait, 1, quietMs) > 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        total += n;
    }
    return total;
}

// `work` run in a child process as another user, with plain system calls only (the child of a process with
// threads). What it returns comes back through a pipe; `ready` tells the parent it has begun. The parent's
// event loop turns while it waits, so that a Qt end of the connection in this process can answer.
class AsOtherUser {
public:
    explicit AsOtherUser(const std::function<qsizetype(int ready)>& work) {
        int out[2];
        if (::pipe(out) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(out[0]);
            // The kernel's own calls: glibc's would reach for the parent's other threads.
            if (::syscall(SYS_setgid, otherUser) != 0 || ::syscall(SYS_setuid, otherUser) != 0) ::_exit(2);
            const qsizetype result = work(out[1]);
            (void)!::write(out[1], &result, sizeof result);
            ::_exit(0);
        }
        ::close(out[1]);
        m_out = out[0];
    }
    ~AsOtherUser() {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) ::close(m_out);
    }
    bool started() const { return m_pid > 0; }
    // Waits for the child's word that it has begun.
    bool ready() {
        char c = 0;
        return QTest::qWaitFor([&] { return pollIn(0) && ::read(m_out, &c, 1) == 1; }, soonMs) && c == 'r';
    }
    // What the work returned; -1 when the child failed.
    qsizetype result() {
        int status = 0;
        m_ended = QTest::qWaitFor([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, soonMs);
        qsizetype value = -1;
        if (!m_ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            ::read(m_out, &value, sizeof value) != sizeof value)
            return -1;
        return value;
    }

private:
    bool pollIn(int ms) {
        pollfd wait{m_out, POLLIN, 0};
        return ::poll(&wait, 1, ms) > 0;
    }
    pid_t m_pid = -1;
    int m_out = -1;
    bool m_ended = false;
};

#define NEEDS_ROOT()                                                                                         \
    if (::geteuid() != 0) {                                                                                  \
        GTEST_SKIP() << "only root can run a program as another user here";                                  \
    }

} // namespace

// The socket a second start looks for lies where only this user can make it: in the runtime folder when
// that is this user's own and nobody else may write in it, else beside the data folder's lock; and nowhere
// when neither is such a folder. In a shared runtime folder another user could listen first at the name.
TEST(HandOverSocket, LiesOnlyInAFolderNobodyElseCanWrite) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("VELTO"));
    const QString beside = folder + QStringLiteral(".socket");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    struct Case {
        const char* name;
        mode_t mode;
        bool otherOwner;
        bool inRuntime;
    };
    const Case cases[] = {
        {"this user's own", 0700, false, true}, {"readable by all", 0755, false, true},
        {"shared by all", 01777, false, false}, {"writable by the group", 0770, false, false},
        {"another user's", 0700, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherOwner && ::geteuid() != 0) continue; // only root can give a folder away
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        const QByteArray path = QFile::encodeName(runtime.path());
        ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(path.constData(), otherUser, otherUser), 0);
        }
        qputenv("XDG_RUNTIME_DIR", path);
        const QString socket = DataFolderLock(folder).handOverSocket();
        if (c.inRuntime) {
            EXPECT_TRUE(socket.startsWith(runtime.path() + "/velto-")) << socket.toStdString();
        } else {
            EXPECT_EQ(socket, beside);
        }
    }

    // Beside a lock in a shared folder it does not lie either: there is no socket, and nothing listens.
    SharedFolder shared;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.dir.path()));
    const QString none = DataFolderLock(shared.dir.filePath(QStringLiteral("VELTO"))).handOverSocket();
    EXPECT_EQ(none, QString());
    LocalHandOverServer server;
    EXPECT_FALSE(server.listen(none));
    EXPECT_FALSE(server.errorString().isEmpty());
    if (savedRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

// A start that cannot listen says why; the caller tells the user.
TEST(LocalHandOver, AListenThatFailsSaysWhy) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkpath(path + "/inside")); // what lies there is no socket, and cannot be replaced
    LocalHandOverServer server;
    EXPECT_FALSE(server.listen(path));
    EXPECT_TRUE(server.errorString().contains(path)) << server.errorString().toStdString();
}

// A second start whose paths meet another user's program at the socket's name sends it nothing: it sees
// who listens before it writes, and says so.
TEST(LocalHandOver, AListenerOfAnotherUserIsSentNothing) {
    NEEDS_ROOT();
    SharedFolder shared;
    const QString path = shared.socket();
    // Another user's program that listens at the name, takes whatever comes and answers as VELTO would.
    const sockaddr_un address = socketAddressOf(path);
    AsOtherUser squatter([&](int ready) -> qsizetype {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 4) != 0)
            return -2;
        ::chmod(address.sun_path, 0777);
        (void)!::write(ready, "r", 1);
        pollfd wait{listener, POLLIN, 0};
        if (::poll(&wait, 1, 10000) <= 0) return 0;
        const int client = ::accept(listener, nullptr, nullptr);
        const qsizetype got = readAllFrom(client, 1000);
        (void)!::send(client, "taken\n", 6, MSG_NOSIGNAL);
        return got;
    });
    ASSERT_TRUE(squatter.started());
    ASSERT_TRUE(squatter.ready());

    LocalHandOverCall call(path, {QUrl::fromLocalFile(QStringLiteral("/home/someone/private song.mp3"))});
    // (A call that meets nothing, or meets its answer at once, is finished when it is made.)
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return call.outcome() != LocalHandOverCall::Outcome::waiting; }, soonMs));
    EXPECT_EQ(call.outcome(), LocalHandOverCall::Outcome::foreign);
    EXPECT_EQ(squatter.result(), 0) << "the other user's program read the paths";
}

// The running VELTO hears only its own user: another user's program that reaches its socket (a file
// system that keeps no modes, a slip) is cut off unheard and unanswered.
TEST(LocalHandOver, AClientOfAnotherUserIsNotHeard) {
    NEEDS_ROOT();
    SharedFolder shared;
    const QString path = shared.socket();
    LocalHandOverServer server;
    ASSERT_TRUE(server.listen(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    QSignalSpy opened(&server, &LocalHandOverServer::openRequested);
    QSignalSpy activated(&server, &LocalHandOverServer::activateRequested);

    const sockaddr_un address = socketAddressOf(path);
    const QByteArray request = LocalHandOverCall::request({QUrl(QStringLiteral("file:///tmp/x.mp3"))});
    AsOtherUser client([&](int) -> qsizetype {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return -3;
        (void)!::write(fd, request.constData(), size_t(request.size()));
        return readAllFrom(fd, 2000);
    });
    ASSERT_TRUE(client.started());
    EXPECT_EQ(client.result(), 0) << "it was answered (or could not connect: -3)";
    QTest::qWait(100);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(activated.isEmpty());

    // This user still is heard.
    LocalHandOverCall call(path, {});
    // (A call that meets nothing, or meets its answer at once, is finished when it is made.)
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return call.outcome() != LocalHandOverCall::Outcome::waiting; }, soonMs));
    EXPECT_EQ(call.outcome(), LocalHandOverCall::Outcome::taken);
    EXPECT_TRUE(!activated.isEmpty() || activated.wait(soonMs));
}

namespace {
QStringList warningsSaid;
void keepWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
    warningsSaid.append(message);
}
} // namespace

// A start that finds nothing at the socket (a first VELTO still starting) asks again and again for a while:
// each try ends quietly, without Qt's complaint on the terminal.
TEST(LocalHandOver, ATryThatFindsNothingSaysNothing) {
    QTemporaryDir folder;
    warningsSaid.clear();
    const QtMessageHandler before = qInstallMessageHandler(keepWarning);
    for (int i = 0; i < 3; ++i) {
        LocalHandOverCall call(folder.filePath(QStringLiteral("nothing.socket")), {});
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return call.outcome() != LocalHandOverCall::Outcome::waiting; }, soonMs));
        EXPECT_EQ(call.outcome(), LocalHandOverCall::Outcome::unreachable);
    }
    qInstallMessageHandler(before);
    EXPECT_TRUE(warningsSaid.isEmpty()) << warningsSaid.join(" | ").toStdString();
}

// The items of a hand-over reach the running VELTO whole and in their order, whatever their names, and
// the second start hears that they were taken.
TEST(LocalHandOver, TheItemsArriveWhole) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("velto.socket"));
    LocalHandOverServer server;
    ASSERT_TRUE(server.listen(path));
    QSignalSpy opened(&server, &LocalHandOverServer::openRequested);
    const QList<QUrl> items{QUrl::fromLocalFile(QStringLiteral("/music/a song.mp3")),
                            QUrl::fromLocalFile(QStringLiteral("/music/line\nbreak #1?.flac")),
                            QUrl::fromLocalFile(QStringLiteral("/music/Ünïcode ♫/x.m4a"))};
    LocalHandOverCall call(path, items);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return call.outcome() != LocalHandOverCall::Outcome::waiting; }, soonMs));
    EXPECT_EQ(call.outcome(), LocalHandOverCall::Outcome::taken);
    ASSERT_TRUE(!opened.isEmpty() || opened.wait(soonMs));
    EXPECT_EQ(opened.first().first().value<QList<QUrl>>(), items);
}
