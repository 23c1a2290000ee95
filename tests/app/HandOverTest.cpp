#include "core/BuildName.h"
#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "library/LibraryStore.h"
#include "platform/session/DataFolderLock.h"
#include "settings/AboutSettings.h"
#include "shell/OpenedItems.h"
#include "shell/TamskApp.h"
#include "support/PrivateBus.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.loaded() && !library.scanning(); }, soonMs));
    StatusLog status(library);

    // A path relative to where the second start ran.
    EXPECT_EQ(secondStart({"tone.mp3"}, home.elsewhere), 0);
    ASSERT_TRUE(status.waitFor("added 1 song")) << status.texts.join(" | ").toStdString();
    EXPECT_EQ(status.texts.first(), "looking at what you dropped");
    EXPECT_TRUE(QFileInfo::exists(home.filed("tone.mp3")));
    EXPECT_TRUE(QFileInfo::exists(home.filed("cover.jpg"))) << "the picture beside it came along";
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.songs().size() == 1 && !library.scanning(); }, soonMs));

    // The same song again, as a file manager hands it: the library has it now.
    status.texts.clear();
    EXPECT_EQ(secondStart({QUrl::fromLocalFile(home.elsewhere + "/tone.mp3").toString()}, home.home.path()),
              0);
    EXPECT_TRUE(status.waitFor("added 0 songs, 1 already here")) << status.texts.join(" | ").toStdString();

    // A song already inside the music folder is not copied again, and is said to be here: nothing was
    // dropped, and the song the user asked for is in the collection.
    status.texts.clear();
    EXPECT_EQ(secondStart({home.filed("tone.mp3")}, home.home.path()), 0);
    EXPECT_TRUE(status.waitFor("added 0 songs, 1 already here")) << status.texts.join(" | ").toStdString();
    EXPECT_FALSE(status.texts.contains("no songs in what you dropped"));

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

// A start given a song that finds no VELTO running on its data folder: it is the running VELTO, copies the
// song itself, and ends cleanly when told to.
void runsAndCopiesTheSong(const Home& home, const QProcessEnvironment& env) {
    QProcess velto;
    velto.setProcessEnvironment(env);
    velto.start(veltoProgram, {home.elsewhere + "/tone.mp3"});
    ASSERT_TRUE(velto.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(home.filed("tone.mp3")); }, 30000))
        << velto.readAllStandardError().toStdString();
    EXPECT_EQ(velto.state(), QProcess::Running) << "it is the running VELTO";
    ::kill(pid_t(velto.processId()), SIGTERM);
    ASSERT_TRUE(velto.waitForFinished(10000));
    EXPECT_EQ(velto.exitCode(), 0);
}

// What holds VELTO's name on the bus but keeps no VELTO's data folder (here: a connection with no object)
// keeps no start from its own: the data folder is free, so this start is the running VELTO, and copies the
// song itself.
TEST(HandOver, ANameHeldByAnotherProgramKeepsNoStartOut) {
    ASSERT_TRUE(usePrivateBus());
    Home home;
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "objectless-first");
    ASSERT_TRUE(owner.registerService("org.mpris.MediaPlayer2.velto"));
    runsAndCopiesTheSong(home, programEnvironment());
    owner.unregisterService("org.mpris.MediaPlayer2.velto");
    QDBusConnection::disconnectFromBus("objectless-first");
}

// A first VELTO in a process of its own, in the test's home, that the test can stop (as a busy or hung one
// would be) and let go on. It runs on `env`'s bus, or on none; it is up once it listens for hand-overs and,
// on a bus, holds VELTO's name there.
QProcessEnvironment withoutBus() {
    QProcessEnvironment env = programEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velto-test-bus");
    return env;
}
QProcessEnvironment onBus(const QByteArray& address) {
    QProcessEnvironment env = programEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address));
    return env;
}
QString handOverSocket() {
    return DataFolderLock(DataFolder::path()).handOverSocket();
}

struct FirstProcess {
    QProcess process;
    explicit FirstProcess(const QString& folder, const QProcessEnvironment& env = programEnvironment(),
                          QDBusConnection bus = QDBusConnection::sessionBus()) {
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        process.start(veltoProgram, {});
        EXPECT_TRUE(process.waitForStarted(5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(handOverSocket()); }, 30000));
        if (!bus.isConnected()) return;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return bus.interface()->isServiceRegistered("org.mpris.MediaPlayer2.velto").value(); },
            30000));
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
    WaitingSecond(FirstProcess& first, const QString& song,
                  const QProcessEnvironment& env = programEnvironment()) {
        first.signal(SIGSTOP);
        process.setProcessEnvironment(env);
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

// A start that ends at once and says what happened.
struct Start {
    int status = -1;
    QByteArray said;
    Start(const QProcessEnvironment& env, const QStringList& arguments) {
        QProcess velto;
        velto.setProcessEnvironment(env);
        velto.start(veltoProgram, arguments);
        EXPECT_TRUE(velto.waitForStarted(5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return velto.state() == QProcess::NotRunning; }, 30000));
        said = velto.readAllStandardError();
        status = velto.exitCode();
    }
};

// Without a session bus (a remote or minimal session), a second start still finds the VELTO that keeps the
// data folder: it hands its song over through the folder's socket, or asks it to come forward, and ends.
TEST(HandOver, WithoutABusTheSecondStartHandsOverAllTheSame) {
    Home home;
    FirstProcess first(home.home.path(), withoutBus(), QDBusConnection(QStringLiteral("no-bus")));
    const Start withSong(withoutBus(), {home.elsewhere + "/tone.mp3"});
    EXPECT_EQ(withSong.status, 0) << withSong.said.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(home.filed("tone.mp3")); }, 30000));
    const Start bare(withoutBus(), {});
    EXPECT_EQ(bare.status, 0) << bare.said.toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

// A VELTO that died (killed, crashed) leaves its socket file behind; it holds nothing, and the next start is
// the running VELTO.
TEST(HandOver, WhatADeadFirstLeftBlocksNoStart) {
    Home home;
    {
        FirstProcess first(home.home.path(), withoutBus(), QDBusConnection(QStringLiteral("no-bus")));
        first.signal(SIGKILL);
        ASSERT_TRUE(first.process.waitForFinished(10000));
    }
    ASSERT_TRUE(QFileInfo::exists(handOverSocket()));
    runsAndCopiesTheSong(home, withoutBus());
}

// Two starts at once (a double click, two files opened together) make one VELTO, which copies both songs;
// the other start ends with success.
TEST(HandOver, TwoStartsAtOnceMakeOneVelto) {
    Home home;
    QProcess starts[2];
    const QString songs[2] = {home.elsewhere + "/tone.mp3", home.elsewhere + "/tone.flac"};
    for (int i = 0; i < 2; ++i) {
        starts[i].setProcessEnvironment(withoutBus());
        starts[i].start(veltoProgram, {songs[i]});
    }
    for (QProcess& start : starts)
        ASSERT_TRUE(start.waitForStarted(5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return QFileInfo::exists(home.filed("tone.mp3")) && QFileInfo::exists(home.filed("tone.flac"));
        },
        30000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return starts[0].state() == QProcess::NotRunning || starts[1].state() == QProcess::NotRunning;
        },
        30000));
    QProcess& ended = starts[0].state() == QProcess::NotRunning ? starts[0] : starts[1];
    QProcess& running = &ended == &starts[0] ? starts[1] : starts[0];
    EXPECT_EQ(ended.exitCode(), 0) << ended.readAllStandardError().toStdString();
    EXPECT_EQ(running.state(), QProcess::Running);
    ::kill(pid_t(running.processId()), SIGTERM);
    ASSERT_TRUE(running.waitForFinished(10000));
}

// The bus going away while a second start waits for the first's answer ends that wait: the second hands
// the song over through the data folder's socket once the first goes on, and ends. It neither hangs nor
// starts a second VELTO beside the first.
TEST(HandOver, ABusThatGoesAwayEndsTheWait) {
    Home home;
    PrivateBus dying(/*asSession=*/false);
    ASSERT_TRUE(dying.ok());
    QDBusConnection watching =
        QDBusConnection::connectToBus(QString::fromUtf8(dying.address()), QStringLiteral("dying-bus"));
    FirstProcess first(home.home.path(), onBus(dying.address()), watching);
    WaitingSecond second(first, home.elsewhere + "/tone.mp3", onBus(dying.address()));
    ASSERT_TRUE(second.saysItWaits()) << second.said.toStdString();
    dying.end();
    QTest::qWait(1000);
    first.signal(SIGCONT);
    ASSERT_TRUE(second.finishes()) << second.said.toStdString();
    EXPECT_EQ(second.process.exitCode(), 0) << second.said.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(home.filed("tone.mp3")); }, 30000));
    EXPECT_EQ(first.process.state(), QProcess::Running);
    QDBusConnection::disconnectFromBus(QStringLiteral("dying-bus"));
}

// A bus that takes the connection and never answers (swamped, or a stopped daemon): a second start waits for
// it, and a quit then ends the start saying that nothing was copied, with a failure, since nothing was sent
// to the running VELTO.
TEST(HandOver, AQuitWhileTheBusIsSilentSaysNothingWasCopied) {
    Home home;
    FirstProcess first(home.home.path(), withoutBus(), QDBusConnection(QStringLiteral("no-bus")));
    // Listening, never accepting: a connection completes in the queue, and what it asks goes unanswered.
    const QByteArray silentPath = QDir(home.home.path()).filePath("silent-bus").toUtf8();
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(silentPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, silentPath.constData(), size_t(silentPath.size()));
    ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 8), 0);

    QProcess second;
    second.setProcessEnvironment(onBus("unix:path=" + silentPath));
    second.start(veltoProgram, {home.elsewhere + "/tone.mp3"});
    ASSERT_TRUE(second.waitForStarted(5000));
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += second.readAllStandardError();
            return said.contains("waiting for it to take the files");
        },
        TamskApp::busyNoteMs + 30000))
        << said.toStdString();
    ::kill(pid_t(second.processId()), SIGINT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000));
    said += second.readAllStandardError();
    ::close(silent);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(second.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("Nothing was copied.")) << said.toStdString();
    EXPECT_FALSE(said.contains("handed to it")) << said.toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

// A start removes what its own writes left when they were cut short (the program killed during a save), in
// its data and settings folders, and nothing of the user's that merely looks like it.
TEST(HandOver, AStartRemovesWhatInterruptedWritesLeft) {
    ASSERT_TRUE(usePrivateBus());
    Home home;
    const QStringList leftovers{DataFolder::file("playlists.json.velto-partial-qz7ki4"),
                                DataFolder::configPath() + "/defaults.json.velto-partial-bxeokk"};
    const QStringList kept{home.music + "/notes.json.velto-partial-qz7ki4",
                           DataFolder::file("playlists.json.backup"),
                           DataFolder::configPath() + "/defaults.json.backup"};
    for (const QString& path : leftovers + kept) {
        TestHome::writeFile(path, "{\"cut");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
    TamskApp app;
    ASSERT_FALSE(app.handedOver());
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

// A data folder that cannot be locked (here a file stands in its place) cannot be kept to one VELTO: the
// start makes nothing, says why, and fails.
TEST(HandOver, AStartThatCannotLockTheDataFolderSaysWhyAndDoesNotRun) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    QDir().mkpath(QFileInfo(DataFolder::path()).path());
    TestHome::writeFile(DataFolder::path(), "not a folder");
    TamskApp app;
    EXPECT_TRUE(app.handedOver());
    EXPECT_TRUE(app.handOverFailed());
    EXPECT_TRUE(app.handOverText().contains("VELTO cannot use its data folder: " + DataFolder::path() +
                                            " is not a folder"))
        << app.handOverText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(DataFolder::configPath())) << "no store was made";
}

// The about section names what the program declared of itself, and "?" for what it did not.
TEST(BuildName, TheAboutLineShowsWhatTheProgramDeclared) {
    EXPECT_EQ(AboutSettings().versionLine(), "version ?, build ?");
    BuildName::declare("0.1", "c0ffee1");
    EXPECT_EQ(AboutSettings().versionLine(), "version 0.1, build c0ffee1");
    BuildName::declare({}, {});
}

} // namespace
