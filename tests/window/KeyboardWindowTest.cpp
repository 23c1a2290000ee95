#include "core/Defaults.h"
#include "kit/AccessibleElement.h"
#include "kit/DropMenu.h"
#include "kit/MenuController.h"
#include "kit/MenuLevel.h"
#include "library/LibraryStore.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/TamskApp.h"
#include "support/SampleProgram.h"
#include "support/ScreenReader.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// The whole program driven by the keyboard alone, as a user who uses no mouse meets it: a fresh start over
// the sample library, then only key presses.
namespace {
// Keys go to the active window only.
struct Program : SampleProgram {
    Program() : SampleProgram(Window::active) {}
    QQuickItem* item(const QString& name) const { return namedItem(window->contentItem(), name); }
    // The page area has finished its slide. The slide moves with the frames drawn, and the first frame of a
    // page with a 3-D scene takes many seconds on a busy machine's software renderer.
    void settle() {
        QQuickItem* area = item("pageArea");
        EXPECT_TRUE(area && QTest::qWaitFor([&] { return !area->property("busy").toBool(); }, 60000));
        QTest::qWait(50);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window, Qt::Key(key), modifiers);
    }
    // The collection's album grid, shown and at rest (its tiles' entrance too).
    void showAlbumGrid() {
        app.app().go(Nav::Page::collection);
        app.app().setCollectionTamskAnimated(Nav::CollectionTamsk::albums);
        settle();
        QTest::qWait(300);
    }
    QObject* quickplay() const {
        QQuickItem* view = item("quickplayView");
        return view ? view->property("page").value<QObject*>() : nullptr;
    }
    // Plays the first three songs of `album` one after the other and pauses, so that its artist page lists
    // them among the most played.
    void playThreeSongsOf(const Album& album) {
        ASSERT_GE(album.songs.size(), 3);
        // The engine pauses at once: during the pause's fade a one-second song may run out and the next one
        // start, a play the page then counts after the test has read it.
        app.defaults().set("fadeOnPause", false);
        app.player().play(album.songs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.player().isPlaying(); }, 30000));
        app.player().jump(1);
        app.player().jump(2);
        app.player().toggle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app.player().isPlaying(); }, 30000));
    }
};
} // namespace

// Quickplay takes the keys from a fresh start, after a page change and after a click on the page: Left and
// Right walk the cursor over the front half, Up and Down swap the halves, Return opens the tile.
TEST(KeyboardWindow, QuickplayTakesItsKeysFromAFreshStart) {
    Program p;
    p.settle();
    QObject* page = p.quickplay();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->property("empty").toBool(); }, 30000));

    const QStringList tiles = [&] {
        QStringList out;
        QMetaObject::invokeMethod(page, "tiles", Q_RETURN_ARG(QStringList, out));
        return out;
    }();
    ASSERT_GE(tiles.size(), 2);
    p.key(Qt::Key_Right);
    EXPECT_EQ(page->property("cursor").toString(), tiles[0]);
    p.key(Qt::Key_Right);
    EXPECT_EQ(page->property("cursor").toString(), tiles[1]);
    p.key(Qt::Key_Left);
    EXPECT_EQ(page->property("cursor").toString(), tiles[0]);

    const int front = page->property("front").toInt();
    p.key(Qt::Key_Down);
    EXPECT_NE(page->property("front").toInt(), front);
    p.key(Qt::Key_Up);
    EXPECT_EQ(page->property("front").toInt(), front);

    // After a trip to another page and back by the menu shortcuts, the new page holds the keys again.
    p.key(Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.app().page() == Nav::Page::collection; }, 30000));
    p.settle();
    p.key(Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.app().page() == Nav::Page::quickplay; }, 30000));
    p.settle();
    page = p.quickplay();
    ASSERT_NE(page, nullptr);
    p.key(Qt::Key_Right);
    EXPECT_EQ(page->property("cursor").toString(), tiles[0]);

    // A click on the page's empty space leaves the keys with it.
    QQuickItem* view = p.item("quickplayView");
    QTest::mouseClick(p.window, Qt::LeftButton, {},
                      view->mapToScene(QPointF(view->width() - 10, view->height() - 10)).toPoint());
    p.key(Qt::Key_Right);
    EXPECT_EQ(page->property("cursor").toString(), tiles[1]);

    // Return opens the tile under the cursor: an album plays.
    ASSERT_TRUE(tiles[1].startsWith(QLatin1String("album:")));
    p.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.app.player().queue().isEmpty(); }, 30000));
}

#include <QAccessible>
#include <QPointer>

namespace {
// The elements of the window's tree whose items lie inside `item`, not counting `item`'s own. Found by the
// items rather than under `item`'s element, so that what is read in the wrong place is found too.
QList<QAccessibleInterface*> accessibleUnder(QQuickWindow* window, const QQuickItem* item) {
    QList<QAccessibleInterface*> out;
    for (QAccessibleInterface* iface : accessibleTree(window)) {
        auto* inside = qobject_cast<QQuickItem*>(iface->object());
        if (inside && inside != item && within(inside, item)) out.append(iface);
    }
    return out;
}

QAccessibleInterface* byName(QQuickWindow* window, const QString& name) {
    for (QAccessibleInterface* iface : accessibleTree(window))
        if (iface->text(QAccessible::Name) == name) return iface;
    return nullptr;
}

} // namespace

// What a screen reader reads of the real window, through Qt's accessibility interfaces: a tile and an Up Next
// row offer their hover actions as named actions that do what the buttons do, the sliders give their range
// and value, the focus follows the keyboard cursor and the half pushed back is not on show.
TEST(KeyboardWindow, ScreenReadersGetNamedActionsValuesAndTheCursor) {
    Program p;
    p.settle();
    QObject* page = p.quickplay();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->property("empty").toBool(); }, 30000));

    // The first album tile of the front half, with its caption as its name and one "Press".
    for (int i = 0; i < 20 && !page->property("cursor").toString().startsWith(QLatin1String("album:")); ++i)
        p.key(Qt::Key_Right);
    const QString first = page->property("cursor").toString();
    ASSERT_TRUE(first.startsWith(QLatin1String("album:"))) << first.toStdString();
    QQuickItem* tile = p.item("quickTile:" + first);
    ASSERT_NE(tile, nullptr);
    QAccessibleInterface* tileFace = QAccessible::queryAccessibleInterface(namedItem(tile, "tileArt"));
    ASSERT_NE(tileFace, nullptr);
    EXPECT_EQ(tileFace->childCount(), 0);
    QAccessibleActionInterface* actions = tileFace->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QStringList names = actions->actionNames();
    EXPECT_EQ(names.count(QAccessibleActionInterface::pressAction()), 1) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("Add to Now Playing")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("Pin to Quickplay")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains(QAccessibleActionInterface::showMenuAction()));
    // The tile is found in the tree from the window down, under its own parent.
    EXPECT_NE(byName(p.window, tileFace->text(QAccessible::Name)), nullptr);
    ASSERT_NE(tileFace->parent(), nullptr);
    EXPECT_GE(tileFace->parent()->indexOfChild(tileFace), 0);

    // The focus moves with the cursor onto the next tile (the focus event of each move is checked with a
    // reader's session below).
    p.key(Qt::Key_Right);
    QQuickItem* second = p.item("quickTile:" + page->property("cursor").toString());
    ASSERT_NE(second, nullptr);
    QAccessibleInterface* secondFace = QAccessible::queryAccessibleInterface(namedItem(second, "tileArt"));
    EXPECT_TRUE(secondFace->state().focused);
    EXPECT_FALSE(tileFace->state().focused);

    // "Add to Now Playing" queues the album, as its round button does (the tiles are made anew after).
    actions->doAction("Add to Now Playing");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.app.player().queue().isEmpty(); }, 30000));
    const int queued = int(p.app.player().queue().size());

    // The half pushed back is one element, not showing, with nothing inside; its cover, which brings it
    // forward, is what shows of it.
    QQuickItem* back = p.item(page->property("front").toInt() == 0 ? "smartDJHalf" : "collectionHalf");
    ASSERT_NE(back, nullptr);
    QQuickItem* content =
        findItem(back, [](QQuickItem* item) { return qobject_cast<AccessibleGroup*>(item); });
    ASSERT_NE(content, nullptr);
    QAccessibleInterface* contentFace = QAccessible::queryAccessibleInterface(content);
    EXPECT_TRUE(contentFace->state().invisible);
    EXPECT_EQ(contentFace->childCount(), 0);
    for (QAccessibleInterface* iface : accessibleUnder(p.window, content))
        ADD_FAILURE() << "inside the half pushed back: " << iface->text(QAccessible::Name).toStdString();
    bool cover = false;
    for (QAccessibleInterface* iface : accessibleUnder(p.window, back))
        if (iface->text(QAccessible::Name).startsWith(QLatin1String("Show ")))
            cover = !iface->state().invisible;
    EXPECT_TRUE(cover);

    // The sliders give their real range and value.
    QAccessibleInterface* volume = byName(p.window, "Volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->role(), QAccessible::Slider);
    ASSERT_NE(volume->valueInterface(), nullptr);
    p.app.player().setVolume(0.5);
    EXPECT_DOUBLE_EQ(volume->valueInterface()->currentValue().toDouble(), 50);
    EXPECT_DOUBLE_EQ(volume->valueInterface()->maximumValue().toDouble(), 100);
    volume->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_NEAR(p.app.player().volume(), 0.55, 1e-9);
    QAccessibleInterface* position = byName(p.window, "Position");
    ASSERT_NE(position, nullptr);
    ASSERT_NE(position->valueInterface(), nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return position->valueInterface()->maximumValue().toDouble() > 0; }, 30000));
    EXPECT_DOUBLE_EQ(position->valueInterface()->maximumValue().toDouble(),
                     p.app.player().queue().at(p.app.player().index()).duration);

    // An Up Next row: "Remove from Up Next" takes it out of the queue, as its minus does.
    QQuickItem* upNext = p.item("upNext");
    ASSERT_NE(upNext, nullptr);
    QMetaObject::invokeMethod(upNext, "clicked");
    QQuickItem* list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = p.item("queueList")) && list->isVisible(); }, 30000));
    QQuickItem* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 1));
            return row != nullptr;
        },
        30000));
    QAccessibleInterface* rowFace = QAccessible::queryAccessibleInterface(row);
    ASSERT_NE(rowFace->actionInterface(), nullptr);
    EXPECT_TRUE(rowFace->actionInterface()->actionNames().contains("Remove from Up Next"));
    rowFace->actionInterface()->doAction("Remove from Up Next");
    EXPECT_EQ(int(p.app.player().queue().size()), queued - 1);
}

// Tab walks the window in reading order to the footer's play button, which shows the keyboard's mark, and
// Return presses it.
TEST(KeyboardWindow, TabReachesTheFooterAndReturnPressesIt) {
    Program p;
    p.settle();
    // A minute-long song, paused: the play button has something to play.
    Song longSong;
    longSong.url = FileUrl::fromPath(fixturePath("long.ogg"));
    longSong.title = QStringLiteral("Long");
    longSong.duration = 60;
    p.app.player().play({longSong});
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, 30000));
    p.app.player().toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.app.player().isPlaying(); }, 30000));

    // Round the whole window from the page back to it: the footer follows the page, and the menu bar and
    // the header come round before the page again.
    QQuickItem* start = p.window->activeFocusItem();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(within(start, p.item("quickplayView"))) << start->objectName().toStdString();
    QStringList visited;
    for (int i = 0; i < 100; ++i) {
        p.key(Qt::Key_Tab);
        QQuickItem* focus = p.window->activeFocusItem();
        ASSERT_NE(focus, nullptr);
        visited.append(focus->objectName());
        if (focus == start) break;
    }
    ASSERT_EQ(p.window->activeFocusItem(), start) << visited.join(", ").toStdString();
    const auto at = [&](const QString& name) { return visited.indexOf(name); };
    for (const char* name :
         {"pocketPlayerButton", "upNext", "playPause", "slider", "menu File", "header settings"})
        EXPECT_GE(at(QLatin1String(name)), 0) << name << ": " << visited.join(", ").toStdString();
    EXPECT_LT(at("upNext"), at("playPause"));
    EXPECT_LT(at("playPause"), at("menu File"));
    EXPECT_LT(at("menu File"), at("header quickplay"));

    QQuickItem* play = nullptr;
    for (int i = 0; i < 100 && !play; ++i) {
        p.key(Qt::Key_Tab);
        if (p.window->activeFocusItem()->objectName() == QLatin1String("playPause"))
            play = p.window->activeFocusItem();
    }
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->property("visualFocus").toBool());
    QQuickItem* mark = findItem(play, [](QQuickItem* item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("FocusMark"));
    });
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());

    QSignalSpy clicked(play, SIGNAL(clicked()));
    p.key(Qt::Key_Return);
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, 30000));
    // Shift+Tab goes back the same way.
    p.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(p.window->activeFocusItem()->objectName(), QStringLiteral("previous"));
}

// F10 opens the menu bar's first menu; Left and Right move along the bar.
TEST(KeyboardWindow, F10OpensTheMenuBar) {
    Program p;
    p.settle();
    DropMenu* menus = DropMenu::of(&p.app.engine());
    ASSERT_NE(menus, nullptr);
    QObject* strip = p.item("menu File") ? p.item("menu File")->parentItem() : nullptr;
    ASSERT_NE(strip, nullptr);
    p.key(Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
    QObject* commandMenus = nullptr;
    for (QObject* child : strip->children())
        if (child->metaObject()->indexOfProperty("openMenu") >= 0) commandMenus = child;
    ASSERT_NE(commandMenus, nullptr);
    EXPECT_EQ(commandMenus->property("openMenu").toString(), QStringLiteral("File"));
    p.key(Qt::Key_Right);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return commandMenus->property("openMenu").toString() != "File"; }, 30000));
    const QString second = commandMenus->property("openMenu").toString();
    EXPECT_TRUE(menus->isOpen());
    p.key(Qt::Key_Left);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return commandMenus->property("openMenu").toString() == "File"; }, 30000))
        << second.toStdString();
    p.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menus->isOpen(); }, 30000));
}

// The Menu key opens the menu of the album under the grid's cursor.
TEST(KeyboardWindow, TheMenuKeyOpensAnAlbumCellsMenu) {
    Program p;
    p.settle();
    p.showAlbumGrid();
    p.key(Qt::Key_Right);
    DropMenu* menus = DropMenu::of(&p.app.engine());
    ASSERT_NE(menus, nullptr);
    EXPECT_FALSE(menus->isOpen());
    p.key(Qt::Key_Menu);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000))
        << (p.window->activeFocusItem() ? p.window->activeFocusItem()->metaObject()->className() : "none");
    p.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menus->isOpen(); }, 30000));
    // Shift+F10 does the same.
    p.key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
}

// Every menu the keyboard opens starts with its first row lit, so Return acts at once: Add Music… by its
// shortcut, the menu bar by F10 and by stepping along it, an album's menu by the Menu key and Shift+F10.
// The same menu opened by a click lights nothing.
TEST(KeyboardWindow, AMenuOpenedByTheKeyboardLightsItsFirstRow) {
    Program p;
    p.settle();
    DropMenu* menus = DropMenu::of(&p.app.engine());
    ASSERT_NE(menus, nullptr);
    const auto lit = [&]() -> std::optional<int> {
        if (!menus->open() || menus->open()->levels().empty()) return -1;
        return menus->open()->levels().back()->lit();
    };
    const auto closeIt = [&] {
        p.key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menus->isOpen(); }, 30000));
    };

    p.key(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
    ASSERT_EQ(menus->open()->levels()[0]->rows(), 2); // songs…, a folder…
    EXPECT_EQ(lit(), 0);
    closeIt();

    p.key(Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
    EXPECT_EQ(lit(), 0);
    MenuController* first = menus->open();
    p.key(Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus->open() && menus->open() != first; }, 30000));
    EXPECT_EQ(lit(), 0);
    closeIt();

    // A click on a menu of the bar.
    QQuickItem* file = p.item("menu File");
    ASSERT_NE(file, nullptr);
    QTest::mouseClick(p.window, Qt::LeftButton, {},
                      file->mapToScene(QPointF(4, file->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
    EXPECT_EQ(lit(), std::nullopt);
    closeIt();

    p.showAlbumGrid();
    p.key(Qt::Key_Right);
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        p.key(modifiers == Qt::NoModifier ? Qt::Key_Menu : Qt::Key_F10, modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
        EXPECT_EQ(lit(), 0);
        closeIt();
    }
}

// The Menu key and Shift+F10 on any button of an open album open the album's menu, the one its "More"
// button opens.
TEST(KeyboardWindow, TheMenuKeyOnAnOpenAlbumsButtonsOpensItsMenu) {
    Program p;
    p.settle();
    p.showAlbumGrid();
    p.key(Qt::Key_Right);
    QQuickItem* buttons = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (buttons = p.item("albumButtons")) != nullptr; }, 30000));
    QList<QQuickItem*> stops;
    for (QQuickItem* child : buttons->childItems())
        if (child->activeFocusOnTab()) stops.append(child);
    ASSERT_GE(stops.size(), 2);
    DropMenu* menus = DropMenu::of(&p.app.engine());
    ASSERT_NE(menus, nullptr);
    const auto rows = [&] {
        QStringList titles;
        const MenuLevel* level = menus->open() ? menus->open()->levels().front() : nullptr;
        for (int i = 0; level && i < level->rows(); ++i)
            titles.append(level->item(i).title);
        return titles;
    };
    const auto closeIt = [&] {
        p.key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menus->isOpen(); }, 30000));
    };
    // What "More" opens, pressed.
    stops.last()->forceActiveFocus(Qt::TabFocusReason);
    p.key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
    const QStringList albumMenu = rows();
    ASSERT_FALSE(albumMenu.isEmpty());
    closeIt();

    struct Case {
        const char* what;
        int button; // -1: the last, "More"
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Menu on Play", 0, Qt::Key_Menu, Qt::NoModifier},
        {"Shift+F10 on Play", 0, Qt::Key_F10, Qt::ShiftModifier},
        {"Menu on More", -1, Qt::Key_Menu, Qt::NoModifier},
        {"Shift+F10 on More", -1, Qt::Key_F10, Qt::ShiftModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QQuickItem* button = c.button < 0 ? stops.last() : stops.at(c.button);
        button->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasActiveFocus());
        p.key(c.key, c.modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
        EXPECT_EQ(rows(), albumMenu);
        closeIt();
    }
}

// Up Next opens from its footer button by the keyboard; Down walks its rows and Delete takes one out.
TEST(KeyboardWindow, DeleteTakesARowOutOfUpNext) {
    Program p;
    p.settle();
    const QList<Song> songs = p.app.library().albums().first().songs;
    ASSERT_GE(songs.size(), 3);
    // A queue that is not playing: the short sample songs would move the playing row meanwhile (a pause
    // does not stop an end already on its way on a slow machine).
    p.app.player().setQueue(songs);
    p.app.player().setIndex(0);
    const int before = int(p.app.player().queue().size());

    QQuickItem* upNext = p.item("upNext");
    ASSERT_NE(upNext, nullptr);
    for (int i = 0; i < 80 && p.window->activeFocusItem() != upNext; ++i)
        p.key(Qt::Key_Tab);
    ASSERT_EQ(p.window->activeFocusItem(), upNext);
    p.key(Qt::Key_Return);
    QQuickItem* list = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (list = p.item("queueList")) && list->hasActiveFocus(); }, 30000));
    // The first Down puts the cursor on a row; the playing row is not taken out, so the cursor moves off it.
    p.key(Qt::Key_Down);
    ASSERT_GE(list->property("cursor").toInt(), 0);
    if (list->property("cursor").toInt() == p.app.player().index())
        p.key(list->property("cursor").toInt() < before - 1 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_NE(list->property("cursor").toInt(), p.app.player().index());
    const QString next = p.app.player().queue().at(list->property("cursor").toInt()).url.path();
    p.key(Qt::Key_Delete);
    ASSERT_EQ(int(p.app.player().queue().size()), before - 1);
    for (const Song& song : p.app.player().queue())
        EXPECT_NE(song.url.path(), next);
    // The Menu key opens the row's menu; Escape closes it and leaves the panel open; its "remove from up
    // next", chosen by the keys, takes the row out.
    DropMenu* menus = DropMenu::of(&p.app.engine());
    p.key(Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
    p.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menus->isOpen(); }, 30000));
    ASSERT_TRUE(list->isVisible() && list->hasActiveFocus());
    if (list->property("cursor").toInt() == p.app.player().index()) p.key(Qt::Key_Down);
    ASSERT_NE(list->property("cursor").toInt(), p.app.player().index());
    const QString third = p.app.player().queue().at(list->property("cursor").toInt()).url.path();
    p.key(Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
    p.key(Qt::Key_Down);
    ASSERT_TRUE(menus->isOpen()) << "the menu stays open for its keys";
    p.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return int(p.app.player().queue().size()) == before - 2; }, 30000));
    for (const Song& song : p.app.player().queue())
        EXPECT_NE(song.url.path(), third);
    EXPECT_TRUE(list->isVisible()) << "the panel stays open";
}

namespace {
// The focus events the bridge is handed, by the object they name, while it is active.
struct FocusEvents {
    static inline QList<QPointer<QObject>> seen;
    QAccessible::UpdateHandler previous = nullptr;
    FocusEvents() {
        seen.clear();
        EXPECT_TRUE(offerAccessibilityBus());
        // As a screen reader starts: the bridge is told of the bus and connects.
        EXPECT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 30000));
        previous = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Focus) seen.append(event->object());
        });
    }
    ~FocusEvents() { QAccessible::installUpdateHandler(previous); }
    FocusEvents(const FocusEvents&) = delete;
    FocusEvents& operator=(const FocusEvents&) = delete;
};
} // namespace

// In every list and grid with a keyboard cursor, each move of the cursor tells a screen reader that the
// focus went to the element under it, and that element reads as the focused one. Each list is reached as a
// user reaches it; the artist page's most played songs are reached by Tab.
TEST(KeyboardWindow, EachCursorMoveIsAFocusEventOnTheElementUnderIt) {
    // The reader listens from the start, as the bridge does.
    FocusEvents events;
    Program p;
    p.settle();
    const Album album = p.app.library().albums().first();
    ASSERT_NO_FATAL_FAILURE(p.playThreeSongsOf(album));

    const auto collection = [&](Nav::CollectionTamsk section) {
        p.app.app().go(Nav::Page::collection);
        p.app.app().setCollectionTamskAnimated(section);
        p.settle();
        QTest::qWait(300);
    };
    // The named view that holds the focus (a list view hands it on to its current row), or none.
    const auto focusIn = [&](const char* name) {
        QQuickItem* focus = p.window->activeFocusItem();
        while (focus && focus->objectName() != QLatin1String(name))
            focus = focus->parentItem();
        return focus;
    };
    const auto tabTo = [&](const char* name, Qt::Key key) {
        for (int i = 0; i < 80; ++i) {
            QQuickItem* focus = p.window->activeFocusItem();
            if (focusIn(name)) break;
            p.key(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            if (!QTest::qWaitFor([&] { return p.window->activeFocusItem() != focus; }, 1000)) break;
        }
    };
    struct Case {
        const char* list;
        std::function<void()> reach;
        Qt::Key key;
    };
    const QList<Case> cases = {
        {"quickplayView",
         [&] {
             p.app.app().go(Nav::Page::quickplay);
             p.settle();
         },
         Qt::Key_Right},
        {"albumGrid", [&] { collection(Nav::CollectionTamsk::albums); }, Qt::Key_Right},
        {"songListView", [&] { collection(Nav::CollectionTamsk::songs); }, Qt::Key_Down},
        {"artistColumn", [&] { collection(Nav::CollectionTamsk::artists); }, Qt::Key_Down},
        // "All artists" shows the wall, the next stop of Tab.
        {"artistWall",
         [&] {
             p.key(Qt::Key_Home);
             QTest::qWait(300);
             tabTo("artistWall", Qt::Key_Tab);
         },
         Qt::Key_Right},
        {"mostPlayedRows",
         [&] {
             p.app.app().showArtist(album.artist);
             p.settle();
             QTest::qWait(300);
             tabTo("mostPlayedRows", Qt::Key_Tab);
         },
         Qt::Key_Down},
        {"queueList",
         [&] {
             // From the first song, so that the cursor has rows to go down to.
             p.app.player().setIndex(0);
             QMetaObject::invokeMethod(p.item("upNext"), "clicked");
             QTest::qWait(300);
         },
         Qt::Key_Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        c.reach();
        QQuickItem* list = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (list = focusIn(c.list)) != nullptr; }, 30000))
            << (p.window->activeFocusItem() ? p.window->activeFocusItem()->objectName().toStdString()
                                            : "none");
        QObject* before = nullptr;
        for (int move = 0; move < 2; ++move) {
            FocusEvents::seen.clear();
            p.key(c.key);
            // With a reader about, the bridge hands keys on once the reader's session has seen them.
            EXPECT_TRUE(QTest::qWaitFor([] { return !FocusEvents::seen.isEmpty(); }, 30000))
                << "move " << move;
            QTest::qWait(50);
            QList<AccessibleElement*> cursors;
            for (QQuickItem* item : [&] {
                     QList<QQuickItem*> all;
                     collectItems(list, all);
                     return all;
                 }())
                if (auto* element = qobject_cast<AccessibleElement*>(item);
                    element && element->isVisible() && element->cursor())
                    cursors.append(element);
            ASSERT_EQ(cursors.size(), 1) << "move " << move;
            AccessibleElement* now = cursors.first();
            EXPECT_NE(now, before) << "move " << move;
            ASSERT_EQ(FocusEvents::seen.size(), 1) << "move " << move << [&] {
                std::string all;
                for (const QPointer<QObject>& o : FocusEvents::seen) {
                    QAccessibleInterface* face = o ? QAccessible::queryAccessibleInterface(o) : nullptr;
                    all += " " + (face ? face->text(QAccessible::Name).toStdString() : std::string("gone")) +
                           ";";
                }
                return all;
            }();
            EXPECT_EQ(FocusEvents::seen.first(), now) << "move " << move;
            EXPECT_TRUE(QAccessible::queryAccessibleInterface(now)->state().focused) << "move " << move;
            before = now;
        }
    }
}

// Every tile of the window's grids (Quickplay's two halves, the album grid, the artist wall) is one element
// for a screen reader: nothing inside it, one "Press", and each of its hover actions once under its label.
TEST(KeyboardWindow, EveryTileIsOneElementWithItsHoverActionsOnce) {
    Program p;
    p.settle();
    QObject* page = p.quickplay();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->property("empty").toBool(); }, 30000));
    // A Smart DJ artist, so that its half has an artist tile.
    p.app.app().toggleSmartDJ(p.app.library().albums().first().artist);

    const auto check = [&](const char* where, int atLeast) {
        SCOPED_TRACE(where);
        QList<QQuickItem*> all;
        collectItems(p.window->contentItem(), all);
        int tiles = 0;
        for (QQuickItem* item : all) {
            auto* element = qobject_cast<AccessibleElement*>(item);
            if (!element || !element->isVisible() || element->actionList().isEmpty()) continue;
            const QString kind = QString::fromLatin1(element->metaObject()->className());
            const bool tile =
                kind.startsWith(QLatin1String("Tile_")) || kind.startsWith(QLatin1String("SmartDJTile"));
            if (!tile) continue;
            ++tiles;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(element);
            ASSERT_NE(face, nullptr);
            const QString name = face->text(QAccessible::Name);
            EXPECT_FALSE(name.isEmpty());
            EXPECT_EQ(face->childCount(), 0) << name.toStdString();
            const QStringList names = face->actionInterface()->actionNames();
            EXPECT_EQ(names.count(QAccessibleActionInterface::pressAction()), 1) << name.toStdString();
            for (const HoverAction* action : element->actionList())
                EXPECT_EQ(names.count(action->label()), 1)
                    << name.toStdString() << ": " << action->label().toStdString() << " in "
                    << names.join(", ").toStdString();
            QStringList once = names;
            EXPECT_EQ(once.removeDuplicates(), 0) << name.toStdString();
        }
        EXPECT_GE(tiles, atLeast);
    };
    check("quickplay front", 2);
    p.key(Qt::Key_Down);
    QTest::qWait(600);
    check("quickplay other half", 1);
    p.showAlbumGrid();
    check("album grid", 2);
    p.app.app().setCollectionTamskAnimated(Nav::CollectionTamsk::artists);
    p.settle();
    QTest::qWait(300);
    check("artist wall", 2);
}

// The artist page's most played songs are reached by Tab; the arrows walk them, Return plays the shown list
// from the row under the cursor and the Menu key opens that row's menu.
TEST(KeyboardWindow, TheMostPlayedSongsTakeTabArrowsReturnAndTheMenuKey) {
    Program p;
    p.settle();
    const Album album = p.app.library().albums().first();
    ASSERT_NO_FATAL_FAILURE(p.playThreeSongsOf(album));
    // The plays counted, the page then shows them all.
    QTest::qWait(500);
    p.app.app().showArtist(album.artist);
    p.settle();
    QTest::qWait(300);

    QQuickItem* rows = p.item("mostPlayedRows");
    ASSERT_NE(rows, nullptr);
    for (int i = 0; i < 80 && !rows->hasActiveFocus(); ++i)
        p.key(Qt::Key_Tab);
    ASSERT_TRUE(rows->hasActiveFocus());
    p.key(Qt::Key_End);
    p.key(Qt::Key_Up);
    // The songs played so far, the last ones maybe also played on by themselves; a row by its place.
    QObject* songs = rows->parentItem()->property("songs").value<QObject*>();
    ASSERT_NE(songs, nullptr);
    const int count = songs->property("count").toInt();
    ASSERT_GE(count, 3);
    const int second = count - 2;
    AccessibleElement* under = CursorMenuKey::cursorElement(p.window->activeFocusItem());
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->property("index").toInt(), second);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(under)->state().focused);

    DropMenu* menus = DropMenu::of(&p.app.engine());
    p.key(Qt::Key_Menu);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
    p.key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menus->isOpen(); }, 30000));
    // Return plays the list from the row under the cursor. Where it starts is read as the list is handed
    // over: on a busy machine the one-second song may run on to the next before the key returns.
    QList<int> startedAt;
    const QMetaObject::Connection watch = QObject::connect(&p.app.player(), &Player::queueReset,
                                                           [&] { startedAt.append(p.app.player().index()); });
    p.key(Qt::Key_Return);
    QObject::disconnect(watch);
    EXPECT_EQ(int(p.app.player().queue().size()), count) << songs->property("count").toInt();
    EXPECT_EQ(startedAt, QList<int>{second});
}

namespace {
// The element of the window's tree that `item` is read as, by Qt's interfaces.
QAccessibleInterface* faceOf(QQuickItem* item) {
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

// Every element of the window's tree that is read as showing, by name.
QList<QAccessibleInterface*> showing(QQuickWindow* window, const QString& name) {
    QList<QAccessibleInterface*> out;
    for (QAccessibleInterface* iface : accessibleTree(window))
        if (iface->text(QAccessible::Name) == name && !iface->state().invisible) out.append(iface);
    return out;
}

// Tabs (forward) until `which` holds the keyboard focus; the item, or none when a round of the window
// never reaches it.
QQuickItem* tabUntil(SampleProgram& p, const std::function<bool(QQuickItem*)>& which, int most = 120) {
    for (int i = 0; i < most; ++i) {
        QTest::keyClick(p.window, Qt::Key_Tab);
        QQuickItem* focus = p.window->activeFocusItem();
        if (focus && which(focus)) return focus;
    }
    return nullptr;
}
} // namespace

// The artist column's key table for menus: on an artist's row the Menu key and Shift+F10 open that
// artist's menu, named after it; "All artists" has none, and the keys open nothing there.
TEST(KeyboardWindow, TheMenuKeysOpenAnArtistRowsMenu) {
    Program p;
    p.settle();
    p.app.app().go(Nav::Page::collection);
    p.app.app().setCollectionTamskAnimated(Nav::CollectionTamsk::artists);
    p.settle();
    QTest::qWait(300);
    QQuickItem* column = p.item("artistColumn");
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return column->hasActiveFocus(); }, 30000));
    DropMenu* menus = DropMenu::of(&p.app.engine());
    ASSERT_NE(menus, nullptr);
    const QString first = p.app.library().artists().first().name;

    struct Case {
        const char* what;
        bool artist;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    const QList<Case> cases = {
        {"Menu on an artist", true, Qt::Key_Menu, Qt::NoModifier, true},
        {"Shift+F10 on an artist", true, Qt::Key_F10, Qt::ShiftModifier, true},
        {"Menu on All artists", false, Qt::Key_Menu, Qt::NoModifier, false},
        {"Shift+F10 on All artists", false, Qt::Key_F10, Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.key(Qt::Key_Home);
        if (c.artist) p.key(Qt::Key_Down);
        QTest::qWait(300);
        ASSERT_EQ(p.app.app().selectedArtist().value_or(QString()), c.artist ? first : QString());
        ASSERT_TRUE(column->hasActiveFocus());
        p.key(c.key, c.modifiers);
        if (!c.opens) {
            QTest::qWait(300);
            EXPECT_FALSE(menus->isOpen());
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
        // A reader hears the panel as the artist's menu.
        QTest::qWait(300);
        EXPECT_FALSE(showing(p.window, first).isEmpty());
        bool named = false;
        for (QAccessibleInterface* iface : accessibleTree(p.window))
            if (iface->role() == QAccessible::PopupMenu) {
                EXPECT_EQ(iface->text(QAccessible::Name), first);
                named = true;
            }
        EXPECT_TRUE(named);
        p.key(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menus->isOpen(); }, 30000));
    }
}

// Tab reaches what a pointer reaches on Mixview (the ring tiles, which re-centre the map on Return, and
// "exit mixview"), the artist page's similar artists, and the cover on Now Playing, its first stop.
TEST(KeyboardWindow, TabReachesMixviewsTilesAndExitTheSimilarArtistsAndTheCover) {
    Program p;
    p.settle();
    const QString artist = p.app.library().artists().first().name;

    // Now Playing: the cover is the first stop, with the keyboard's mark; Like comes after the artist.
    p.app.player().play(p.app.library().albums().first().songs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, 30000));
    p.app.player().toggle();
    p.app.app().go(Nav::Page::nowPlaying);
    // The page has come in with its cover, which on a busy machine enters well after the page itself.
    QQuickItem* page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            page = p.item("nowPlayingView");
            const QQuickItem* shown = page ? namedItem(page, "cover") : nullptr;
            return shown && shown->isVisible() && shown->opacity() == 1;
        },
        30000));
    p.settle();
    // The page's place holds the keys, nothing on it yet.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return p.window->activeFocusItem() && within(page, p.window->activeFocusItem()); }, 30000))
        << (p.window->activeFocusItem() ? p.window->activeFocusItem()->metaObject()->className() : "none")
        << " " <<
        [&] {
            QString chain;
            for (QQuickItem* up = p.window->activeFocusItem(); up; up = up->parentItem())
                chain += QString::fromLatin1(up->metaObject()->className()) + "/" + up->objectName() + " < ";
            return chain.toStdString();
        }();
    p.key(Qt::Key_Tab);
    QQuickItem* cover = p.window->activeFocusItem();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->objectName(), QStringLiteral("cover"));
    EXPECT_TRUE(cover->property("visualFocus").toBool());
    // The artist's link comes between them.
    p.key(Qt::Key_Tab);
    ASSERT_NE(p.window->activeFocusItem(), nullptr);
    EXPECT_EQ(p.window->activeFocusItem()->objectName(), QStringLiteral("artistLinkElement"));
    p.key(Qt::Key_Tab);
    ASSERT_NE(p.window->activeFocusItem(), nullptr);
    EXPECT_TRUE(QString::fromLatin1(p.window->activeFocusItem()->metaObject()->className())
                    .startsWith(QLatin1String("LikeButton")))
        << p.window->activeFocusItem()->metaObject()->className();
    p.app.app().go(Nav::Page::quickplay);
    p.settle();

    // Mixview: a ring tile holds the keys with the keyboard's mark, Return re-centres on it.
    p.app.app().openMixview(QStringLiteral("artist"), artist);
    QQuickItem* mix = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (mix = p.item("mixviewView")) != nullptr; }, 30000));
    const auto ringTile = [](QQuickItem* item) {
        return item->objectName().startsWith(QLatin1String("mixTile:")) &&
               !item->property("centre").toBool() &&
               item->property("kind").toString() != QLatin1String("smartDJ");
    };
    // Its ring has come in.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QQuickItem* tile = findItem(mix, ringTile);
            return tile && tile->isVisible() && tile->opacity() == 1;
        },
        30000));
    QQuickItem* ring = tabUntil(p, ringTile);
    ASSERT_NE(ring, nullptr);
    QQuickItem* mark = findItem(ring, [](QQuickItem* item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("FocusMark"));
    });
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_TRUE(faceOf(ring)->state().focused);
    // The Menu key opens the tile's menu; Escape closes it and leaves the tile with the keys.
    DropMenu* menus = DropMenu::of(&p.app.engine());
    ASSERT_NE(menus, nullptr);
    p.key(Qt::Key_Menu);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
    p.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menus->isOpen(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.window->activeFocusItem() == ring; }, 30000));
    const QString seed = p.app.app().property("mixviewValue").toString();
    p.key(Qt::Key_Return);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return p.app.app().property("mixviewValue").toString() != seed; }, 30000));
    EXPECT_EQ(int(p.app.app().mixTrail().size()), 1);
    QTest::qWait(800);
    QQuickItem* exit = tabUntil(p, [](QQuickItem* item) { return item->objectName() == "exitMixview"; });
    ASSERT_NE(exit, nullptr);
    p.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.app.app().mixview().has_value(); }, 30000));

    // The similar artists of an artist page: each tile a stop, marked as the cursor; Return opens it.
    QString related;
    for (const Artist& a : p.app.library().artists()) {
        p.app.app().showArtist(a.name);
        p.settle();
        QTest::qWait(600);
        QQuickItem* row = p.item("similarArtists");
        if (row && row->isVisible() && row->property("count").toInt() > 0) {
            related = a.name;
            break;
        }
    }
    ASSERT_FALSE(related.isEmpty()) << "no artist of the sample library has similar artists";
    QQuickItem* similar = p.item("similarArtists");
    QQuickItem* tile =
        tabUntil(p, [&](QQuickItem* item) { return item != similar && within(item, similar); });
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->property("cursor").toBool());
    EXPECT_TRUE(faceOf(tile)->state().focused);
    const QString name = tile->property("title").toString();
    p.key(Qt::Key_Return);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return p.app.app().selectedArtist().value_or(QString()) == name; }, 30000))
        << name.toStdString();
}

namespace {
// Qt Quick's controls (scroll bars, popups) take their place among the accessible elements only while
// accessibility is active, as it is once the bridge has found a screen reader's bus: these tests offer one,
// and so run with the other reader tests, in a process of their own.
struct ReaderOn {
    ReaderOn() {
        EXPECT_TRUE(offerAccessibilityBus());
        EXPECT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 30000));
    }
};
} // namespace

// What a screen reader is told matches what is on show: the artist page's compact bar, not yet there, is
// not read (one "Play All", the hero's); Quickplay's half pushed back is the size it is drawn at; settings
// rows scrolled out of view are not showing; the scroll bar reads how far it is scrolled and offers each
// action once; "clear pins" and "clear history" read as disabled while they are.
TEST(KeyboardWindow, ScreenReadersHearWhatIsShownAsItIsShown) {
    ReaderOn reader;
    Program p;
    p.settle();
    QObject* page = p.quickplay();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->property("empty").toBool(); }, 30000));
    const QRect screen(p.window->mapToGlobal(QPoint(0, 0)), p.window->size());

    // The cover of the half pushed back: half as wide as the page, inside the window.
    QQuickItem* back = p.item(page->property("front").toInt() == 0 ? "smartDJHalf" : "collectionHalf");
    ASSERT_NE(back, nullptr);
    QAccessibleInterface* cover = nullptr;
    for (QAccessibleInterface* iface : accessibleUnder(p.window, back))
        if (iface->text(QAccessible::Name).startsWith(QLatin1String("Show "))) cover = iface;
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->state().invisible);
    const QRect drawn = cover->rect();
    EXPECT_TRUE(screen.contains(drawn))
        << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    EXPECT_NEAR(drawn.width(), back->width() / 2, 0.06 * back->width());

    // The artist page at its top: the bar is one group, not showing, with nothing inside.
    p.app.app().showArtist(p.app.library().artists().first().name);
    p.settle();
    QTest::qWait(600);
    QQuickItem* bar = p.item("artistBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(showing(p.window, "Play All").size(), 1);
    for (QAccessibleInterface* iface : accessibleUnder(p.window, bar))
        ADD_FAILURE() << "inside the bar: " << iface->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(faceOf(bar)->state().invisible);

    // The Quickplay settings, in a window too short for all of them.
    p.window->resize(1040, 560);
    p.app.app().go(Nav::Page::settings);
    p.settle();
    QQuickItem* scroll = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (scroll = p.item("sectionScroll")) != nullptr; }, 30000));
    QObject* controller = nullptr;
    for (QQuickItem* up = scroll; up && !controller; up = up->parentItem())
        if (QObject* c = up->property("page").value<QObject*>(); c && c->inherits("SettingsController"))
            controller = c;
    ASSERT_NE(controller, nullptr);
    // The Quickplay section.
    controller->setProperty("section", 3);
    QTest::qWait(800);
    ASSERT_GT(scroll->property("contentHeight").toDouble(), scroll->height()) << "the rows fit";
    const QRect view = faceOf(scroll)
                           ? faceOf(scroll)->rect()
                           : QRect(p.window->mapToGlobal(scroll->mapToScene(QPointF(0, 0)).toPoint()),
                                   scroll->size().toSize());
    const auto rowsRead = [&](const char* where) {
        SCOPED_TRACE(where);
        int outside = 0, shown = 0;
        for (QAccessibleInterface* iface : accessibleUnder(p.window, scroll)) {
            if (iface->role() == QAccessible::ScrollBar) continue;
            const QRect r = iface->rect();
            if (r.isEmpty() || iface->state().invisible) {
                ++outside;
                continue;
            }
            ++shown;
            EXPECT_TRUE(r.intersects(view))
                << "read as showing out of view: " << iface->text(QAccessible::Name).toStdString() << " at "
                << r.y();
        }
        EXPECT_GT(outside, 0);
        EXPECT_GT(shown, 0);
    };
    rowsRead("at the top");

    // Its scroll bar: how far, from 0 to 100, each action once; Increase scrolls.
    QAccessibleInterface* scrollBar = nullptr;
    const auto findBar = [&] {
        for (QAccessibleInterface* iface : accessibleUnder(p.window, scroll))
            if (iface->role() == QAccessible::ScrollBar) scrollBar = iface;
        return scrollBar != nullptr;
    };
    EXPECT_TRUE(QTest::qWaitFor(findBar, 3000));
    ASSERT_NE(scrollBar, nullptr);
    ASSERT_NE(scrollBar->actionInterface(), nullptr);
    EXPECT_EQ(scrollBar->actionInterface()->actionNames(),
              QStringList({QAccessibleActionInterface::increaseAction(),
                           QAccessibleActionInterface::decreaseAction()}));
    ASSERT_NE(scrollBar->valueInterface(), nullptr);
    EXPECT_DOUBLE_EQ(scrollBar->valueInterface()->minimumValue().toDouble(), 0);
    EXPECT_DOUBLE_EQ(scrollBar->valueInterface()->maximumValue().toDouble(), 100);
    EXPECT_DOUBLE_EQ(scrollBar->valueInterface()->currentValue().toDouble(), 0);
    scrollBar->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->property("contentY").toDouble() > 0; }, 30000));
    EXPECT_GT(scrollBar->valueInterface()->currentValue().toDouble(), 0);
    scrollBar->valueInterface()->setCurrentValue(100);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::abs(scroll->property("contentY").toDouble() + scroll->height() -
                            scroll->property("contentHeight").toDouble()) < 2;
        },
        30000));
    EXPECT_NEAR(scrollBar->valueInterface()->currentValue().toDouble(), 100, 1);
    QTest::qWait(300);
    rowsRead("at the end");

    // Nothing pinned and nothing played: both pills read disabled, with nothing to press.
    for (const char* name : {"clear pins", "clear history"}) {
        SCOPED_TRACE(name);
        QAccessibleInterface* pill = byName(p.window, QLatin1String(name));
        ASSERT_NE(pill, nullptr);
        EXPECT_TRUE(pill->state().disabled);
        EXPECT_TRUE(!pill->actionInterface() || pill->actionInterface()->actionNames().isEmpty());
    }
    p.app.app().togglePin(QStringLiteral("artist:") + p.app.library().artists().first().name);
    QTest::qWait(100);
    QAccessibleInterface* pins = byName(p.window, QStringLiteral("clear pins"));
    ASSERT_NE(pins, nullptr);
    EXPECT_FALSE(pins->state().disabled);
    EXPECT_TRUE(pins->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

// Coming back to Quickplay's half in front by the keyboard (Shift+Tab from outside the page, past the cover
// of the half behind), with its cursor on a tile, tells a reader that the focus is on that tile, after the
// page: the reader does not stop at the page's name. So for a tile of the front half and for the tile that
// adds a Smart DJ artist, which is a focus event of its own as the cursor reaches it.
TEST(KeyboardWindow, TabBackIntoQuickplayIsAFocusEventOnTheCursorsTile) {
    // The reader listens from the start, as the bridge does.
    FocusEvents events;
    Program p;
    p.settle();
    QObject* page = p.quickplay();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->property("empty").toBool(); }, 30000));
    QQuickItem* view = p.item("quickplayView");
    ASSERT_TRUE(view->hasActiveFocus());
    const auto cursor = [&] { return page->property("cursor").toString(); };

    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "the add tile" : "a tile of the front half");
        QQuickItem* element = nullptr;
        if (!adding) {
            p.key(Qt::Key_Right);
            QQuickItem* tile = p.item("quickTile:" + cursor());
            ASSERT_NE(tile, nullptr);
            element = namedItem(tile, "tileArt");
        } else {
            // The Smart DJ half brought forward; the cursor walks to its last tile.
            const int front = page->property("front").toInt();
            p.key(Qt::Key_Down);
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->property("front").toInt() != front; }, 30000));
            element = p.item("addSmartDJElement");
            ASSERT_NE(element, nullptr);
            FocusEvents::seen.clear();
            for (int i = 0; i < 8 && cursor() != QLatin1String("dj:add"); ++i)
                p.key(Qt::Key_Right);
            ASSERT_EQ(cursor(), QStringLiteral("dj:add"));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !FocusEvents::seen.isEmpty() && FocusEvents::seen.last() == element; }, 30000));
            EXPECT_TRUE(QAccessible::queryAccessibleInterface(element)->state().focused);
        }
        ASSERT_NE(element, nullptr);

        // Tab reaches the cover of the half behind, the page's last stop, and then leaves the page.
        p.key(Qt::Key_Tab);
        QQuickItem* cover = p.window->activeFocusItem();
        ASSERT_EQ(cover->objectName(), QStringLiteral("depthCover"));
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(element)->state().focused);
        FocusEvents::seen.clear();
        p.key(Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->hasActiveFocus(); }, 30000));
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(element)->state().focused);
        // Where Tab went is told once the focus has settled, which on a busy machine can take longer than
        // any fixed wait: the way back is counted only from there.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !FocusEvents::seen.isEmpty() && FocusEvents::seen.last() != element; }, 30000));
        // Back past the cover into the half in front.
        p.key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.window->activeFocusItem() == cover; }, 30000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !FocusEvents::seen.isEmpty() && FocusEvents::seen.last() == cover; }, 30000));
        FocusEvents::seen.clear();
        p.key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view->hasActiveFocus() && !cover->hasActiveFocus(); }, 30000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !FocusEvents::seen.isEmpty() && FocusEvents::seen.last() == element; }, 30000))
            << FocusEvents::seen.size();
        // The page's half the focus passed through on the way is not told as well.
        EXPECT_FALSE(QTest::qWaitFor([&] { return FocusEvents::seen.size() > 1; }, 1000))
            << FocusEvents::seen.size();
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(element)->state().focused);
    }
}

// The Smart DJ artists on the settings page are stops of Tab: focused, one shows the keyboard's mark and its
// buttons, and Return opens the menu of its actions, whose row takes the artist off the Smart DJ list.
TEST(KeyboardWindow, SettingsArtistSlotsAreTabStopsWhoseMenuActs) {
    Program p;
    const QString name = p.app.library().artists().first().name;
    if (!p.app.app().hasSmartDJ(name)) p.app.app().toggleSmartDJ(name);
    p.app.app().go(Nav::Page::settings);
    p.settle();
    // The quickplay section, by the section list's keys.
    for (int i = 0; i < 3; ++i)
        p.key(Qt::Key_Down);
    // Its rows are loaded after the section changes: Tab before they are there walks the other stops only.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return findItem(p.window->contentItem(), [](QQuickItem* item) {
                       return item->isVisible() && item->objectName().startsWith(QLatin1String("smartDJ-"));
                   }) != nullptr;
        },
        30000));
    QQuickItem* slot = nullptr;
    for (int i = 0; i < 40 && !slot; ++i) {
        p.key(Qt::Key_Tab);
        QQuickItem* focus = p.window->activeFocusItem();
        if (focus && focus->objectName().startsWith(QLatin1String("smartDJ-"))) slot = focus;
    }
    ASSERT_NE(slot, nullptr);
    QQuickItem* mark = namedItem(slot, "focusMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    const QString artist = slot->property("name").toString();
    DropMenu* menus = DropMenu::of(&p.app.engine());
    ASSERT_NE(menus, nullptr);
    p.key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, 30000));
    const MenuLevel* level = menus->open()->levels().back();
    ASSERT_TRUE(level->lit().has_value());
    EXPECT_EQ(level->item(*level->lit()).title, ("remove " + artist + " from smart dj").toLower());
    p.key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.app.app().hasSmartDJ(artist); }, 30000));
}

// A model tile of the no-player page and a model card of the player settings are each one element: the
// button, named as it is read, without its picture and captions as elements of their own; pressing the
// tile picks its model, and the chosen card reads as selected.
TEST(KeyboardWindow, EachModelTileAndCardIsOneElement) {
    Program p;
    p.settle();
    p.app.app().go(Nav::Page::playerSummary);
    p.settle();
    QQuickItem* tile = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (tile = p.item("lineup-hd")) != nullptr; }, 30000));
    QAccessibleInterface* face = faceOf(tile);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->childCount(), 0);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Preview with a ivra hd"));
    EXPECT_EQ(face->role(), QAccessible::Button);
    for (QAccessibleInterface* iface : accessibleUnder(p.window, tile))
        ADD_FAILURE() << "inside the tile: " << iface->text(QAccessible::Name).toStdString();
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.app.app().samplePlayer(); }, 30000));

    p.app.app().go(Nav::Page::playerSettings);
    p.settle();
    // Its player section, with the model cards.
    QQuickItem* rows = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (rows = p.item("rows")) != nullptr; }, 30000));
    QObject* settingsPage = nullptr;
    for (QQuickItem* up = rows; up && !settingsPage; up = up->parentItem())
        if (QObject* c = up->property("page").value<QObject*>(); c && c->inherits("PlayerSettingsPage"))
            settingsPage = c;
    ASSERT_NE(settingsPage, nullptr);
    settingsPage->setProperty("section", 3);
    for (const char* name : {"model_hd", "model_flash"}) {
        SCOPED_TRACE(name);
        QQuickItem* card = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (card = p.item(QLatin1String(name))) != nullptr; }, 30000))
            << int(p.app.app().page());
        QAccessibleInterface* cardFace = faceOf(card);
        ASSERT_NE(cardFace, nullptr);
        EXPECT_EQ(cardFace->childCount(), 0);
        EXPECT_EQ(cardFace->state().selected, QLatin1String(name) == QLatin1String("model_hd"));
        for (QAccessibleInterface* iface : accessibleUnder(p.window, card))
            ADD_FAILURE() << "inside the card: " << iface->text(QAccessible::Name).toStdString();
    }
}

// Each popup is read as one dialog named after what it holds, with the view inside it and no second dialog
// or pane around the same thing: the Up Next panel and the question before a playlist is deleted.
TEST(KeyboardWindow, EachPopupIsOneNamedDialog) {
    ReaderOn reader;
    Program p;
    p.settle();
    const auto dialogs = [&] {
        QList<QAccessibleInterface*> out;
        for (QAccessibleInterface* iface : accessibleTree(p.window))
            if ((iface->role() == QAccessible::Dialog || iface->role() == QAccessible::Pane) &&
                !iface->state().invisible && iface->object() && iface->object()->inherits("QQuickPopupItem"))
                out.append(iface);
        return out;
    };
    const auto oneDialog = [&](const QString& name) {
        int named = 0;
        for (QAccessibleInterface* iface : accessibleTree(p.window)) {
            const bool frame = iface->role() == QAccessible::Dialog || iface->role() == QAccessible::Pane;
            if (frame && !iface->state().invisible && iface->text(QAccessible::Name) == name) ++named;
            if (iface->role() == QAccessible::Dialog && !iface->state().invisible) {
                EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << "a dialog without a name";
            }
        }
        EXPECT_EQ(named, 1) << name.toStdString();
        const QList<QAccessibleInterface*> shown = dialogs();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first()->role(), QAccessible::Dialog);
        EXPECT_GT(shown.first()->childCount(), 0);
    };

    p.app.player().setQueue(p.app.library().albums().first().songs);
    p.app.player().setIndex(0);
    QMetaObject::invokeMethod(p.item("upNext"), "clicked");
    QQuickItem* list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = p.item("queueList")) && list->isVisible(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs().isEmpty(); }, 30000));
    QTest::qWait(300);
    {
        SCOPED_TRACE("Up Next");
        oneDialog(QStringLiteral("Up Next"));
    }
    p.key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs().isEmpty(); }, 30000));

    p.app.app().go(Nav::Page::collection);
    p.app.app().setCollectionTamskAnimated(Nav::CollectionTamsk::playlists);
    p.settle();
    QQuickItem* browser = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (browser = p.item("playlistBrowser")) != nullptr; }, 30000));
    QObject* confirm = browser->findChild<QObject*>(QStringLiteral("deletePlaylistDialog"));
    ASSERT_NE(confirm, nullptr);
    confirm->setProperty("title", QStringLiteral("Delete Mix?"));
    QMetaObject::invokeMethod(confirm, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs().isEmpty(); }, 30000));
    QTest::qWait(300);
    {
        SCOPED_TRACE("delete");
        oneDialog(QStringLiteral("Delete Mix?"));
    }
    QMetaObject::invokeMethod(confirm, "close");
}

// Opened from the keyboard (Now Playing's "Mini Player", the Window menu), the small window comes to the
// front with the keyboard in it, whether it is new or was open behind the main window: a keyboard user goes
// on in it without the desktop's window switch. (The test display has no window manager to do it for us.)
TEST(KeyboardWindow, TheSmallWindowOpensWithTheKeyboardInIt) {
    Program p;
    p.settle();
    for (const char* round : {"a new small window", "one open behind the main window"}) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(QTest::qWaitForWindowActive(p.window, 30000));
        ASSERT_TRUE(p.app.showMiniWindow());
        QQuickWindow* mini = p.app.miniWindow();
        ASSERT_NE(mini, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(mini, 10000));
        p.window->requestActivate();
    }
}

// The mini window's buttons are pressed by Return and by Space, as every other button of the program, each
// once; the key goes no further (Space is also the window's play and pause, and a key that presses the way
// back to the full window reaches that window as it comes to the front).
TEST(KeyboardWindow, ReturnAndSpacePressEachButtonOfTheMiniWindowAndNothingElse) {
    Program p;
    p.settle();
    Player& player = p.app.player();
    player.setRepeatAll(true);
    player.play(p.app.library().songs());
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 30000));
    const Nav::Page page = p.app.app().page();

    struct Case {
        const char* button;
        // The play state the press leaves: playing, unless the button is play and pause.
        bool playing;
    };
    const Case cases[] = {
        {"miniFullWindow", true}, {"previous", true},  {"playPause", false},
        {"next", true},           {"miniClose", true},
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.button) + (key == Qt::Key_Return ? " by Return" : " by Space"));
            if (!player.isPlaying()) player.toggle();
            ASSERT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, 30000));
            QQuickWindow* mini = shownMiniWindow(p.app, Shown::active);
            ASSERT_NE(mini, nullptr);
            QQuickItem* button = namedItem(mini->contentItem(), QLatin1String(c.button));
            ASSERT_NE(button, nullptr);
            button->forceActiveFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasActiveFocus());
            QSignalSpy clicked(button, SIGNAL(clicked()));
            QTest::keyClick(mini, key);
            // Whatever the key set going (the play state, a window coming to the front) has happened.
            QTest::qWait(400);
            EXPECT_EQ(clicked.count(), 1);
            EXPECT_EQ(player.isPlaying(), c.playing);
            EXPECT_EQ(p.app.app().page(), page);
            EXPECT_EQ(mini->isVisible(), std::string(c.button) != "miniClose");
        }
    }
}
