/*
 * These tests build a player on a fake media backend, along with a library, app model and music
 * choosers, and join them in a command table. Menu pages are built from that table by menu name
 * and then driven by key presses through a MenuController with a fake clock and host. The tests
 * also check that a rebuilt page shows the player's new state.
 */
#include "kit/CommandMenus.h"
#include "MenuRig.h"
#include "core/Defaults.h"
#include "kit/MenuLevel.h"
#include "library/LibraryStore.h"
#include "platform/gst/FakeMediaBackend.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/MusicChoosers.h"
#include "support/TestHome.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Members are constructed in declaration order, and Player, LibraryStore, MusicChoosers and
// CommandTable take earlier members, so TestHome and Defaults must stay first.
struct Fixture {
    TestHome home;
    Defaults defaults;
    FakeMediaBackend backend;
    Player player{defaults, backend};
    LibraryStore library{defaults};
    AppModel app{defaults};
    MusicChoosers choosers{library};
    CommandTable commands{app, player, library, choosers};
};
// Gives the index in the flat item list of the first row with this title, or -1 if none has it, so
// tests need no hard-coded positions.
int rowTitled(const DropMenuPage& page, const QString& title) {
    for (size_t i = 0; i < page.items().size(); ++i)
        if (page.items()[i].title == title) return int(i);
    return -1;
}
} // namespace

TEST(CommandMenus, PlaybackMenuWithNothingPlaying) {
    Fixture f;
    const DropMenuPage page = CommandMenus::page(f.commands, QStringLiteral("Playback"));
    // Dividers end sections: play/next/previous, the volume, like/shuffle/repeat.
    ASSERT_EQ(page.sections().size(), 3u);
    EXPECT_EQ(page.sections()[2].items.size(), 3u);
    const int like = rowTitled(page, QStringLiteral("Like Song"));
    const int shuffle = rowTitled(page, QStringLiteral("Shuffle"));
    ASSERT_GE(like, 0);
    // Shuffle must come directly after Like, so that Down from the row before Like lands on
    // Shuffle.
    ASSERT_EQ(shuffle, like + 1);
    EXPECT_FALSE(page.items()[size_t(like)].enabled);
    EXPECT_FALSE(page.items()[size_t(shuffle)].checked);
    EXPECT_FALSE(page.items()[size_t(shuffle)].trailing.isEmpty());

    FakeMenuClock clock;
    FakeMenuHost host;
    MenuController menu(page, {0, 0, 60, 24}, false, &host, clock, {});
    MenuLevel* level = menu.levels()[0];
    // Down from the row before Like goes past it.
    level->setLit(like - 1);
    menu.key(Qt::Key_Down);
    EXPECT_EQ(level->lit(), shuffle);
    // Return on the disabled Like row runs nothing and leaves the menu open.
    level->setLit(like);
    menu.key(Qt::Key_Return);
    EXPECT_FALSE(menu.isClosed());

    // The spy is attached before the row runs, so it counts exactly one change.
    QSignalSpy shuffled(&f.player, &Player::shuffleChanged);
    level->setLit(shuffle);
    menu.key(Qt::Key_Return);
    EXPECT_TRUE(menu.isClosed());
    EXPECT_EQ(shuffled.count(), 1);
    EXPECT_TRUE(f.player.shuffle());
    // The page is built again here to show that the checkmark follows the player.
    EXPECT_TRUE(CommandMenus::page(f.commands, QStringLiteral("Playback")).items()[size_t(shuffle)].checked);
}

// "Add Music…" asks songs or a folder in the program's own menu; each row runs its own choice.
TEST(CommandMenus, AddMusicAsksSongsOrAFolder) {
    QStringList chosen;
    const DropMenuPage page =
        CommandMenus::addMusicPage([&] { chosen << "songs"; }, [&] { chosen << "folder"; });
    ASSERT_EQ(page.items().size(), 2u);
    EXPECT_EQ(page.items()[0].title, QStringLiteral("songs…"));
    EXPECT_EQ(page.items()[1].title, QStringLiteral("a folder…"));
    // The rows run in reverse order, so the recorded list proves each row calls its own callback.
    page.items()[1].run();
    page.items()[0].run();
    EXPECT_EQ(chosen, (QStringList{"folder", "songs"}));
}
