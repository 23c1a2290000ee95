#include "BusProbe.h"

#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct Endpoint {
    QByteArray path;
    bool abstract = false;
};

// The address's Unix endpoints, in the order the client library tries them. Values are %-escaped.
QList<Endpoint> unixEndpoints(const QByteArray& address, bool* otherKinds) {
    QList<Endpoint> found;
    *otherKinds = false;
    for (const QByteArray& entry : address.split(';')) {
        if (entry.isEmpty()) continue;
        const qsizetype colon = entry.indexOf(':');
        if (colon < 0 || entry.left(colon) != "unix") {
            *otherKinds = true;
            continue;
        }
        bool usable = false;
        for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
            const qsizetype equals = pair.indexOf('=');
            if (equals < 0) continue;
            const QByteArray key = pair.left(equals);
            const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
            if (key == "path" || key == "abstract") {
                found.append({value, key == "abstract"});
                usable = true;
            }
        }
        // unix:dir=, unix:tmpdir= and unix:runtime= are for servers to listen at, not for clients.
        if (!usable) *otherKinds = true;
    }
    return found;
}

// A connected, non-blocking socket, or -1 with errno set.
int connectTo(const Endpoint& endpoint) {
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    const qsizetype room = qsizetype(sizeof where.sun_path) - (endpoint.abstract ? 1 : 0);
    if (endpoint.path.isEmpty() || endpoint.path.size() >= room) {
        errno = ENAMETOOLONG;
        return -1;
    }
    char* at = where.sun_path + (endpoint.abstract ? 1 : 0);
    std::copy(endpoint.path.begin(), endpoint.path.end(), at);
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + (endpoint.abstract ? 1 : 0) +
                                       endpoint.path.size() + (endpoint.abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), length) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void appendU32(QByteArray& to, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    to.append(bytes, 4);
}

// The bus's Hello: a method call with no arguments to org.freedesktop.DBus, in the wire format (little
// endian, serial 1).
QByteArray hello() {
    QByteArray message;
    message.append("l\x01\x00\x01", 4); // little endian, method call, no flags, protocol 1
    appendU32(message, 0);              // no body
    appendU32(message, 1);              // serial
    appendU32(message, 0);              // the header fields' length, set below
    const auto field = [&message](char code, char type, const QByteArray& value) {
        while (message.size() % 8)
            message.append('\0');
        message.append(code);
        message.append('\x01');
        message.append(type);
        message.append('\0');
        appendU32(message, quint32(value.size()));
        message.append(value);
        message.append('\0');
    };
    field(1, 'o', "/org/freedesktop/DBus"); // path
    field(6, 's', "org.freedesktop.DBus");  // destination
    field(2, 's', "org.freedesktop.DBus");  // interface
    field(3, 's', "Hello");                 // member
    qToLittleEndian(quint32(message.size() - 16), message.data() + 12);
    while (message.size() % 8)
        message.append('\0');
    return message;
}

bool sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd wanted{fd, POLLOUT, 0};
            ::poll(&wanted, 1, 100);
            continue;
        }
        return false;
    }
    return true;
}

constexpr int stopLookMs = 100;

// Waits for something to read on `fd`: 1 when there is, 0 when the time ran out or `stop` said so, -1 when
// the connection failed.
int waitForBytes(int fd, const QDeadlineTimer& deadline, const std::function<bool()>& stop) {
    for (;;) {
        if (stop && stop()) return 0;
        const qint64 left = deadline.remainingTime();
        if (left == 0) return 0;
        const int slice = left < 0 ? stopLookMs : int(std::min<qint64>(left, stopLookMs));
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, slice);
        if (ready < 0 && errno != EINTR) return -1;
        if (ready > 0) return (wanted.revents & POLLIN) ? 1 : -1;
    }
}

class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

BusProbe::Answer askEndpoint(int fd, const QDeadlineTimer& deadline, const std::function<bool()>& stop) {
    using Answer = BusProbe::Answer;
    // The authentication's first line, after the one zero byte a client starts with: EXTERNAL, as this
    // user's id in hexadecimal digits.
    QByteArray auth("\0AUTH EXTERNAL ", 15);
    auth += QByteArray::number(::getuid()).toHex() + "\r\n";
    if (!sendAll(fd, auth)) return Answer::absent;
    QByteArray heard;
    while (!heard.contains("\r\n")) {
        const int ready = waitForBytes(fd, deadline, stop);
        if (ready == 0) return Answer::silent;
        char buffer[512];
        const ssize_t n = ready > 0 ? ::recv(fd, buffer, sizeof buffer, 0) : -1;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A bus that hangs up has answered: QtDBus is told as quickly.
        if (n <= 0) return Answer::answered;
        heard.append(buffer, n);
    }
    // Refused: the client library gives up as quickly, the bus having spoken.
    if (!heard.startsWith("OK ")) return Answer::answered;
    if (!sendAll(fd, QByteArray("BEGIN\r\n") + hello())) return Answer::answered;
    for (;;) {
        const int ready = waitForBytes(fd, deadline, stop);
        if (ready == 0) return Answer::silent;
        char byte;
        const ssize_t n = ready > 0 ? ::recv(fd, &byte, 1, 0) : -1;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // The answer to Hello, or the bus hanging up: either way it answers.
        return Answer::answered;
    }
}

} // namespace

namespace BusProbe {

QByteArray sessionAddress() {
    return qgetenv("DBUS_SESSION_BUS_ADDRESS");
}

Answer ask(const QByteArray& address, QDeadlineTimer deadline, const std::function<bool()>& stop) {
    QByteArray asked = address;
    if (asked.isEmpty()) {
        // Where the client library looks when no address is given.
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) return Answer::answered;
        asked = "unix:path=" + runtime + "/bus";
    }
    bool otherKinds = false;
    const QList<Endpoint> endpoints = unixEndpoints(asked, &otherKinds);
    for (const Endpoint& endpoint : endpoints) {
        const int fd = connectTo(endpoint);
        if (fd < 0) {
            // A listener whose queue of connections is full is there but does not take them: silent.
            if (errno == EAGAIN) return Answer::silent;
            continue;
        }
        const Socket socket(fd);
        return askEndpoint(fd, deadline, stop);
    }
    return otherKinds ? Answer::answered : Answer::absent;
}

} // namespace BusProbe
