#include "library/LibraryImporter.h"
#include "library/DerivedCollection.h"
#include "library/LibraryScanner.h"
#include "library/SongFromFile.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// Every status text the importer shows, in order, while the log lives.
struct StatusLog {
    explicit StatusLog(const LibraryImporter& importer)
        : connection(
              QObject::connect(&importer, &LibraryImporter::statusChanged, &importer, [this, &importer] {
                  texts.append(importer.status().value_or(QStringLiteral("(none)")));
              })) {}
    ~StatusLog() { QObject::disconnect(connection); }
    QStringList texts;
    QMetaObject::Connection connection;
};

QStringList entriesUnder(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    out.sort();
    return out;
}

// A song file that another holder keeps a write lease on, as a file server does
// with files it has open: the kernel holds every open of it (the import's tag
// read) until the lease is let go, or for 45 seconds.
struct HeldSong {
    explicit HeldSong(const QString& path) : path(path) {
        EXPECT_TRUE(QFile::copy(fixturePath(QStringLiteral("tone.aac")), path));
        std::signal(SIGIO,
                    SIG_IGN); // the holder is told of the open by SIGIO, which would end it
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        held = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
    }
    ~HeldSong() { letGo(); }
    void letGo() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    QString path;
    int fd = -1;
    bool held = false;
};

} // namespace

// Each import shows where it is and, at its end, what became of the drop, and
// asks for a scan: copied, already known (by the identities it was given, not
// by the music folder's files), or nothing to take.
TEST(LibraryImporter, TellsEachStepAndAsksForAScanAtTheEnd) {
    TestHome home;
    const QString music = home.folder(QStringLiteral("Music"));
    const QString drop = home.folder(QStringLiteral("Drop"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("tone.flac")), drop + "/dropped.flac"));
    const QString other = home.folder(QStringLiteral("Other"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("tone.flac")), other + "/again.flac"));
    TestHome::writeFile(home.folder(QStringLiteral("Words")) + "/notes.txt", "not a song");
    const QString dropped =
        DerivedCollection::identity(LibraryScanner::song(FileUrl::fromPath(drop + "/dropped.flac")));

    struct Case {
        const char* what;
        QString item;
        QSet<QString> known;
        QStringList texts;
    };
    const QString looking = QStringLiteral("looking at what you dropped");
    const QString copying = QStringLiteral("copying 1 of 1 songs");
    const QList<Case> cases{
        {"new", drop, {}, {looking, copying, "added 1 song"}},
        {"known", other, {dropped}, {looking, copying, "added 0 songs, 1 already here"}},
        {"nothing", home.folder(QStringLiteral("Words")), {}, {looking, "no songs in what you dropped"}},
    };
    LibraryImporter importer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatusLog log(importer);
        QSignalSpy imported(&importer, &LibraryImporter::imported);
        importer.bringIn({FileUrl::fromPath(c.item)}, music, c.known);
        EXPECT_EQ(importer.status(), looking);
        ASSERT_TRUE(imported.wait(soonMs));
        EXPECT_EQ(log.texts, c.texts);
        EXPECT_EQ(importer.status(), c.texts.last());
        QObject::disconnect(&importer, &LibraryImporter::statusChanged, &importer, nullptr);
    }
    EXPECT_EQ(entriesUnder(music),
              (QStringList{"Test Artist", "Test Artist/Test Album", "Test Artist/Test Album/dropped.flac"}));
}

// Two imports run side by side: the second ends while the first still waits on
// a file; each shows its own end text, and each end text goes after its while
// only if it is still the one shown.
TEST(LibraryImporter, ASecondImportRunsWhileTheFirstWaits) {
    TestHome home;
    const QString music = home.folder(QStringLiteral("Music"));
    HeldSong held(home.folder(QStringLiteral("Held")) + "/held.aac");
    ASSERT_TRUE(held.held);
    const QString drop = home.folder(QStringLiteral("Drop"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("tone.flac")), drop + "/a.flac"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("tone.mp3")), drop + "/b.mp3"));

    LibraryImporter importer;
    QSignalSpy imported(&importer, &LibraryImporter::imported);
    importer.bringIn({FileUrl::fromPath(held.path)}, music, {});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return importer.status() == QStringLiteral("copying 1 of 1 songs"); }, soonMs));
    importer.bringIn({FileUrl::fromPath(drop)}, music, {});
    ASSERT_TRUE(imported.wait(soonMs));
    EXPECT_EQ(importer.status(), QStringLiteral("added 2 songs"));

    // The first ends two seconds after the second: the second's end text going,
    // two seconds later, leaves the first's shown.
    QTest::qWait(2000);
    held.letGo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return imported.size() == 2; }, soonMs));
    EXPECT_EQ(importer.status(), QStringLiteral("added 1 song"));
    QTest::qWait(3000);
    EXPECT_EQ(importer.status(), QStringLiteral("added 1 song"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !importer.status(); }, LibraryImporter::statusClearMs));
}

// An importer that goes while an import waits on a file that does not answer
// does not wait for it, and the import, once the file answers, stops without
// copying or reporting to anything.
TEST(LibraryImporter, GoingAwayDoesNotWaitForAStuckImport) {
    TestHome home;
    const QString music = home.folder(QStringLiteral("Music"));
    HeldSong held(home.folder(QStringLiteral("Held")) + "/held.aac");
    ASSERT_TRUE(held.held);
    auto importer = std::make_unique<LibraryImporter>();
    importer->bringIn({FileUrl::fromPath(held.path)}, music, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return importer->status() == QStringLiteral("copying 1 of 1 songs"); },
                                soonMs));

    QElapsedTimer going;
    going.start();
    importer.reset();
    // Well short of the 45 seconds the held open takes.
    EXPECT_LT(going.elapsed(), 5000);

    held.letGo();
    QTest::qWait(500);
    EXPECT_EQ(entriesUnder(music), QStringList());
}

// What an import hands back (its reports, its end) and is still queued when the importer goes is dropped with
// the importer: it reaches neither the importer nor anything else.
TEST(LibraryImporter, HandBacksStillQueuedWhenTheImporterGoesReachNobody) {
    using namespace std::chrono_literals;
    TestHome home;
    const QString music = home.folder(QStringLiteral("Music"));
    const QString drop = home.folder(QStringLiteral("Drop"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("tone.flac")), drop + "/dropped.flac"));
    // Counts the queued calls run on this thread, whatever they are aimed at.
    struct QueuedCalls : QObject {
        int run = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MetaCall) ++run;
            return false;
        }
    } calls;
    int told = 0;
    {
        LibraryImporter importer;
        QObject::connect(&importer, &LibraryImporter::statusChanged, [&] { ++told; });
        QObject::connect(&importer, &LibraryImporter::imported, [&] { ++told; });
        importer.bringIn({FileUrl::fromPath(drop)}, music, {});
        told = 0; // the text shown at once
        // Waited for without the event loop, so nothing handed back is taken before the importer goes.
        const QString copied = music + "/Test Artist/Test Album/dropped.flac";
        QDeadlineTimer limit(soonMs);
        while (!QFile::exists(copied) && !limit.hasExpired())
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(QFile::exists(copied));
        std::this_thread::sleep_for(100ms); // the import hands its end back
        QCoreApplication::instance()->installEventFilter(&calls);
    }
    QTest::qWait(50);
    QCoreApplication::instance()->removeEventFilter(&calls);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(calls.run, 0);
}
