/*
 * Tests QuickplaySettings: the five-place smart DJ row, its add menu and removal, clearing pins
 * after confirming, and clearing history. Rig writes the chosen settings to Defaults, then builds
 * the library, player and AppModel and hands all three to QuickplaySettings. Each case reads the
 * row, the menus and the texts back through QuickplaySettings, and checks AppModel or Defaults for
 * what was stored.
 */
#include "settings/QuickplaySettings.h"

#include "core/Defaults.h"
#include "library/PlaylistLibrary.h"
#include "platform/gst/FakeMediaBackend.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "support/TestHome.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Each artist gets exactly one song, on album "a".
Song quickplaySong(const QString& artist) {
    return makeSong(QStringLiteral("/m/%1/a/1.mp3").arg(artist), artist, QStringLiteral("a"));
}

QList<Song> quickplaySongs(const QStringList& artists) {
    QList<Song> out;
    for (const QString& a : artists)
        out.append(quickplaySong(a));
    return out;
}

QStringList menuTitles(const DropMenuPage& page) {
    QStringList out;
    for (const DropMenuItem& item : page.items())
        out.append(item.title);
    return out;
}

// smartDJ is optional, so "never set" is kept apart from an empty list. Settings are written
// before the stores are built, so those stores start from them.
struct Rig {
    explicit Rig(const QStringList& artists, std::optional<QStringList> smartDJ = std::nullopt,
                 const QStringList& pins = {}) {
        if (smartDJ) defaults.set(QStringLiteral("smartDJArtists"), QJsonArray::fromStringList(*smartDJ));
        if (!pins.isEmpty()) defaults.set(QStringLiteral("pins"), QJsonArray::fromStringList(pins));
        library = libraryWith(defaults, quickplaySongs(artists));
        player = std::make_unique<Player>(defaults, backend);
        app = std::make_unique<AppModel>(defaults);
        quick.setApp(app.get());
        quick.setLibrary(library.get());
        quick.setPlayer(player.get());
    }
    TestHome home;
    Defaults defaults;
    FakeMediaBackend backend;
    std::unique_ptr<LibraryStore> library;
    std::unique_ptr<Player> player;
    std::unique_ptr<AppModel> app;
    QuickplaySettings quick;
};

// A named place that is enabled.
SmartDJSlot shown(const QString& name) {
    return {name, false, true};
}
// The empty place that adds an artist, enabled only when there is someone left to add.
SmartDJSlot adding(bool enabled) {
    return {QString(), true, enabled};
}
// An empty place that neither adds nor is enabled.
SmartDJSlot filler() {
    return {QString(), false, false};
}

// The row always has five places. Shown names come first, then at most one adding place, then
// fillers.
TEST(SmartDJSlots, ShownArtistsThenFreePlacesOfWhichOnlyTheFirstAdds) {
    {
        Rig rig({"ABBA", "Blur"});
        EXPECT_EQ(rig.quick.currentSlots(),
                  (QList<SmartDJSlot>{adding(true), filler(), filler(), filler(), filler()}));
    }
    {
        // Names match regardless of case, so "a" shows as the library's "A". Five names fill the
        // row, so no adding place appears, and F is never offered.
        Rig rig({"A", "B", "C", "D", "E", "F"}, QStringList{"a", "B", "C", "D", "E"});
        EXPECT_EQ(rig.quick.currentSlots(),
                  (QList<SmartDJSlot>{shown("A"), shown("B"), shown("C"), shown("D"), shown("E")}));
    }
    {
        // A name the library lacks keeps no place, and neither it nor a shown one is offered.
        Rig rig({"ABBA", "Blur", "Cher"}, QStringList{"abba", "Nobody"});
        EXPECT_EQ(rig.quick.currentSlots(),
                  (QList<SmartDJSlot>{shown("ABBA"), adding(true), filler(), filler(), filler()}));
        EXPECT_EQ(menuTitles(rig.quick.addMenu()), (QStringList{"Blur", "Cher"}));
        EXPECT_EQ(rig.quick.addMenu().sections().front().title, QStringLiteral("add an artist"));
    }
    {
        // Nothing else to add: the adding place is disabled.
        Rig rig({"ABBA"}, QStringList{"ABBA"});
        EXPECT_EQ(rig.quick.currentSlots(),
                  (QList<SmartDJSlot>{shown("ABBA"), adding(false), filler(), filler(), filler()}));
    }
}

// The row stores five names, but "Nobody" is hidden, so place 4 adds. Adding W drops "Nobody"
// rather than a shown name.
TEST(SmartDJSlots, AddingToAFullRowDropsAHiddenNameBeforeAShownOne) {
    Rig rig({"Abba", "X", "Y", "Z", "W"}, QStringList{"Abba", "Nobody", "X", "Y", "Z"});
    EXPECT_EQ(rig.quick.currentSlots().at(4), adding(true));
    EXPECT_EQ(menuTitles(rig.quick.addMenu()), QStringList{"W"});
    rig.quick.addMenu().items().front().run();
    EXPECT_EQ(rig.app->smartDJArtists(), (QStringList{"Abba", "X", "Y", "Z", "W"}));
    EXPECT_EQ(rig.defaults.stringList(QStringLiteral("smartDJArtists")),
              (QStringList{"Abba", "X", "Y", "Z", "W"}));

    // Removal matches regardless of case, so "x" removes "X".
    rig.quick.remove(QStringLiteral("x"));
    EXPECT_EQ(rig.app->smartDJArtists(), (QStringList{"Abba", "Y", "Z", "W"}));
}

TEST(QuickplaySettings, ClearingPinsAfterConfirming) {
    Rig rig({"ABBA"}, std::nullopt, {"artist:ABBA", "artist:Blur", "artist:Cher"});
    ASSERT_EQ(rig.app->pins().size(), 3);
    // The help text counts the stored pins against six, whether or not the library holds those
    // artists.
    EXPECT_EQ(rig.quick.pinsHelp(), "3 of six pinned.");
    EXPECT_EQ(rig.quick.pinsQuestion(), "unpin all 3?");
    EXPECT_TRUE(rig.quick.hasPins());
    rig.quick.clearPins();
    EXPECT_EQ(rig.quick.pinsHelp(), "Nothing pinned.");
    EXPECT_FALSE(rig.quick.hasPins());
    // Clearing writes an empty array rather than removing the key.
    EXPECT_EQ(rig.defaults.value(QStringLiteral("pins")), QJsonValue(QJsonArray()));
}

// Only the older "pinnedArtists" key holds a pin here. After clearing, a fresh Defaults and
// AppModel in the same home must not read the pin back from that key.
TEST(QuickplaySettings, ClearedPinsStayClearedWhenOnlyTheOlderKeyHeldThem) {
    TestHome home;
    {
        Defaults defaults;
        defaults.set(QStringLiteral("pinnedArtists"), QJsonArray{QStringLiteral("ABBA")});
        AppModel app(defaults);
        ASSERT_EQ(app.pins().size(), 1);
        QuickplaySettings quick;
        quick.setApp(&app);
        quick.clearPins();
    }
    Defaults defaults;
    AppModel again(defaults);
    EXPECT_TRUE(again.pins().isEmpty());
}

// Listens alone are enough to enable clearing, even when historyPaths is empty. Clearing then
// empties the listens.
TEST(QuickplaySettings, HistoryCanBeClearedWhileEitherHistoryOrListensHoldSomething) {
    Rig rig({"ABBA"});
    EXPECT_FALSE(rig.quick.canClearHistory());
    rig.player->log().setListens({Listen{}});
    ASSERT_TRUE(rig.player->historyPaths().isEmpty());
    EXPECT_TRUE(rig.quick.canClearHistory());
    rig.quick.clearHistory();
    EXPECT_TRUE(rig.player->log().listens().isEmpty());
    EXPECT_FALSE(rig.quick.canClearHistory());
}

} // namespace
