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

// When the running VELTO never answers, the second start says that nothing was copied and fails, instead of
// ending as though the files were taken.
TEST(HandOver, FilesNobodyTookAreAFailure) {
    ASSERT_TRUE(usePrivateBus());
    Home home;
    // Holds the name as a hung VELTO would, answering nothing.
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "hung-first");
    ASSERT_TRUE(owner.registerService("org.mpris.MediaPlayer2.velto"));
    QProcess second;
    second.setProcessEnvironment(programEnvironment());
    second.start(veltoProgram, {home.elsewhere + "/tone.mp3"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("nothing was copied"));
    owner.unregisterService("org.mpris.MediaPlayer2.velto");
    QDBusConnection::disconnectFromBus("hung-first");
}

// The about section names what the program declared of itself, and "?" for what it did not.
TEST(BuildName, TheAboutLineShowsWhatTheProgramDeclared) {
    EXPECT_EQ(AboutSettings().versionLine(), "version ?, build ?");
    BuildName::declare("0.1", "c0ffee1");
    EXPECT_EQ(AboutSettings().versionLine(), "version 0.1, build c0ffee1");
    BuildName::declare({}, {});
}

} // namespace
