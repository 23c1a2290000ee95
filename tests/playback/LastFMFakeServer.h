/*
 * A loopback HTTP server for tests. The constructor listens on a free local port, and each
 * accepted socket gathers bytes until the blank line that ends the request head. handle then
 * parses the request line into a Request, records it, and asks the handler for a Response. The
 * Response kind decides the outcome: answer and disconnect, stay silent, abort, park the socket in
 * m_held until releaseHeld, or send the head and then drip the body. Without a handler every
 * request is answered with "{}". Recorded requests pile up in m_requests for the test to inspect.
 */
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

// A loopback HTTP/1.1 server standing in for the Last.fm service: it records every request line exactly as it
// arrived and answers with whatever the test's handler says, including answers that never come, connections
// closed without an answer, and answers held back until the test releases them.
class LastFMFakeServer {
public:
    struct Request {
        QByteArray line; // "GET /2.0/?... HTTP/1.1"
        QByteArray target;
        // Read from m_clock, which the constructor starts, so tests can compare the gaps between
        // consecutive requests.
        qint64 arrivedMs = 0; // since the server started
        // The query read the way the service reads it: '+' is a space, then percent-decoding.
        QList<std::pair<QString, QString>> query;

        // The first matching name wins. A missing name gives a null QString, so method() and
        // artist() are empty for a request without that item.
        QString value(const QString& name) const {
            for (const auto& [n, v] : query)
                if (n == name) return v;
            return {};
        }
        QString method() const { return value(QStringLiteral("method")); }
        QString artist() const { return value(QStringLiteral("artist")); }
    };

    struct Response {
        // Stall keeps the connection open and never sends a byte. Close aborts it with nothing
        // sent. Hold parks the socket until releaseHeld. Trickle sends the head at once and the
        // body slowly.
        enum class Kind { Answer, Stall, Close, Hold, Trickle };
        Kind kind = Kind::Answer;
        int status = 200;
        QByteArray body;
        // head() puts these lines between Content-Type and Content-Length.
        QByteArray extraHeaders; // whole lines, each ending in "\r\n"

        static Response json(const QByteArray& body, int status = 200) {
            return {Kind::Answer, status, body, {}};
        }
        // The status is never sent for these two kinds, so its value does not matter.
        static Response stall() { return {Kind::Stall, 0, {}, {}}; }
        static Response close() { return {Kind::Close, 0, {}, {}}; }
        // Answered only when the test calls releaseHeld().
        static Response held(const QByteArray& body) { return {Kind::Hold, 200, body, {}}; }
        // A moved answer pointing at `location`.
        static Response redirect(const QByteArray& location) {
            return {Kind::Answer, 302, {}, "Location: " + location + "\r\n"};
        }
        // The head of an answer, then one byte of `body` every tenth of a second.
        static Response trickle(const QByteArray& body) { return {Kind::Trickle, 200, body, {}}; }
    };

    using Handler = std::function<Response(const Request&)>;

    LastFMFakeServer() {
        m_clock.start();
        // Port 0 lets the system pick a free port, which endpoint() reads back. If listening
        // fails, listening() reports false.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal may stand for several pending sockets, so they are drained
            // in a loop.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    bool listening() const { return m_server.isListening(); }
    QUrl endpoint() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/2.0/").arg(m_server.serverPort()));
    }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const QList<Request>& requests() const { return m_requests; }

    void releaseHeld() {
        // The list is taken out and cleared first, so a second call answers nothing twice. The
        // QPointer test skips sockets already deleted after their peer left.
        const auto held = std::move(m_held);
        m_held.clear();
        for (const auto& [socket, response] : held)
            if (socket) answer(socket, response);
    }

private:
    void accept(QTcpSocket* socket) {
        // One buffer per socket, kept alive by the lambda, so a head that arrives over several
        // readyRead signals is joined up.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // The head is complete only once "\r\n\r\n" has arrived. Only its first line is passed
            // on; headers and any body are dropped. For example, "GET /2.0/?a=b HTTP/1.1\r\nHost:
            // x\r\n\r\n" yields "GET /2.0/?a=b HTTP/1.1".
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QByteArray head = buffer->left(end);
            buffer->clear();
            handle(socket, head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n")));
        });
        // A socket frees itself once the client disconnects. The Close path deletes its socket
        // directly.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void handle(QTcpSocket* socket, const QByteArray& line) {
        Request request;
        request.line = line;
        request.arrivedMs = m_clock.elapsed();
        // parts.value(1) is empty when the line has no space, which leaves an empty target and no
        // query.
        const QList<QByteArray> parts = line.split(' ');
        request.target = parts.value(1);
        const qsizetype mark = request.target.indexOf('?');
        if (mark >= 0) {
            for (const QByteArray& item : request.target.mid(mark + 1).split('&')) {
                const qsizetype eq = item.indexOf('=');
                const auto decode = [](QByteArray s) {
                    // '+' is turned into a space before percent-decoding, so an encoded "%2B"
                    // survives as a literal plus. For example, "Dan%20%2B%20Shay" becomes "Dan +
                    // Shay" and "a+b" becomes "a b".
                    return QUrl::fromPercentEncoding(s.replace('+', ' '));
                };
                request.query.append(
                    {decode(item.left(eq)), decode(eq < 0 ? QByteArray() : item.mid(eq + 1))});
            }
        }
        // Requests are recorded before the handler runs, so stalled, closed and held requests are
        // counted too.
        m_requests.append(request);
        const Response response = m_handler ? m_handler(request) : Response::json("{}");
        switch (response.kind) {
        case Response::Kind::Answer:
            answer(socket, response);
            break;
        case Response::Kind::Stall:
            break;
        case Response::Kind::Close:
            // The client sees the connection drop with no answer at all.
            socket->abort();
            socket->deleteLater();
            break;
        case Response::Kind::Hold:
            m_held.append({QPointer<QTcpSocket>(socket), response});
            break;
        case Response::Kind::Trickle: {
            socket->write(head(response));
            // The timer is parented to the socket, so it dies with the socket. Once the body is
            // used up, mid() returns an empty array and later ticks write nothing.
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket,
                             [socket, body = response.body, at = qsizetype(0)]() mutable {
                                 socket->write(body.mid(at++, 1));
                             });
            timer->start(100);
            break;
        }
        }
    }

    static QByteArray head(const Response& response) {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Whatever\r\n";
        out += "Content-Type: application/json\r\n";
        out += response.extraHeaders;
        // Content-Length is always the full body size, so for Trickle the client waits for every
        // byte.
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        return out;
    }

    static void answer(QTcpSocket* socket, const Response& response) {
        socket->write(head(response) + response.body);
        // disconnectFromHost closes only after the pending write has been flushed.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QElapsedTimer m_clock;
    Handler m_handler;
    QList<Request> m_requests;
    QList<std::pair<QPointer<QTcpSocket>, Response>> m_held;
};
