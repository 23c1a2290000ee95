#include "LocalHandOver.h"

#include "ApplicationService.h"
#include "core/HandOff.h"

#include <QDebug>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// More than any list of files a desktop hands over; a connection that sends more is no VELTO's.
constexpr qsizetype requestLimit = 16 << 20;
const QByteArray takenLine = QByteArrayLiteral("taken\n");
} // namespace

QByteArray LocalHandOverCall::request(const QList<QUrl>& items) {
    QByteArray bytes;
    for (const QUrl& item : items)
        // Encoded, a URL holds no line break, whatever the file's name.
        bytes += ApplicationService::toBus(item).toUtf8() + '\n';
    return bytes + '\n';
}

std::optional<QList<QUrl>> LocalHandOverCall::items(const QByteArray& request) {
    if (!request.endsWith('\n')) return std::nullopt;
    const qsizetype end = request.startsWith('\n') ? 0 : request.indexOf("\n\n");
    if (end < 0) return std::nullopt;
    QList<QUrl> items;
    for (const QByteArray& line : request.left(end).split('\n'))
        if (!line.isEmpty()) items.append(ApplicationService::fromBus(QString::fromUtf8(line)));
    return items;
}

bool LocalHandOverServer::isPrivateFolder(const QString& folder) {
    struct stat info {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool LocalHandOverServer::peerIsThisUser(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof peer)
        return false;
    return peer.uid == ::geteuid();
}

// Between the server and the threads that read its requests back, which nobody joins: the server closes it
// before it goes, and a call still queued to it then goes with it, unrun.
struct LocalHandOverGate {
    std::mutex lock;
    bool closed = false;
};

LocalHandOverServer::LocalHandOverServer(QObject* parent)
    : QObject(parent), m_gate(std::make_shared<LocalHandOverGate>()) {}

LocalHandOverServer::~LocalHandOverServer() {
    std::lock_guard hold(m_gate->lock);
    m_gate->closed = true;
}

bool LocalHandOverServer::listen(const QString& path) {
    delete m_server;
    m_server = nullptr;
    if (path.isEmpty()) {
        m_error = QStringLiteral("no folder of this user's own fits a socket");
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        m_error = QStringLiteral("cannot listen at %1: %2").arg(path, m_server->errorString());
        return false;
    }
    m_error.clear();
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            // The socket file's mode keeps others out where the file system honours it; the kernel's word
            // on who connected holds everywhere.
            if (!peerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            serve(socket);
        }
    });
    return true;
}

namespace {
// Where the request in `bytes` ends (after its closing empty line), looking from `from` on; -1 while it has
// not come whole.
qsizetype requestEnd(const QByteArray& bytes, qsizetype from) {
    if (bytes.startsWith('\n')) return 1;
    const qsizetype at = bytes.indexOf("\n\n", std::max<qsizetype>(0, from - 1));
    return at < 0 ? -1 : at + 2;
}
} // namespace

void LocalHandOverServer::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto received = std::make_shared<QByteArray>();
    const auto read = [this, socket, received] {
        // Only what came since the last look is searched for the end: a long list comes in many pieces.
        const qsizetype looked = received->size();
        *received += socket->readAll();
        if (received->size() > requestLimit) {
            socket->abort();
            return;
        }
        const qsizetype end = requestEnd(*received, looked);
        if (end < 0) return;
        // Answered first, so the second start ends at once whatever the window and the copying take.
        socket->write(takenLine);
        socket->disconnectFromServer();
        if (end == 1) {
            emit activateRequested();
            return;
        }
        // Reading the items back takes about a second for 200,000 of them: that is done on a thread of its
        // own, so that this thread (the window, the media keys) is not held by a long list.
        std::thread([self = this, gate = m_gate, request = received->left(end)] {
            std::optional<QList<QUrl>> items = LocalHandOverCall::items(request);
            std::lock_guard hold(gate->lock);
            if (gate->closed || !items) return;
            QMetaObject::invokeMethod(
                self, handOff([self, items = std::move(*items)] { emit self->openRequested(items); }),
                Qt::QueuedConnection);
        }).detach();
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    read();
}

LocalHandOverCall::LocalHandOverCall(const QString& path, const QList<QUrl>& items, QObject* parent)
    : QObject(parent), m_socket(new QLocalSocket(this)) {
    connect(m_socket, &QLocalSocket::connected, this, [this, items] {
        // Whoever listens at the name gets the paths only when it is this user: in a folder others can
        // write, another user may have taken the name first.
        if (!LocalHandOverServer::peerIsThisUser(m_socket->socketDescriptor())) {
            finish(Outcome::foreign);
            m_socket->abort();
            return;
        }
        m_socket->write(request(items));
    });
    connect(m_socket, &QLocalSocket::readyRead, this, [this] {
        m_answer += m_socket->readAll();
        if (m_answer.startsWith(takenLine)) finish(Outcome::taken);
    });
    // A refused connection, a missing socket, or the running VELTO gone before it answered.
    connect(m_socket, &QLocalSocket::disconnected, this, [this] { finish(Outcome::unreachable); });
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this] {
        if (m_socket->state() != QLocalSocket::ConnectedState) finish(Outcome::unreachable);
    });
    if (path.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this] { finish(Outcome::unreachable); }, Qt::QueuedConnection);
        return;
    }
    m_socket->connectToServer(path);
}

void LocalHandOverCall::finish(Outcome outcome) {
    if (m_outcome != Outcome::waiting) return;
    // The answer may come with the close. A socket that never connected has nothing to read (and asking
    // it makes Qt complain on the terminal at every try).
    if (outcome == Outcome::unreachable && m_socket->isOpen()) {
        m_answer += m_socket->readAll();
        if (m_answer.startsWith(takenLine)) outcome = Outcome::taken;
    }
    m_outcome = outcome;
    emit finished();
}
