// How long VELTO takes to end when it is asked to, at moments of its start and once it is up: SIGTERM 0, 100,
// 300, 700 and 1500 ms after its quit handler is in place and after its first frame, and the desktop's Quit
// (MPRIS) the moment its name is on the bus and after its first frame. Timed from the request to the end of
// the process, as a user or the session sees it. Goal: 500 ms in every case.
//
// Each case runs the built program VELTO_QUIT_RUNS times (default 5), each in a fresh home (GStreamer's
// registry made once and shared, as on a machine that ran it before), on a session bus of the benchmark's
// own; VELTO_QUIT_LOAD busy loops (default 0) run beside it the whole time, as on a busy machine. The median
// and the longest time are printed per case.
#include "platform/mpris/MprisService.h"
#include "support/SignalHandlers.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int limitMs = 60000;

int setting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

struct Run {
    qint64 ms = -1;    // from the request to the end; -1 when it did not end in time
    bool drew = false; // its first frame was on the screen when it ended
    int status = -1;
};

// When the request goes out in the program's start, and how.
struct Case {
    QString name;
    std::function<bool(QProcess&, QByteArray& said)> waitForMoment;
    std::function<void(QProcess&)> ask;
};

bool windowShown(QProcess& velto, QByteArray& said) {
    QDeadlineTimer deadline(limitMs);
    while (!said.contains("velto.startup window") && !deadline.hasExpired()) {
        if (velto.state() != QProcess::Running) return false;
        velto.waitForReadyRead(50);
        said += velto.readAllStandardError();
    }
    return said.contains("velto.startup window");
}

bool handlerInPlace(QProcess& velto, int afterMs) {
    QDeadlineTimer deadline(limitMs);
    while (!catchesSignal(velto.processId(), SIGTERM) && !deadline.hasExpired())
        QThread::usleep(200);
    QThread::msleep(afterMs);
    return velto.state() == QProcess::Running;
}

bool onTheBus(QProcess& velto) {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    QDeadlineTimer deadline(limitMs);
    while (!bus->isServiceRegistered(MprisService::defaultBusName).value() && !deadline.hasExpired()) {
        if (velto.state() != QProcess::Running) return false;
        QThread::usleep(200);
    }
    return !deadline.hasExpired();
}

void terminate(QProcess& velto) {
    ::kill(pid_t(velto.processId()), SIGTERM);
}

void quitOverTheBus(QProcess&) {
    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
        MprisService::defaultBusName, MprisService::objectPath, MprisService::rootInterface, "Quit"));
}

// Shared by every run: GStreamer keeps its plugin registry there, which a user's machine has already made
// (a fresh one is rebuilt by a child process that outlives a quick quit).
QString sharedCache;

Run runOnce(const Case& c) {
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Music"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_CACHE_HOME", sharedCache);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "velto.startup.info=true");
    env.insert("VELTO_AUDIO_SINK", "fakesink");
    QProcess velto;
    velto.setProcessEnvironment(env);
    velto.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), {});
    Run run;
    QByteArray said;
    if (!velto.waitForStarted(limitMs) || !c.waitForMoment(velto, said)) {
        velto.kill();
        velto.waitForFinished(limitMs);
        return run;
    }
    QElapsedTimer clock;
    clock.start();
    c.ask(velto);
    if (!velto.waitForFinished(limitMs)) {
        velto.kill();
        velto.waitForFinished(limitMs);
        return run;
    }
    run.ms = clock.elapsed();
    run.status = velto.exitCode();
    said += velto.readAllStandardError();
    run.drew = said.contains("velto.startup window");
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // A bus of the benchmark's own, with the tests' configuration: nothing of the machine runs on it.
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--config-file=" VELTO_TEST_BUS_CONFIG), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000)) {
        std::fprintf(stderr, "cannot start a bus (dbus-daemon)\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", daemon.readLine().trimmed());

    QTemporaryDir cache;
    sharedCache = cache.path();
    const int runs = std::max(1, setting("VELTO_QUIT_RUNS", 5));
    const int load = std::max(0, setting("VELTO_QUIT_LOAD", 0));
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < load; ++i)
        busy.emplace_back([&stop] {
            volatile unsigned long spin = 0;
            while (!stop.load(std::memory_order_relaxed))
                spin = spin + 1;
        });

    std::vector<Case> cases;
    for (const int afterMs : {0, 100, 300, 700, 1500})
        cases.push_back({QStringLiteral("SIGTERM %1 ms in").arg(afterMs),
                         [afterMs](QProcess& velto, QByteArray&) { return handlerInPlace(velto, afterMs); },
                         terminate});
    cases.push_back({QStringLiteral("SIGTERM, window shown"), windowShown, terminate});
    cases.push_back({QStringLiteral("MPRIS Quit as the name appears"),
                     [](QProcess& velto, QByteArray&) { return onTheBus(velto); }, quitOverTheBus});
    cases.push_back({QStringLiteral("MPRIS Quit, window shown"), windowShown, quitOverTheBus});

    // A first start, not counted, makes the registry.
    runOnce({QStringLiteral("warm-up"), windowShown, terminate});
    std::printf("quit latency, %d runs per case, %d busy loops beside\n", runs, load);
    int failed = 0;
    for (const Case& c : cases) {
        std::vector<qint64> times;
        int drew = 0, bad = 0;
        for (int r = 0; r < runs; ++r) {
            const Run run = runOnce(c);
            if (run.ms < 0 || run.status != 0) {
                ++bad;
                continue;
            }
            times.push_back(run.ms);
            drew += run.drew;
        }
        std::sort(times.begin(), times.end());
        if (times.empty()) {
            std::printf("%-32s no run ended cleanly\n", qPrintable(c.name));
            ++failed;
            continue;
        }
        std::printf("%-32s median %5lld ms, longest %5lld ms; %d of %zu had drawn a frame%s\n",
                    qPrintable(c.name), times[times.size() / 2], times.back(), drew, times.size(),
                    bad ? qPrintable(QStringLiteral(", %1 failed").arg(bad)) : "");
        std::fflush(stdout);
        failed += bad;
    }
    std::printf("goal: 500 ms in every case\n");
    stop = true;
    for (std::thread& t : busy)
        t.join();
    daemon.terminate();
    daemon.waitForFinished(3000);
    return failed ? 1 : 0;
}
