#include "QuitSignals.h"

#include "core/HandOff.h"
#include "core/JsonFile.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {
int pipeFds[2] = {-1, -1};
std::atomic<bool> quitRequested{false};
std::atomic<int> endLimitMs{-1};

QMutex liveMutex;
QList<QuitSignals*>& live() {
    static QList<QuitSignals*> objects;
    return objects;
}

void onSignal(int sig) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

using Clock = std::chrono::steady_clock;

// Reads the pipe for as long as the process lives. Each signal is handed to `deliver`, which posts it to the
// GUI thread; the first also marks the quit as requested and, when the program gave a limit, starts the
// count to the end, which this thread acts on by itself.
void watch(std::function<void(int)> deliver) {
    std::optional<Clock::time_point> endAt;
    for (;;) {
        int timeout = -1;
        if (endAt) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*endAt - Clock::now());
            timeout = int(std::max<long long>(0, left.count()));
        }
        pollfd wanted{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&wanted, 1, timeout);
        if (ready > 0) {
            unsigned char byte = 0;
            while (::read(pipeFds[0], &byte, 1) == 1) {
                const bool first = !quitRequested.exchange(true);
                if (first && endLimitMs.load() >= 0)
                    endAt = Clock::now() + std::chrono::milliseconds(endLimitMs.load());
                deliver(byte);
            }
            continue;
        }
        if (ready < 0 && errno == EINTR) continue;
        if (!endAt || Clock::now() < *endAt) continue;
        QuitSignals::endProcess(0);
    }
}
} // namespace

void QuitSignals::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigset_t quitting;
        sigemptyset(&quitting);
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            sigaction(sig, &sa, nullptr);
            sigaddset(&quitting, sig);
        }
        // The program holds them from its first code on (main.cpp): one that came meanwhile reaches the
        // handler now.
        pthread_sigmask(SIG_UNBLOCK, &quitting, nullptr);
        std::thread(watch, [](int sig) {
            // Told on the GUI thread once its event loop turns; before the application exists, the
            // program's milestones ask requested() instead.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, handOff([sig] { deliver(sig); }), Qt::QueuedConnection);
        }).detach();
    });
}

void QuitSignals::installEndingWithin(int milliseconds) {
    endLimitMs = milliseconds;
    install();
}

void QuitSignals::endProcess(int status) {
    JsonFile::landAllAndHold();
    std::fflush(nullptr);
    ::_exit(status);
}

void QuitSignals::request() {
    install();
    onSignal(SIGTERM);
}

bool QuitSignals::requested() {
    return quitRequested.load();
}

void QuitSignals::deliver(int signal) {
    QList<QuitSignals*> objects;
    {
        QMutexLocker lock(&liveMutex);
        objects = live();
    }
    // On the GUI thread: one that a slot ends meanwhile is told no more.
    for (QuitSignals* object : std::as_const(objects)) {
        bool living = false;
        {
            QMutexLocker lock(&liveMutex);
            living = live().contains(object);
        }
        if (living) emit object->received(signal);
    }
    QCoreApplication::exit(0);
}

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    install();
    QMutexLocker lock(&liveMutex);
    live().append(this);
}

QuitSignals::~QuitSignals() {
    QMutexLocker lock(&liveMutex);
    live().removeOne(this);
}
