#include "shell/MusicChoosers.h"
#include "core/Defaults.h"
#include "library/FolderWalk.h"
#include "library/LibraryCache.h"
#include "library/LibraryCacheFile.h"
#include "library/LibraryStore.h"
#include "platform/portal/FileChooser.h"
#include "support/FakeFileChooser.h"
#include "support/PrivateBus.h"
#include "support/TestHome.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Add Music… › songs… with no desktop portal: the window's own dialog where Qt can show one, and otherwise
// a word on the status line rather than a dialog that would end the program.
TEST(MusicChoosers, WithoutAPortalTheWindowsDialogOrAWord) {
    ASSERT_TRUE(usePrivateBus()); // a bus of our own, where no portal runs
    // The library alone, over an empty folder: no player is needed.
    TestHome home;
    Defaults defaults;
    defaults.set(QStringLiteral("libraryFolder"), home.folder(QStringLiteral("Music")));
    ASSERT_TRUE(LibraryCacheFile::write(LibraryCache::encode({})));
    LibraryStore library(defaults, [](const FileUrl&, const QHash<QString, Song>&,
                                      const LibraryScanner::Progress&) { return QList<Song>(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.loaded(); }, 10000));
    MusicChoosers choosers(library);
    QSignalSpy fallback(&choosers, &MusicChoosers::chooserFallback);
    for (bool folder : {false, true}) {
        fallback.clear();
        choosers.chooseMusic(folder);
        if (QuickFileDialog::usable()) {
            ASSERT_EQ(fallback.size(), 1);
            EXPECT_EQ(fallback.first().first().toBool(), folder);
        } else {
            EXPECT_TRUE(fallback.isEmpty());
            EXPECT_EQ(library.importStatusText(), MusicChoosers::noChooserText());
        }
    }
}

// The window's own choosers show what the desktop's is asked with: the filter lists exactly the playable
// extensions, each once, in the scanner's order, under the name the desktop's chooser shows.
TEST(MusicChoosers, TheFilterNamesEveryPlayableExtension) {
    const QString filter = MusicChoosers::audioFilesFilter();
    EXPECT_EQ(filter,
              QStringLiteral("Audio files (*.mp3 *.m4a *.m4b *.aac *.alac *.flac *.wav *.aif *.aiff *.caf)"));
    const qsizetype open = filter.indexOf(QLatin1Char('('));
    ASSERT_GT(open, 0);
    EXPECT_EQ(filter.first(open - 1), MusicChoosers::audioFilesName());
    QStringList globs = filter.sliced(open + 1).chopped(1).split(QLatin1Char(' '));
    QSet<QString> extensions;
    for (const QString& glob : std::as_const(globs)) {
        ASSERT_TRUE(glob.startsWith(QLatin1String("*."))) << glob.toStdString();
        extensions.insert(glob.sliced(2));
    }
    EXPECT_EQ(globs.size(), extensions.size());
    EXPECT_EQ(extensions, LibraryScanner::playable());
}

// Choose Music Folder… goes the way Add Music… does: the desktop's chooser through its portal where one
// runs, asked for one folder, opened in the music folder and confirmed with "Use this folder"; the folder
// chosen becomes the music folder and a cancel changes nothing. Without a portal: the window's own folder
// dialog where Qt can show one, else a word on the status line, never a dialog that ends the program.
TEST(MusicChoosers, TheMusicFolderIsChosenLikeMusicIsAdded) {
    ASSERT_TRUE(usePrivateBus()); // a bus of our own, where only the stand-in runs
    TestHome home;
    Defaults defaults;
    const QString music = home.folder(QStringLiteral("Music"));
    const QString other = home.folder(QStringLiteral("Other Music"));
    defaults.set(QStringLiteral("libraryFolder"), music);
    ASSERT_TRUE(LibraryCacheFile::write(LibraryCache::encode({})));
    LibraryStore library(defaults, [](const FileUrl&, const QHash<QString, Song>&,
                                      const LibraryScanner::Progress&) { return QList<Song>(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.loaded(); }, 10000));
    MusicChoosers choosers(library);
    QSignalSpy windowDialog(&choosers, &MusicChoosers::chooseFolderRequested);
    QSignalSpy windowFallback(&choosers, &MusicChoosers::chooserFallback);

    {
        ChooserOnItsOwnThread portal(
            [&](FakeChooser& p) { p.uris = QStringList{QUrl::fromLocalFile(other).toString()}; });
        ASSERT_TRUE(portal.registered);
        QSignalSpy moved(&library, &LibraryStore::folderChanged);
        choosers.chooseFolder();
        ASSERT_TRUE(moved.wait(5000));
        EXPECT_EQ(library.folder().path(), other);
        EXPECT_EQ(defaults.value(QStringLiteral("libraryFolder")).toString(), other);
        const QVariantMap options = portal.read([](FakeChooser& p) { return p.options; });
        EXPECT_TRUE(options.value("directory").toBool());
        EXPECT_FALSE(options.value("multiple").toBool());
        EXPECT_EQ(options.value("accept_label").toString(), MusicChoosers::chooseFolderButton());
        EXPECT_EQ(options.value("current_folder").toByteArray(), QFile::encodeName(music).append('\0'));

        // A cancel leaves the folder where it is.
        portal.read([](FakeChooser& p) { return p.answer = 1; });
        choosers.chooseFolder();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return portal.read([](FakeChooser& p) { return p.calls; }) == 2; }, 5000));
        QTest::qWait(200);
        EXPECT_EQ(library.folder().path(), other);

        // Add Music… asks the same portal, and neither opened a dialog of the window's own.
        choosers.chooseMusic(true);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return portal.read([](FakeChooser& p) { return p.calls; }) == 3; }, 5000));
        EXPECT_EQ(portal.read([](FakeChooser& p) { return p.options; }).value("accept_label").toString(),
                  MusicChoosers::addMusicButton());
        EXPECT_TRUE(windowDialog.isEmpty());
        EXPECT_TRUE(windowFallback.isEmpty());
    }

    choosers.chooseFolder();
    if (QuickFileDialog::usable()) {
        EXPECT_EQ(windowDialog.size(), 1);
    } else {
        EXPECT_TRUE(windowDialog.isEmpty());
        EXPECT_EQ(library.importStatusText(), MusicChoosers::noChooserText(QString()));
    }
    EXPECT_EQ(library.folder().path(), other);
}

// What the choosers show besides their buttons: the music folder's name in Add Music…'s message, and the
// album's title in the cover chooser's.
TEST(MusicChoosers, Messages) {
    TestHome home;
    Defaults defaults;
    defaults.set(QStringLiteral("libraryFolder"), home.folder(QStringLiteral("Music")));
    defaults.set(QStringLiteral("watchFolder"), false);
    LibraryStore library(defaults, [](const FileUrl&, const QHash<QString, Song>&,
                                      const LibraryScanner::Progress&) { return QList<Song>(); });
    MusicChoosers choosers(library);
    EXPECT_EQ(choosers.addMusicMessage(), "Choose songs or folders to copy into Music.");

    Album album;
    album.title = "Blue";
    EXPECT_EQ(MusicChoosers::coverChooseButton(), "Use Cover");
    EXPECT_EQ(MusicChoosers::coverChooseMessage(album), "Choose a cover for Blue.");
}
