#pragma once

#include "ApplicationService.h"
#include "DataFolderLock.h"
#include "DesktopBus.h"
#include "LocalHandOver.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QuitSignals;

// One VELTO per data folder. `main` makes this first and asks it whether this start is the first: it takes
// the data folder's lock, or hands the files this start was given to the VELTO that holds it (over the
// session bus, else over the folder's own socket) and waits for its answer. The first one then listens for
// the starts after it and tells the program, by activateRequested and openRequested, what they asked for;
// the program only reacts.
//
// It also holds the desktop's connection (DesktopBus): a second start opens it to hand over, and the first
// puts its own objects on it (goOnBus).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // How long a second start keeps trying to reach a first it cannot reach (one still starting, that does
    // not listen yet). Once reached, the answer is awaited for as long as the running VELTO is there.
    static constexpr int handOverWaitMs = 6000;
    // After this long without an answer, a second start given files says that it waits.
    static constexpr int busyNoteMs = 2000;

    // `mediaBusName` is the well-known name of the running VELTO's media controls: a second start calls
    // the connection that holds it.
    explicit SingleInstance(QString mediaBusName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the data folder, or hands `handed` (files and folders; none asks the running VELTO to come
    // forward) to the VELTO that keeps it. Waits on loops of its own until that is settled, which a quit
    // signal ends too. True when this start is the first and may run. Once.
    bool start(const QList<QUrl>& handed);
    bool isFirst() const { return m_first; }

    // After a start that is not the first: whether its files were not taken (nothing was copied), or the
    // data folder could not be locked; and what it tells its caller, when anything.
    bool handOverFailed() const { return m_handOverFailed; }
    const QString& handOverText() const { return m_handOverText; }
    // Why the first does not listen for later starts at the data folder's socket; empty when it does.
    const QString& listenTrouble() const { return m_listenTrouble; }

    // There until leaveBus().
    DesktopBus& desktopBus() { return *m_desktopBus; }
    // Puts the object later starts call on the desktop's connection, without waiting for the bus; then
    // `alongside`, in the same turn on the thread that opens it (see DesktopBus::open): a later start that
    // finds what `alongside` puts there finds the object beside it. On the first only.
    void goOnBus(DesktopBus::OnceOpen alongside = {});
    // Nothing more is put on the bus; the object later starts call leaves it, and the connection is
    // closed. What `alongside` put there goes first. The data folder stays locked until this object goes.
    void leaveBus();

    // What a start has found out about the data folder's keeper, for the rule that decides the next step.
    struct Attempt {
        DataFolderLock::Take lock = DataFolderLock::Take::busy;
        std::optional<HandOverCall::Outcome> bus;        // once the running VELTO was called over the bus
        std::optional<LocalHandOverCall::Outcome> local; // once it was called at its socket
        // A quit came while the files were with the running VELTO (or on their way), or before anything had
        // gone to it: between tries, or while the bus to call it over was still being opened.
        enum class Quit { no, whileHanding, beforeHanding } quit = Quit::no;
        bool expired = false; // the time to reach a first that does not answer is up
        bool withItems = false;
        QString trouble; // the lock's, when it is unavailable
        QString socket;  // where the running VELTO listens
    };
    struct Step {
        enum class Next { run, callOverBus, callOverSocket, pauseAndAgain, end } next;
        bool failed = false; // with `end`: the files were not taken, or nothing may run
        QString text = {};   // with `end`: what the start tells its caller
    };
    // The next step of a start: run as the first, call the running VELTO (the bus first: the socket reaches
    // it without one), try again a little later while it cannot be reached, or end. Files are handed over
    // once, and the answer is awaited for as long as the running VELTO is there: asking again could copy
    // them twice, and giving up early would call a failure what it still does.
    static Step next(const Attempt& seen);

signals:
    void activateRequested();
    // Queued: the caller gets its answer at once, before anything is done with the items.
    void openRequested(const QList<QUrl>& items);

private:
    template <typename Call, typename Done> bool waitFor(Call& call, Done done, bool finished);
    bool pause();
    void listen();

    QString m_mediaBusName;
    QuitSignals* m_quitSignals;
    std::unique_ptr<DesktopBus> m_desktopBus;
    std::unique_ptr<ApplicationService> m_application;
    std::unique_ptr<DataFolderLock> m_lock;
    std::unique_ptr<LocalHandOverServer> m_local;
    bool m_first = false;
    bool m_handOverFailed = false;
    bool m_noted = false;
    QString m_handOverText;
    QString m_listenTrouble;
};
