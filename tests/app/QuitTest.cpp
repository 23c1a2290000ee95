#include "core/Defaults.h"
#include "platform/mpris/MprisService.h"
#include "support/PrivateBus.h"
#include "support/TestHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// Bounds a failure only: each wait ends as soon as the program is there or gone.
constexpr int processLimitMs = 60000;

// A home whose settings hold a volume the program must leave as it found it.
struct SetHome {
    static constexpr double volume = 0.42;
    TestHome home;
    SetHome() { Defaults().set(QStringLiteral("volume"), volume); }
    // The volume in the settings file now.
    static double written() {
        QFile file(Defaults::standardPath());
        if (!file.open(QIODevice::ReadOnly)) return -1;
        return QJsonDocument::fromJson(file.readAll()).object().value("volume").toDouble(-1);
    }
};

QProcessEnvironment offscreen() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}
} // namespace

// The desktop's Quit, sent the moment VELTO shows up on the bus, while its first window is still being
// loaded, ends it from there: no frame is ever drawn, the exit status is 0 and the settings it started with
// are still there, whole.
TEST(Quit, TheDesktopsQuitIsHeardWhileTheFirstWindowLoads) {
    ASSERT_TRUE(usePrivateBus());
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        SetHome home;
        QProcess velto;
        QProcessEnvironment env = offscreen();
        // The program says on its error output when its first frame is on the screen.
        env.insert("QT_LOGGING_RULES", "velto.startup.info=true");
        velto.setProcessEnvironment(env);
        velto.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), {});
        ASSERT_TRUE(velto.waitForStarted(10000));
        QDeadlineTimer deadline(processLimitMs);
        while (!bus->isServiceRegistered(MprisService::defaultBusName).value() && !deadline.hasExpired() &&
               velto.state() == QProcess::Running)
            QThread::usleep(200);
        ASSERT_TRUE(QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
            MprisService::defaultBusName, MprisService::objectPath, MprisService::rootInterface, "Quit")));
        ASSERT_TRUE(velto.waitForFinished(processLimitMs));
        EXPECT_EQ(velto.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velto.exitCode(), 0);
        const QByteArray said = velto.readAllStandardError();
        EXPECT_FALSE(said.contains("velto.startup window")) << "it drew its window first:\n"
                                                            << said.toStdString();
        EXPECT_EQ(SetHome::written(), SetHome::volume);
    }
}

// A logout, `kill` or Ctrl+C that comes while the program's libraries are still starting, before its main
// has put the quit handler in place, ends it as a quit: status 0, not the signal's, and the settings it
// found are still there, whole.
TEST(Quit, ASignalWhileTheLibrariesStartEndsTheProgramAsAQuit) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(testing::Message() << "signal " << signal);
        SetHome home;
        QProcess velto;
        QProcessEnvironment env = offscreen();
        env.insert("LD_PRELOAD", VELTO_SIGNAL_AT_LOAD);
        env.insert("VELTO_TEST_SIGNAL_AT_LOAD", QString::number(signal));
        // A sanitizer's runtime wants to be the first library; the one loaded ahead here is no concern of it.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        velto.setProcessEnvironment(env);
        velto.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), {});
        ASSERT_TRUE(velto.waitForStarted(10000));
        ASSERT_TRUE(velto.waitForFinished(processLimitMs));
        EXPECT_EQ(velto.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(velto.exitCode(), 0) << velto.readAllStandardError().toStdString();
        EXPECT_EQ(SetHome::written(), SetHome::volume);
    }
}
