#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <optional>

class QLocalServer;
class QLocalSocket;

// The hand-over of a second start to the running VELTO without the session bus: over a socket of the
// running one's own, beside its data folder lock, that only the user may open. A request is the items, one
// encoded URL a line, ended by an empty line (none at all asks the running VELTO to come forward); the
// answer is the line "taken", sent once it has them and before it copies any.
class LocalHandOverServer : public QObject {
    Q_OBJECT
public:
    explicit LocalHandOverServer(QObject* parent = nullptr);
    ~LocalHandOverServer() override;

    // Listens at `path`. Only the holder of the data folder's lock calls it: whatever socket file is there
    // was left by a VELTO that ended, and is replaced.
    bool listen(const QString& path);

signals:
    void activateRequested();
    void openRequested(const QList<QUrl>& items);

private:
    void serve(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
};

// One hand-over to the socket at `path`. It waits for the answer as long as the running VELTO keeps the
// connection open: a busy one (still starting, stopped) answers when it can, and one that ends closes it.
class LocalHandOverCall : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        waiting,
        taken,      // it answered: it has the items
        unreachable // nothing listens there, or it ended without answering
    };

    LocalHandOverCall(const QString& path, const QList<QUrl>& items, QObject* parent = nullptr);

    Outcome outcome() const { return m_outcome; }

    // The request's bytes for `items`, and back (a request cut short gives nothing).
    static QByteArray request(const QList<QUrl>& items);
    static std::optional<QList<QUrl>> items(const QByteArray& request);

signals:
    void finished();

private:
    void finish(Outcome outcome);

    QLocalSocket* m_socket;
    QByteArray m_answer;
    Outcome m_outcome = Outcome::waiting;
};
