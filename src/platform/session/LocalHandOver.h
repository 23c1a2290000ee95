#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>

class QLocalServer;
struct LocalHandOverGate;
class QLocalSocket;

// The hand-over of a second start to the running VELTO without the session bus: over a socket of the
// running one's own, beside its data folder lock, that only the user may open. A request is the items, one
// encoded URL a line, ended by an empty line (none at all asks the running VELTO to come forward); the
// answer is the line "taken", sent once it has them and before it copies any.
//
// Both ends talk only to the same user: the socket lies in a folder nobody else can write (so nobody else
// can listen there first under the name a second start looks for), and each end asks the kernel who is at
// the other end of the connection (SO_PEERCRED) before it reads or sends a path.
class LocalHandOverServer : public QObject {
    Q_OBJECT
public:
    explicit LocalHandOverServer(QObject* parent = nullptr);
    ~LocalHandOverServer() override;

    // Listens at `path`. Only the holder of the data folder's lock calls it: whatever socket file is there
    // was left by a VELTO that ended, and is replaced. False, with errorString() saying why, when nothing
    // listens.
    bool listen(const QString& path);
    QString errorString() const { return m_error; }

    // Whether `folder` is fit to hold the socket: a folder of this user's own that no one else may write
    // in. A shared one (a runtime folder of mode 1777, say) would let another user take the socket's name
    // first and be handed the paths.
    static bool isPrivateFolder(const QString& folder);
    // Whether the process at the other end of the connected Unix socket `descriptor` runs as this user.
    static bool peerIsThisUser(qintptr descriptor);

signals:
    void activateRequested();
    void openRequested(const QList<QUrl>& items);

private:
    void serve(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    QString m_error;
    std::shared_ptr<LocalHandOverGate> m_gate;
};

// One hand-over to the socket at `path`. It waits for the answer as long as the running VELTO keeps the
// connection open: a busy one (still starting, stopped) answers when it can, and one that ends closes it.
class LocalHandOverCall : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        waiting,
        taken,       // it answered: it has the items
        unreachable, // nothing listens there, or it ended without answering
        foreign      // another user's program listens there: it was sent nothing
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
