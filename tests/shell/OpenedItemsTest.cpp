#include "shell/OpenedItems.h"
#include "core/FileNames.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// What a shell or a file manager hands over, as the item the import gets.
TEST(OpenedItems, ArgumentsBecomeFilesOrAddresses) {
    TestHome home;
    const QString here = home.folder("here");
    // A file whose name looks like an address: it exists, so it is the file.
    TestHome::writeFile(here + "/live:1999.mp3", "x");
    struct Case {
        QString argument;
        QUrl item;
    };
    const std::vector<Case> cases{
        {"/music/a b/song.mp3", QUrl::fromLocalFile("/music/a b/song.mp3")},
        {"song.mp3", QUrl::fromLocalFile(here + "/song.mp3")},
        {"../x/./song.mp3", QUrl::fromLocalFile(home.path() + "/x/song.mp3")},
        {"live:1999.mp3", QUrl::fromLocalFile(here + "/live:1999.mp3")},
        {"file:///music/a%20b/%C3%A9t%C3%A9.mp3",
         QUrl::fromLocalFile(QString::fromUtf8("/music/a b/été.mp3"))},
        // A name that is no UTF-8, as the command line's bytes give it.
        {FileNames::text("/music/tone\xff\xfe.mp3"), QUrl::fromEncoded("file:///music/tone%FF%FE.mp3")},
        {"https://example.com/song.mp3", QUrl("https://example.com/song.mp3")},
        {"smb://nas/music/song.mp3", QUrl("smb://nas/music/song.mp3")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenedItems::fromArgument(c.argument, here), c.item) << c.argument.toStdString();
}

TEST(OpenedItems, OnlyFilesOnThisComputerAreTaken) {
    const QList<QUrl> items{
        QUrl::fromLocalFile("/music/song.mp3"),
        QUrl("file://localhost/music/other.mp3"),
        QUrl("https://example.com/song.mp3"),
        QUrl("file://nas/share/song.mp3"),
        QUrl("trash:///song.mp3"),
        QUrl(),
    };
    const OpenedItems::Split split = OpenedItems::split(items);
    ASSERT_EQ(split.local.size(), 2);
    EXPECT_EQ(split.local[0].toLocalFile(), "/music/song.mp3");
    // "localhost" names this computer: the path must not turn into a network share's.
    EXPECT_EQ(split.local[1].toLocalFile(), "/music/other.mp3");
    EXPECT_EQ(split.refused, 4);
}

} // namespace
