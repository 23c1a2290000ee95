#include "core/BuildName.h"
#include "core/Defaults.h"
#include "library/LibraryStore.h"
#include "settings/AboutSettings.h"
#include "shell/OpenedItems.h"
#include "shell/TamskApp.h"
#include "support/PrivateBus.h"
#include "support/TestHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString veltoProgram = QStringLiteral(VELTO_BUILD_DIR "/velto");

QProcessEnvironment programEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// A home whose music folder is set, with songs to hand over lying elsewhere.
struct Home {
    TestHome home;
    QString music = home.folder("Music");
    QString elsewhere = home.folder("Downloads");
    Home() {
        Defaults defaults;
        defaults.set("libraryFolder", music);
        defaults.flush();
        for (const char* name : {"tone.mp3", "tone.flac", "cover.jpg"})
            EXPECT_TRUE(QFile::copy(fixturePath(name), elsewhere + "/" + name)) << name;
    }
    QString filed(const QString& name) const { return music + "/Test Artist/Test Album/" + name; }
};

// The status line of the running VELTO, every text it showed.
struct StatusLog {
    QStringList texts;
    explicit StatusLog(LibraryStore& library) {
        QObject::connect(&library, &LibraryStore::importStatusChanged, &library,
                         [this, &library] { texts.append(library.importStatusText()); });
    }
    bool waitFor(const QString& text, int ms = 30000) {
        return QTest::qWaitFor([&] { return texts.contains(text); }, ms);
    }
};

// A second start with `arguments`, from `folder`, waited for while the running VELTO of this test process
// answers on the event loop.
int secondStart(const QStringList& arguments, const QString& folder) {
    QProcess second;
    second.setProcessEnvironment(programEnvironment());
    second.setWorkingDirectory(folder);
    second.start(veltoProgram, arguments);
    EXPECT_TRUE(second.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    return second.exitCode();
}

// Songs and folders handed to a second start reach the running VELTO, which copies them in as it would a
// drop: filed by artist and album, with the drop's status texts, songs it knows skipped.
TEST(HandOver, ASecondStartHandsItsFilesToTheRunningOne) {
    ASSERT_TRUE(usePrivateBus());
    Home home;
    TamskApp app;
    ASSERT_FALSE(app.handedOver());
    ASSERT_TRUE(app.showMainWindow());
    LibraryStore& library = app.library();
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.loaded() && !library.scanning(); }, 10000));
    StatusLog status(library);

    // A path relative to where the second start ran.
    EXPECT_EQ(secondStart({"tone.mp3"}, home.elsewhere), 0);
    ASSERT_TRUE(status.waitFor("added 1 song")) << status.texts.join(" | ").toStdString();
    EXPECT_EQ(status.texts.first(), "looking at what you dropped");
    EXPECT_TRUE(QFileInfo::exists(home.filed("tone.mp3")));
    EXPECT_TRUE(QFileInfo::exists(home.filed("cover.jpg"))) << "the picture beside it came along";
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.songs().size() == 1 && !library.scanning(); }, 10000));

    // The same song again, as a file manager hands it: the library has it now.
    status.texts.clear();
    EXPECT_EQ(secondStart({QUrl::fromLocalFile(home.elsewhere + "/tone.mp3").toString()}, home.home.path()),
              0);
    EXPECT_TRUE(status.waitFor("added 0 songs, 1 already here")) << status.texts.join(" | ").toStdString();

    // A song already inside the music folder is not copied again.
    status.texts.clear();
    EXPECT_EQ(secondStart({home.filed("tone.mp3")}, home.home.path()), 0);
    EXPECT_TRUE(status.waitFor("no songs in what you dropped")) << status.texts.join(" | ").toStdString();

    // A folder brings every song in it.
    status.texts.clear();
    QFile::remove(home.elsewhere + "/tone.mp3");
    const QString album = home.home.folder("Downloads/album");
    ASSERT_TRUE(QFile::copy(fixturePath("tone.flac"), album + "/one.flac"));
    ASSERT_TRUE(QFile::copy(fixturePath("tone.m4a"), album + "/two.m4a"));
    EXPECT_EQ(secondStart({album}, home.home.path()), 0);
    EXPECT_TRUE(status.waitFor("added 2 songs")) << status.texts.join(" | ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.filed("one.flac")));
    EXPECT_TRUE(QFileInfo::exists(home.filed("two.m4a")));

    // A web address is not a file to copy: the status line says so and nothing changes.
    status.texts.clear();
    const QStringList before = QDir(home.music).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(secondStart({"https://example.com/song.mp3"}, home.home.path()), 0);
    EXPECT_TRUE(status.waitFor(OpenedItems::refusedText())) << status.texts.join(" | ").toStdString();
    EXPECT_EQ(QDir(home.music).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(app.engine().rootObjects().size(), 1) << "the one window was raised, not another made";
}

// The first start takes its own arguments the same way, once it has read what its library knows.
TEST(HandOver, TheFirstStartImportsItsArguments) {
    ASSERT_TRUE(usePrivateBus());
    Home home;
    QProcess velto;
    velto.setProcessEnvironment(programEnvironment());
    velto.setWorkingDirectory(home.elsewhere);
    velto.start(veltoProgram, {"tone.flac"});
    ASSERT_TRUE(velto.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(home.filed("tone.flac")); }, 30000));
    ::kill(pid_t(velto.processId()), SIGTERM);
    ASSERT_TRUE(velto.waitForFinished(10000));
    EXPECT_EQ(velto.exitCode(), 0);
}

// What holds VELTO's name but takes no files (here: a connection with no object) is asked again for a
// while; then the second start says why nothing was copied, and fails.
TEST(HandOver, FilesNobodyTookAreAFailure) {
    ASSERT_TRUE(usePrivateBus());
    Home home;
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "objectless-first");
    ASSERT_TRUE(owner.registerService("org.mpris.MediaPlayer2.velto"));
    QProcess second;
    second.setProcessEnvironment(programEnvironment());
    second.start(veltoProgram, {home.elsewhere + "/tone.mp3"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 1);
    const QByteArray said = second.readAllStandardError();
    EXPECT_TRUE(said.contains("did not take the files (")) << said.toStdString();
    EXPECT_TRUE(said.contains("nothing was copied")) << said.toStdString();
    owner.unregisterService("org.mpris.MediaPlayer2.velto");
    QDBusConnection::disconnectFromBus("objectless-first");
}

// A first VELTO in a process of its own, on the test's bus and in its home, that the test can stop (as a
// busy or hung one would be) and let go on.
struct FirstProcess {
    QProcess process;
    explicit FirstProcess(const QString& folder) {
        process.setProcessEnvironment(programEnvironment());
        process.setWorkingDirectory(folder);
        process.start(veltoProgram, {});
        EXPECT_TRUE(process.waitForStarted(5000));
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return bus->isServiceRegistered("org.mpris.MediaPlayer2.velto").value(); }, 30000));
    }
    ~FirstProcess() {
        if (process.state() == QProcess::NotRunning) return;
        signal(SIGCONT);
        signal(SIGTERM);
        process.waitForFinished(30000);
    }
    void signal(int number) { ::kill(pid_t(process.processId()), number); }
};

// A second start given a song while the first is stopped, its standard error read as it comes. The first is
// stopped before the second starts, so that the hand-over can only wait.
struct WaitingSecond {
    QProcess process;
    QByteArray said;
    WaitingSecond(FirstProcess& first, const QString& song) {
        first.signal(SIGSTOP);
        process.setProcessEnvironment(programEnvironment());
        process.start(veltoProgram, {song});
        EXPECT_TRUE(process.waitForStarted(5000));
    }
    // Says, in time even for a slow start, that it waits for the first.
    bool saysItWaits() {
        return saysWithin("waiting for it to take the files", TamskApp::busyNoteMs + 30000);
    }
    bool saysWithin(const char* text, int ms) {
        return QTest::qWaitFor(
            [&] {
                said += process.readAllStandardError();
                return said.contains(text);
            },
            ms);
    }
    bool finishes() {
        const bool finished = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000);
        said += process.readAllStandardError();
        return finished;
    }
};

// With the first VELTO busy (stopped), a second start waits for its answer past any fixed limit, and says
// that it waits; it neither fails nor says that nothing was copied. Once the first goes on, it takes the
// song, and the second ends with success.
TEST(HandOver, ASecondStartWaitsForABusyFirst) {
    ASSERT_TRUE(usePrivateBus());
    Home home;
    FirstProcess first(home.home.path());
    WaitingSecond second(first, home.elsewhere + "/tone.mp3");
    EXPECT_TRUE(second.saysItWaits()) << second.said.toStdString();
    // Longer than a second start used to wait before it called the hand-over failed.
    QTest::qWait(TamskApp::handOverWaitMs + 1500);
    EXPECT_EQ(second.process.state(), QProcess::Running) << second.said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.filed("tone.mp3")));

    first.signal(SIGCONT);
    ASSERT_TRUE(second.finishes());
    EXPECT_EQ(second.process.exitCode(), 0) << second.said.toStdString();
    EXPECT_FALSE(second.said.contains("nothing was copied")) << second.said.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(home.filed("tone.mp3")); }, 30000));
}

// A second start that is told to stop waiting (Ctrl+C) says that the files are the running VELTO's to copy,
// and does not fail: they are, and it copies them when it goes on.
TEST(HandOver, AStoppedWaitLeavesTheFilesWithTheFirst) {
    ASSERT_TRUE(usePrivateBus());
    Home home;
    FirstProcess first(home.home.path());
    WaitingSecond second(first, home.elsewhere + "/tone.mp3");
    ASSERT_TRUE(second.saysItWaits());
    ::kill(pid_t(second.process.processId()), SIGINT);
    ASSERT_TRUE(second.finishes());
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0) << second.said.toStdString();
    EXPECT_TRUE(second.said.contains("The files are handed to it")) << second.said.toStdString();

    first.signal(SIGCONT);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(home.filed("tone.mp3")); }, 30000));
}

// A first that ends without ever reading the hand-over leaves its place: the waiting second start takes it,
// becomes the running VELTO and copies the song itself.
TEST(HandOver, WhenTheFirstDiesTheSecondTakesItsPlace) {
    ASSERT_TRUE(usePrivateBus());
    Home home;
    FirstProcess first(home.home.path());
    WaitingSecond second(first, home.elsewhere + "/tone.mp3");
    ASSERT_TRUE(second.saysItWaits());
    first.signal(SIGKILL);
    ASSERT_TRUE(first.process.waitForFinished(10000));

    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(home.filed("tone.mp3")); }, 30000))
        << second.said.toStdString();
    EXPECT_EQ(second.process.state(), QProcess::Running) << "it is the running VELTO now";
    ::kill(pid_t(second.process.processId()), SIGTERM);
    ASSERT_TRUE(second.finishes());
    EXPECT_EQ(second.process.exitCode(), 0) << second.said.toStdString();
}

// The about section names what the program declared of itself, and "?" for what it did not.
TEST(BuildName, TheAboutLineShowsWhatTheProgramDeclared) {
    EXPECT_EQ(AboutSettings().versionLine(), "version ?, build ?");
    BuildName::declare("0.1", "c0ffee1");
    EXPECT_EQ(AboutSettings().versionLine(), "version 0.1, build c0ffee1");
    BuildName::declare({}, {});
}

} // namespace
