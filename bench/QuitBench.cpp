// How long VELTO takes to end when it is asked to, at moments of its start and once it is up: SIGTERM 0, 100,
// 300, 700 and 1500 ms after its quit handler is in place and after its first frame, and the desktop's Quit
// (MPRIS) the moment its name is on the bus and after its first frame. Timed from the request to the end of
// the process, as a user or the session sees it. Goal: 500 ms in every case, plus the time to write what the
// stores hold.
//
// Whether a change survives the quit that follows it: the volume set over MPRIS as soon as VELTO is on the
// bus and read back (so the player has taken it), then SIGTERM, SIGINT or the desktop's Quit 0.5 to 1.5 s
// later, and the settings file read once VELTO has ended. Counted per case: rounds in which the file kept
// another volume (lost), and rounds that left a write cut short beside VELTO's files (cut). Goal: none.
//
// Each case runs the built program VELTO_QUIT_RUNS times (default 5), each in a fresh home (GStreamer's
// registry made once and shared, as on a machine that ran it before), on a session bus of the benchmark's
// own; VELTO_QUIT_LOAD busy loops (default 0) run beside it the whole time, as on a busy machine, and
// VELTO_QUIT_CORES (default: all) keeps VELTO, the loops and the bus to that many cores. VELTO_QUIT_PROGRAM
// runs another build of VELTO (an older one, to compare). The median and the longest time are printed per
// case.
#include "platform/mpris/MprisService.h"
#include "support/SignalHandlers.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sched.h>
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
    bool lost = false; // the change made before the quit is not in the settings file
    bool cut = false;  // a write cut short is left beside the files
    bool taken = true; // the change was read back before the quit
};

// When the request goes out in the program's start, and how.
struct Case {
    QString name;
    std::function<bool(QProcess&, QByteArray& said)> waitForMoment;
    std::function<void(QProcess&)> ask;
    bool changeFirst = false; // the volume is set, read back, and the request goes out 0.5 to 1.5 s later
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

QDBusMessage volumeCall(const QString& method) {
    return QDBusMessage::createMethodCall(MprisService::defaultBusName, MprisService::objectPath,
                                          QStringLiteral("org.freedesktop.DBus.Properties"), method);
}

// Sets the volume over MPRIS and waits until VELTO reads it back.
bool setVolume(double volume) {
    QDBusMessage set = volumeCall(QStringLiteral("Set"));
    set << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Volume")
        << QVariant::fromValue(QDBusVariant(volume));
    if (QDBusConnection::sessionBus().call(set, QDBus::Block, limitMs).type() == QDBusMessage::ErrorMessage)
        return false;
    QDeadlineTimer deadline(limitMs);
    while (!deadline.hasExpired()) {
        QDBusMessage get = volumeCall(QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Volume");
        const QDBusMessage answer = QDBusConnection::sessionBus().call(get, QDBus::Block, limitMs);
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty() &&
            qAbs(answer.arguments().constFirst().value<QDBusVariant>().variant().toDouble() - volume) < 1e-9)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Whether a write was cut short in `folder`: a store's file with anything after its name but the mark of a
// file set aside.
bool cutWriteIn(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.contains(QLatin1String(".json.")) && !name.contains(QLatin1String(".unreadable-")))
            return true;
    return false;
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
    velto.start(qEnvironmentVariable("VELTO_QUIT_PROGRAM", QStringLiteral(VELTO_BUILD_DIR "/velto")), {});
    Run run;
    QByteArray said;
    if (!velto.waitForStarted(limitMs) || !c.waitForMoment(velto, said)) {
        velto.kill();
        velto.waitForFinished(limitMs);
        return run;
    }
    double volume = 0;
    if (c.changeFirst) {
        // Anything but the default, and a new value every round.
        volume = 0.05 + QRandomGenerator::global()->bounded(90) / 100.0;
        if (qAbs(volume - 0.7) < 1e-9) volume = 0.42;
        run.taken = setVolume(volume);
        QThread::msleep(500 + QRandomGenerator::global()->bounded(1001));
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
    if (c.changeFirst) {
        const QJsonObject settings =
            QJsonDocument::fromJson([&] {
                QFile file(home.path() + "/config/VELTO/defaults.json");
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }())
                .object();
        run.lost = qAbs(settings.value(QStringLiteral("volume")).toDouble(-1) - volume) > 1e-9;
    }
    run.cut = cutWriteIn(home.path() + "/config/VELTO") || cutWriteIn(home.path() + "/data/VELTO");
    return run;
}

} // namespace

int main(int argc, char** argv) {
    // Before any thread starts: every thread and child made later keeps to these cores.
    if (const int cores = setting("VELTO_QUIT_CORES", 0); cores > 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int i = 0; i < cores; ++i)
            CPU_SET(i, &set);
        sched_setaffinity(0, sizeof set, &set);
    }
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
    const auto onTheBusNow = [](QProcess& velto, QByteArray&) { return onTheBus(velto); };
    cases.push_back({QStringLiteral("volume set, then SIGTERM"), onTheBusNow, terminate, true});
    cases.push_back({QStringLiteral("volume set, then SIGINT"), onTheBusNow,
                     [](QProcess& velto) { ::kill(pid_t(velto.processId()), SIGINT); }, true});
    cases.push_back({QStringLiteral("volume set, then MPRIS Quit"), onTheBusNow, quitOverTheBus, true});
    if (qEnvironmentVariableIsSet("VELTO_QUIT_CHANGES_ONLY")) cases.erase(cases.begin(), cases.end() - 3);

    // A first start, not counted, makes the registry.
    runOnce({QStringLiteral("warm-up"), windowShown, terminate});
    std::printf("quit latency, %d runs per case, %d busy loops beside, on %d cores\n", runs, load,
                QThread::idealThreadCount());
    int failed = 0;
    for (const Case& c : cases) {
        std::vector<qint64> times;
        int drew = 0, bad = 0, lost = 0, cut = 0, untaken = 0;
        for (int r = 0; r < runs; ++r) {
            const Run run = runOnce(c);
            lost += run.lost;
            cut += run.cut;
            untaken += !run.taken;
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
        if (c.changeFirst)
            std::printf("%-32s %d of %d rounds lost the change, %d left a write cut short%s\n", "", lost,
                        runs, cut,
                        untaken ? qPrintable(QStringLiteral(" (%1 not read back)").arg(untaken)) : "");
        else if (cut)
            std::printf("%-32s %d rounds left a write cut short\n", "", cut);
        std::fflush(stdout);
        failed += bad + lost + cut;
    }
    std::printf("goal: 500 ms in every case; no change lost, no write cut short\n");
    stop = true;
    for (std::thread& t : busy)
        t.join();
    daemon.terminate();
    daemon.waitForFinished(3000);
    return failed ? 1 : 0;
}
