#include "LocalHandOver.h"

#include "ApplicationService.h"

#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>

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

LocalHandOverServer::LocalHandOverServer(QObject* parent) : QObject(parent) {}

LocalHandOverServer::~LocalHandOverServer() = default;

bool LocalHandOverServer::listen(const QString& path) {
    if (path.isEmpty()) return false;
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        qWarning() << "hand-over of files: cannot listen at" << path << m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void LocalHandOverServer::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto received = std::make_shared<QByteArray>();
    const auto read = [this, socket, received] {
        *received += socket->readAll();
        if (received->size() > requestLimit) {
            socket->abort();
            return;
        }
        const std::optional<QList<QUrl>> items = LocalHandOverCall::items(*received);
        if (!items) return;
        // Answered first, so the second start ends at once whatever the window and the copying take.
        socket->write(takenLine);
        socket->disconnectFromServer();
        if (items->isEmpty())
            emit activateRequested();
        else
            emit openRequested(*items);
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    read();
}

LocalHandOverCall::LocalHandOverCall(const QString& path, const QList<QUrl>& items, QObject* parent)
    : QObject(parent), m_socket(new QLocalSocket(this)) {
    connect(m_socket, &QLocalSocket::connected, this, [this, items] { m_socket->write(request(items)); });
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
    // The answer may come with the close.
    if (outcome == Outcome::unreachable) {
        m_answer += m_socket->readAll();
        if (m_answer.startsWith(takenLine)) outcome = Outcome::taken;
    }
    m_outcome = outcome;
    emit finished();
}
