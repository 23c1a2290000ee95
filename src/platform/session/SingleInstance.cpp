#include "SingleInstance.h"

#include "core/DataFolder.h"
#include "platform/QuitSignals.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <utility>

namespace {

// The connection on which the desktop reaches this VELTO (its media controls, a later start handing over,
// the portal's appearance), one of its own: QtDBus holds back the calls that come on the process's shared
// session connection until the GUI thread's event loop first turns, when that thread made it, and the
// desktop's Quit must be heard while the first window still loads. Each object has its own (tests make
// several).
QString desktopConnectionName() {
    static std::atomic<int> made{0};
    return QStringLiteral("velto-desktop-%1").arg(++made);
}

// Between one try to reach a first VELTO that cannot be reached and the next.
constexpr int againMs = 100;

} // namespace

SingleInstance::SingleInstance(QString mediaBusName, QObject* parent)
    : QObject(parent), m_mediaBusName(std::move(mediaBusName)),
      // Logout or `kill` while a start waits for the running VELTO ends the wait; the signals are caught
      // before the lock touches the data folder.
      m_quitSignals(new QuitSignals(this)),
      // The bus is opened on a thread of its own (DesktopBus): the service gets it when it is open.
      m_desktopBus(std::make_unique<DesktopBus>(desktopConnectionName())),
      m_application(std::make_unique<ApplicationService>(DesktopBus::none())) {
    connect(m_application.get(), &ApplicationService::activateRequested, this,
            &SingleInstance::activateRequested);
    connect(m_application.get(), &ApplicationService::openRequested, this, &SingleInstance::openRequested,
            Qt::QueuedConnection);
}

SingleInstance::~SingleInstance() {
    leaveBus();
}

void SingleInstance::leaveBus() {
    if (!m_desktopBus) return;
    m_desktopBus->close();
    m_application.reset();
    m_desktopBus.reset();
}

SingleInstance::Step SingleInstance::next(const Attempt& seen) {
    using Next = Step::Next;
    switch (seen.lock) {
    case DataFolderLock::Take::held:
        return {Next::run};
    case DataFolderLock::Take::unavailable:
        // Unlocked, nothing would keep a second VELTO from writing the same settings, log and library files
        // beside this one.
        return {Next::end, true,
                QStringLiteral("VELTO cannot use its data folder: %1. It does not start, so that no two "
                               "VELTOs write the same files.\n")
                    .arg(seen.trouble)};
    case DataFolderLock::Take::busy:
        break;
    }
    // Whatever happens from here, this start never runs stores of its own while another holds the lock:
    // two of them would write the same settings, log and library files. Only a lock that was let go
    // meanwhile (its VELTO ended) is taken, and with it the first one's place.
    switch (seen.quit) {
    case Attempt::Quit::whileHanding:
        // Told to stop waiting: the files are with the running VELTO, which copies them once it reads them.
        return {Next::end, false,
                seen.withItems ? QStringLiteral("VELTO has not answered yet. The files are handed to it: it "
                                                "copies them once it answers.\n")
                               : QString()};
    case Attempt::Quit::beforeHanding:
        return {Next::end, true, seen.withItems ? QStringLiteral("Nothing was copied.\n") : QString()};
    case Attempt::Quit::no:
        break;
    }
    if (!seen.bus) return {Next::callOverBus};
    if (*seen.bus == HandOverCall::Outcome::taken) return {Next::end};
    if (!seen.local) return {Next::callOverSocket};
    switch (*seen.local) {
    case LocalHandOverCall::Outcome::taken:
        return {Next::end};
    case LocalHandOverCall::Outcome::foreign:
        return {Next::end, true,
                QStringLiteral("VELTO is already running, but another user's program answers at %1; nothing "
                               "was handed to it.\n")
                    .arg(seen.socket)};
    case LocalHandOverCall::Outcome::waiting:
    case LocalHandOverCall::Outcome::unreachable:
        break;
    }
    // A first VELTO that is still starting may not listen yet, or may be ending: it is asked again for a
    // while.
    if (seen.expired)
        return {Next::end, true,
                seen.withItems ? QStringLiteral("VELTO is already running but could not be reached; nothing "
                                                "was copied.\n")
                               : QStringLiteral("VELTO is already running but could not be reached.\n")};
    return {Next::pauseAndAgain};
}

bool SingleInstance::start(const QList<QUrl>& handed) {
    m_lock = std::make_unique<DataFolderLock>(DataFolder::path(), DataFolder::formerPath());
    m_local = std::make_unique<LocalHandOverServer>();
    const QDeadlineTimer deadline(handOverWaitMs);
    Attempt seen;
    seen.withItems = !handed.isEmpty();
    const auto take = [&] {
        seen.lock = m_lock->take();
        seen.trouble = m_lock->trouble();
        seen.socket = m_lock->handOverSocket();
        seen.bus.reset();
        seen.local.reset();
    };
    take();
    while (true) {
        seen.expired = deadline.hasExpired();
        const Step step = next(seen);
        switch (step.next) {
        case Step::Next::run:
            listen();
            return m_first = true;
        case Step::Next::end:
            m_handOverFailed = step.failed;
            m_handOverText = step.text;
            return false;
        case Step::Next::callOverBus: {
            // The bus goes first, where there is one.
            if (!m_desktopBus->isOpen()) {
                m_desktopBus->open();
                if (waitFor(*m_desktopBus, &DesktopBus::opened, false)) {
                    // Nothing was sent yet: the call waits for the bus.
                    seen.quit = Attempt::Quit::beforeHanding;
                    break;
                }
            }
            HandOverCall call(m_mediaBusName, handed, m_lock->folder(), m_desktopBus->connection());
            if (waitFor(call, &HandOverCall::finished, call.isFinished()))
                seen.quit = Attempt::Quit::whileHanding;
            seen.bus = call.outcome();
            break;
        }
        case Step::Next::callOverSocket: {
            LocalHandOverCall call(seen.socket, handed);
            if (waitFor(call, &LocalHandOverCall::finished,
                        call.outcome() != LocalHandOverCall::Outcome::waiting))
                seen.quit = Attempt::Quit::whileHanding;
            seen.local = call.outcome();
            break;
        }
        case Step::Next::pauseAndAgain:
            if (pause())
                seen.quit = Attempt::Quit::beforeHanding;
            else
                take();
            break;
        }
    }
}

void SingleInstance::listen() {
    // Named as every path to it names it, so that a start through another path is known for this one's.
    m_application->setDataFolder(m_lock->folder());
    connect(m_local.get(), &LocalHandOverServer::activateRequested, this, &SingleInstance::activateRequested);
    connect(m_local.get(), &LocalHandOverServer::openRequested, this, &SingleInstance::openRequested,
            Qt::QueuedConnection);
    if (!m_local->listen(m_lock->handOverSocket())) {
        // This VELTO runs all the same; the user learns why files opened with VELTO from now on may not
        // reach it (they still do over the session bus, where there is one).
        m_listenTrouble = m_local->errorString();
        std::fprintf(stderr, "VELTO cannot take files from a second start without the session bus (%s).\n",
                     m_listenTrouble.toLocal8Bit().constData());
    }
}

// Waits on a loop of its own (a start that hands over has no other work) until `call` says `done` or a quit
// signal (Ctrl+C, logout) ends the wait, saying once on the terminal when the answer is slow. True when the
// wait was ended by a quit.
template <typename Call, typename Done> bool SingleInstance::waitFor(Call& call, Done done, bool finished) {
    if (finished) return false;
    bool quit = false;
    QEventLoop loop;
    connect(&call, done, &loop, &QEventLoop::quit);
    connect(m_quitSignals, &QuitSignals::received, &loop, [&] {
        quit = true;
        loop.quit();
    });
    QTimer note;
    note.setSingleShot(true);
    connect(&note, &QTimer::timeout, &loop, [this] {
        if (std::exchange(m_noted, true)) return;
        std::fputs("VELTO is running but has not answered yet; waiting for it to take the files.\n", stderr);
    });
    note.start(busyNoteMs);
    loop.exec();
    return quit;
}

// A pause the quit signals can end; true when one did.
bool SingleInstance::pause() {
    QEventLoop pause;
    QTimer::singleShot(againMs, &pause, &QEventLoop::quit);
    bool quit = false;
    connect(m_quitSignals, &QuitSignals::received, &pause, [&] {
        quit = true;
        pause.quit();
    });
    pause.exec();
    return quit;
}

void SingleInstance::goOnBus(DesktopBus::OnceOpen alongside) {
    ApplicationService* application = m_application.get();
    // A start that waited for a first VELTO before it took its place has its bus open already.
    if (m_desktopBus->isOpen()) {
        const QDBusConnection& bus = m_desktopBus->connection();
        application->adopt(bus, false);
        application->publish();
        if (alongside && bus.isConnected())
            if (const DesktopBus::Then then = alongside(bus)) then();
        return;
    }
    // Put on the bus on the thread that opens it, before what comes alongside (a later start that finds the
    // media controls' name finds the object beside it): the desktop reaches them while this thread still
    // makes the window.
    m_desktopBus->open(
        [application, alongside = std::move(alongside)](const QDBusConnection& bus) -> DesktopBus::Then {
            const bool published = ApplicationService::putOn(bus, application);
            DesktopBus::Then then = alongside ? alongside(bus) : DesktopBus::Then();
            return [application, bus, published, then = std::move(then)] {
                application->adopt(bus, published);
                if (then) then();
            };
        });
}
