#include "platform/session/DataFolderLock.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// What may stand beside the data folder under the name an earlier lock file had: left by a start as root
// (a file no one else may open), or by anything else.
struct Beside {
    const char* label;
    void (*make)(const QString& path);
};

const Beside besides[] = {
    {"nothing", [](const QString&) {}},
    {"a file only root may open",
     [](const QString& path) {
         TestHome::writeFile(path, {});
         ::chmod(QFile::encodeName(path).constData(), 0);
     }},
    {"a folder", [](const QString& path) { QDir().mkpath(path); }},
    {"a link to nothing", [](const QString& path) { QFile::link(path + ".gone", path); }},
    {"a link to itself", [](const QString& path) { QFile::link(path, path); }},
};

} // namespace

// One holder per data folder, whatever stands beside it, and through any path that reaches it: a second
// lock on the folder, or on a link to it from another data home, is busy while the first is held, and taken
// once the first is let go.
TEST(DataFolderLock, OneHolderPerFolderWhateverItsPath) {
    for (const Beside& beside : besides) {
        SCOPED_TRACE(beside.label);
        TestHome home;
        const QString folder = home.dataHome() + "/VELTO";
        QDir().mkpath(home.dataHome());
        beside.make(folder + ".lock");
        const QString linked = home.folder("elsewhere") + "/VELTO";

        auto first = std::make_unique<DataFolderLock>(folder);
        ASSERT_EQ(first->take(), DataFolderLock::Take::held) << first->trouble().toStdString();
        ASSERT_TRUE(QFile::link(folder, linked));
        DataFolderLock second(folder);
        EXPECT_EQ(second.take(), DataFolderLock::Take::busy);
        DataFolderLock throughLink(linked);
        EXPECT_EQ(throughLink.take(), DataFolderLock::Take::busy);
        EXPECT_EQ(throughLink.folder(), first->folder());
        EXPECT_EQ(throughLink.handOverSocket(), first->handOverSocket());

        first.reset();
        EXPECT_EQ(throughLink.take(), DataFolderLock::Take::held);
        EXPECT_EQ(second.take(), DataFolderLock::Take::busy);
    }
}

// The former program's folder, while it waits to be moved into place, is locked in the data folder's stead
// and not made beside it; once moved, it is the data folder and still the one locked.
TEST(DataFolderLock, TheFormerFolderStandsForTheDataFolderUntilItIsMoved) {
    TestHome home;
    const QString folder = home.dataHome() + "/VELTO";
    const QString former = home.dataHome() + "/Tamsk";
    QDir().mkpath(former);
    DataFolderLock first(folder, former);
    ASSERT_EQ(first.take(), DataFolderLock::Take::held);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the move needs the place free";
    EXPECT_EQ(DataFolderLock(folder, former).take(), DataFolderLock::Take::busy);
    ASSERT_TRUE(QDir().rename(former, folder));
    EXPECT_EQ(DataFolderLock(folder, former).take(), DataFolderLock::Take::busy);
    EXPECT_EQ(DataFolderLock(folder).take(), DataFolderLock::Take::busy);
}

// A data folder that cannot be made or opened is no one's: the lock says why, in words for the user.
TEST(DataFolderLock, AFolderThatCannotBeOpenedSaysWhy) {
    const struct {
        const char* label;
        QString (*make)(const QString& dataHome); // gives the data folder
        const char* said;
    } cases[] = {
        {"a file",
         [](const QString& dataHome) {
             TestHome::writeFile(dataHome + "/VELTO", "x");
             return dataHome + "/VELTO";
         },
         "is not a folder"},
        {"a link to nothing",
         [](const QString& dataHome) {
             QFile::link(dataHome + "/gone", dataHome + "/VELTO");
             return dataHome + "/VELTO";
         },
         "which cannot be reached"},
        {"inside a file",
         [](const QString& dataHome) {
             TestHome::writeFile(dataHome + "/file", "x");
             return dataHome + "/file/VELTO";
         },
         "cannot make"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestHome home;
        QDir().mkpath(home.dataHome());
        const QString folder = c.make(home.dataHome());
        DataFolderLock lock(folder);
        EXPECT_EQ(lock.take(), DataFolderLock::Take::unavailable);
        EXPECT_TRUE(lock.trouble().contains(c.said)) << lock.trouble().toStdString();
        EXPECT_TRUE(lock.trouble().contains(folder)) << lock.trouble().toStdString();
    }
}
