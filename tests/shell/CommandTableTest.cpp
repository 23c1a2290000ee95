/*
 * Tests the command table built over the app model, the player, the library and the music
 * choosers. It checks each command's title, enabled and checked state and shortcut, and what
 * triggering it does. The fixture wires real objects to a fake media backend inside a test home,
 * so playing songs and changing pages really change the state the commands read. Triggers that
 * change pages are followed by processing pending events before the page or enabled state is read,
 * and the Go menu is compared with the page table row by row.
 */
#include "shell/CommandTable.h"
#include "core/Defaults.h"
#include "library/LibraryStore.h"
#include "platform/gst/FakeMediaBackend.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/MusicChoosers.h"
#include "shell/PageTable.h"
#include "support/Songs.h"
#include "support/TestHome.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Members are built in declaration order, so the test home and defaults exist before the player,
// library and app model that take them, and the command table comes last because it takes four of
// the others.
struct Fixture {
    TestHome home;
    Defaults defaults;
    FakeMediaBackend backend;
    Player player{defaults, backend};
    LibraryStore library{defaults};
    AppModel app{defaults};
    MusicChoosers choosers{library};
    CommandTable commands{app, player, library, choosers};

    // Both helpers take the lookup's result and dereference it directly, so they are only called
    // with ids the table has.
    QString title(const QString& id) const { return commands.command(id)->title; }
    bool enabled(const QString& id) const { return commands.command(id)->enabled; }
};
// Processing pending events once lets work queued by a trigger run before the test reads the page
// or a command's state.
void settleCommands() {
    QCoreApplication::processEvents();
}
} // namespace

TEST(CommandTable, TitlesAndStatesFollowThePlayer) {
    Fixture f;
    EXPECT_EQ(f.title("toggle"), "Play");
    EXPECT_TRUE(f.enabled("toggle"));
    // With no current song, the song-bound commands start disabled and back is disabled on the
    // first page; toggle stays enabled.
    EXPECT_FALSE(f.enabled("like"));
    EXPECT_FALSE(f.enabled("nowPlaying"));
    EXPECT_FALSE(f.enabled("back"));
    EXPECT_FALSE(f.commands.trigger("nowPlaying")); // disabled: the shortcut does nothing
    EXPECT_FALSE(f.commands.trigger("like"));

    // The spy is made before playing so it counts the changed signals that playing causes.
    QSignalSpy changed(&f.commands, &CommandTable::changed);
    f.player.play({makeSong("/m/a.mp3", "A", "B"), makeSong("/m/b.mp3", "A", "B")});
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(f.title("toggle"), "Pause");
    EXPECT_EQ(f.title("like"), "Like Song");
    // Once enabled, trigger returns true, and the like title flips with the player's liked state
    // of the current song.
    ASSERT_TRUE(f.commands.trigger("like"));
    EXPECT_EQ(f.title("like"), "Unlike Song");
    EXPECT_TRUE(f.player.isLiked(f.player.current()));

    // The checked value is dereferenced, so shuffle must carry one; triggering flips it together
    // with the player's shuffle.
    EXPECT_FALSE(*f.commands.command("shuffle")->checked);
    f.commands.trigger("shuffle");
    EXPECT_TRUE(*f.commands.command("shuffle")->checked);
    EXPECT_TRUE(f.player.shuffle());
}

// The step is 0.05: 0.5 goes to 0.55 or 0.45, while 0.98 up would reach 1.03 and stops at 1.0, and
// 0.02 down would reach -0.03 and stops at 0.0.
TEST(CommandTable, VolumeStepsAreClamped) {
    Fixture f;
    struct Case {
        double from;
        const char* command;
        double to;
    } cases[] = {{0.98, "volumeUp", 1.0},   {1.0, "volumeUp", 1.0},   {0.5, "volumeUp", 0.55},
                 {0.02, "volumeDown", 0.0}, {0.0, "volumeDown", 0.0}, {0.5, "volumeDown", 0.45}};
    for (const auto& c : cases) {
        f.player.setVolume(c.from);
        f.commands.trigger(c.command);
        EXPECT_DOUBLE_EQ(f.player.volume(), c.to) << c.from << " " << c.command;
    }
}

TEST(CommandTable, NavigationCommands) {
    Fixture f;
    f.commands.trigger("settings");
    settleCommands();
    EXPECT_EQ(f.app.page(), Page::settings);
    EXPECT_TRUE(f.enabled("back"));

    f.commands.trigger("newPlaylist");
    settleCommands();
    EXPECT_EQ(f.app.page(), Page::collection);
    // newPlaylist lands on the collection's playlists section and starts naming a new playlist.
    EXPECT_EQ(f.app.collectionTamsk(), CollectionTamsk::playlists);
    EXPECT_TRUE(f.app.namingNewPlaylist());

    f.commands.trigger("albums");
    settleCommands();
    EXPECT_EQ(f.app.collectionTamsk(), CollectionTamsk::albums);
    EXPECT_EQ(f.app.backStack().size(), 2); // already on the collection: only the section changed

    // With a mixview open, back marks the mixview as leaving instead of going to an earlier page.
    f.app.openMixview(MixSeed::artist("A"));
    f.commands.trigger("back");
    EXPECT_TRUE(f.app.mixviewLeaving());

    // addMusic changes no page; it asks the choosers, which emit their request once.
    QSignalSpy add(&f.choosers, &MusicChoosers::addMusicRequested);
    f.commands.trigger("addMusic");
    EXPECT_EQ(add.count(), 1);
}

TEST(CommandTable, MenusInOrderWithShortcuts) {
    Fixture f;
    const QVariantList menus = f.commands.menus();
    ASSERT_EQ(menus.size(), 3);
    QStringList titles;
    for (const QVariant& m : menus)
        titles.append(m.toMap().value("title").toString());
    EXPECT_EQ(titles, (QStringList{"File", "Playback", "Go"}));
    const auto shortcut = [&](const QString& id) { return f.commands.command(id)->shortcut.toString(); };
    EXPECT_EQ(shortcut("shuffle"), "Ctrl+Alt+S");
    EXPECT_EQ(shortcut("back"), "Ctrl+[");
    EXPECT_EQ(shortcut("settings"), "Ctrl+,");
    EXPECT_EQ(shortcut("newPlaylist"), "Ctrl+Shift+N");
    EXPECT_EQ(shortcut("playlists"), "Ctrl+Alt+4");
}

// Each page's row makes its menu command: the title, menu and shortcut of the row, going to the page (a page
// that needs a song only while one is current); the Go menu keeps the rows' order.
TEST(CommandTable, EveryPageRowIsACommandThatGoesToItsPage) {
    Fixture f;
    QStringList goPages;
    for (const CommandTable::Command& c : f.commands.commands())
        if (c.menu == "Go" && !c.divider) goPages.append(c.id);
    EXPECT_EQ(goPages, (QStringList{"back", "quickplay", "collection", "playerSummary", "nowPlaying",
                                    "artists", "albums", "songs", "playlists"}));
    EXPECT_EQ(f.title("settings"), QString::fromUtf8("Settings\u2026"));

    // Every row is checked twice, first with no current song and then with one, so rows that need
    // a song go from disabled to enabled.
    for (const bool playing : {false, true}) {
        if (playing) f.player.play({makeSong("/m/a.mp3", "A", "B")});
        for (const PageRow& row : PageTable::rows()) {
            if (row.commandId.isEmpty()) continue;
            const auto c = f.commands.command(row.commandId);
            ASSERT_TRUE(c) << row.commandId.toStdString();
            EXPECT_EQ(c->title, row.commandTitle);
            EXPECT_EQ(c->menu, row.menu);
            EXPECT_EQ(c->shortcut, row.shortcut);
            const bool acts = playing || !row.needsSong;
            EXPECT_EQ(c->enabled, acts) << row.commandId.toStdString();
            // The app first moves to a page other than the row's own (quickplay for the collection
            // row, otherwise the collection), so landing on the row's page proves the trigger
            // moved it.
            f.app.go(Page::collection == row.page ? Page::quickplay : Page::collection);
            settleCommands();
            // A disabled command's trigger returns false and leaves the page where it was.
            EXPECT_EQ(f.commands.trigger(row.commandId), acts);
            settleCommands();
            EXPECT_EQ(f.app.page() == row.page, acts) << row.commandId.toStdString();
        }
    }
}
