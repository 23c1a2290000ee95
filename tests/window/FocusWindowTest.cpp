// Where the keyboard focus goes and what a screen reader is told of it, in the whole program's window
// driven by keys alone: the focus stays with what the user chose while the pages redraw.
#include "kit/DropMenu.h"
#include "kit/MenuController.h"
#include "kit/MenuLevel.h"
#include "kit/SettledFocus.h"
#include "playback/Player.h"
#include "pocketplayer/IvraCatalog.h"
#include "shell/AppModel.h"
#include "shell/TamskApp.h"
#include "support/SampleProgram.h"
#include "support/ScreenReader.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Shown as drawn: the item and every item above it visible and enabled.
bool usable(const QQuickItem* item) {
    for (; item; item = item->parentItem())
        if (!item->isVisible() || !item->isEnabled()) return false;
    return true;
}

// A reader listening: the focus events the bridge is handed, by the object they name, in order.
struct Reader {
    static inline QList<QPointer<QObject>> focus;
    // Where each focused element was as its event came.
    static inline QList<QRect> where;
    // And its name then.
    static inline QStringList named;
    QAccessible::UpdateHandler previous = nullptr;
    Reader() {
        EXPECT_TRUE(offerAccessibilityBus());
        EXPECT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 30000));
        clear();
        previous = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() != QAccessible::Focus) return;
            focus.append(event->object());
            QAccessibleInterface* face = event->accessibleInterface();
            where.append(face ? face->rect() : QRect());
            named.append(face ? face->text(QAccessible::Name) : QString());
        });
    }
    ~Reader() { QAccessible::installUpdateHandler(previous); }
    static void clear() {
        focus.clear();
        where.clear();
        named.clear();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    static QAccessibleInterface* last() {
        return focus.isEmpty() || !focus.last() ? nullptr
                                                : QAccessible::queryAccessibleInterface(focus.last());
    }
};

// Runs a function on a signal known by name alone (a Qt Quick item's own), in the turn it is sent, after
// what was connected to it before.
class OnSignal : public QObject {
    Q_OBJECT
public:
    OnSignal(QObject* sender, const char* signal, std::function<void()> run) : m_run(std::move(run)) {
        connect(sender, signal, this, SLOT(fire()));
    }
private slots:
    void fire() { m_run(); }

private:
    std::function<void()> m_run;
};

struct Program : SampleProgram {
    Program() : SampleProgram(Window::active) {}
    QQuickItem* item(const QString& name) const { return namedItem(window->contentItem(), name); }
    QQuickItem* focus() const { return window->activeFocusItem(); }
    QString focusName() const { return focus() ? focus()->objectName() : QStringLiteral("(none)"); }
    // Presses Tab and waits for the focus to move; the item that has it after.
    QQuickItem* tab(Qt::Key key = Qt::Key_Tab) {
        QQuickItem* before = focus();
        QTest::keyClick(window, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return focus() != before; }, soonMs)) << focusName().toStdString();
        return focus();
    }
};

// Now Playing over an album that plays round and round (its songs last a second each).
struct NowPlaying : Program {
    QQuickItem* page = nullptr;
    QObject* controller = nullptr;
    NowPlaying() {
        app.player().setRepeatAll(true);
        app.player().play(app.library().albums().first().songs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.player().isPlaying(); }, soonMs));
        app.app().go(Nav::Page::nowPlaying);
        EXPECT_TRUE(QTest::qWaitFor([&] { return (page = item("nowPlayingView")) != nullptr; }, soonMs));
        if (page) controller = page->property("controller").value<QObject*>();
        EXPECT_TRUE(QTest::qWaitFor([&] { return within(focus(), page) || within(page, focus()); }, soonMs));
    }
    bool controlsShown() const { return controller->property("controlsShown").toBool(); }
    // Puts the focus on the window's menu named `name`, over the page, and waits out the quiet spell that
    // hides the controls; the menu, or none where either fails.
    QQuickItem* quietOnMenu(const QString& name) {
        QQuickItem* menu = item(name);
        if (!menu) return nullptr;
        menu->forceActiveFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([&] { return !controlsShown(); }, soonMs) ? menu : nullptr;
    }
    // Tabs until the focus is on the page's control named `name`.
    QQuickItem* tabTo(const QString& name, int most = 40) {
        for (int i = 0; i < most; ++i)
            if (QQuickItem* now = tab(); now && now->objectName() == name && within(now, page)) return now;
        return nullptr;
    }
};
} // namespace

// Tab on Now Playing shows the controls and walks every one of them in reading order, the song block
// first; each is a button or slider a reader can work; the focus never rests on a hidden control, and a
// song change or a quiet spell leaves it with the control the user chose.
TEST(FocusWindow, NowPlayingKeepsTheFocusOnTheChosenControl) {
    NowPlaying p;
    ASSERT_NE(p.controller, nullptr);

    // A whole round of Tab from the page, the controls hidden before it begins.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.controlsShown(); }, soonMs));
    QStringList walked;
    QQuickItem* first = nullptr;
    for (int i = 0; i < 60; ++i) {
        QQuickItem* now = p.tab();
        ASSERT_NE(now, nullptr);
        if (now == first) break;
        if (!first) first = now;
        EXPECT_TRUE(usable(now)) << "focus on a hidden control: " << now->objectName().toStdString();
        walked.append(now->objectName());
        if (!within(now, p.page)) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(now);
        ASSERT_NE(face, nullptr) << now->objectName().toStdString();
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << now->objectName().toStdString();
        ASSERT_NE(face->actionInterface(), nullptr) << now->objectName().toStdString();
        EXPECT_FALSE(face->actionInterface()->actionNames().isEmpty()) << now->objectName().toStdString();
    }
    const QStringList expected = {"cover",   "artistLinkElement", "like",     "backButton", "upNext",
                                  "repeat",  "shuffle",           "previous", "playPause",  "next",
                                  "mixview", "miniPlayer",        "volume"};
    for (const QString& name : expected)
        EXPECT_TRUE(walked.contains(name))
            << name.toStdString() << " not in " << walked.join(", ").toStdString();
    for (int i = 1; i < expected.size(); ++i)
        EXPECT_LT(walked.indexOf(expected[i - 1]), walked.indexOf(expected[i]))
            << walked.join(", ").toStdString();
    EXPECT_TRUE(p.controlsShown());

    // On Like, the song changes: the new song's Like has the focus, with the keyboard's mark, and a reader
    // meets one Like, not the leaving one beside it.
    QQuickItem* like = p.tabTo(QStringLiteral("like"));
    ASSERT_NE(like, nullptr);
    const QPointer<QQuickItem> old(like);
    p.app.player().next(false);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return p.focus() && p.focus() != old.data() && p.focusName() == "like"; }, soonMs))
        << p.focusName().toStdString();
    EXPECT_TRUE(p.focus()->property("visualFocus").toBool());
    // Every Like of the page in the reader's tree, shown or not: the line on its way out is not there.
    const auto likes = [&] {
        int n = 0;
        for (QAccessibleInterface* face : accessibleTree(p.window)) {
            auto* item = qobject_cast<QQuickItem*>(face->object());
            if (item && within(item, p.page) && item->objectName() == QLatin1String("like")) ++n;
        }
        return n;
    };
    // While the old line is still on its way out.
    if (old) {
        EXPECT_EQ(likes(), 1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !old; }, soonMs));
    EXPECT_EQ(likes(), 1);

    // On Shuffle, the controls hide: the focus stays on Shuffle and a reader hears nothing, neither as they
    // fade nor after a key that works it (which shows them again); the next Tab shows them and goes on from
    // Shuffle.
    Reader reader;
    QQuickItem* shuffle = p.tabTo(QStringLiteral("shuffle"));
    ASSERT_NE(shuffle, nullptr);
    const bool shuffling = p.app.player().shuffle();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "after Space" : "after Tab");
        Reader::clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.controlsShown(); }, soonMs));
        QTest::qWait(1000); // the fade, and a while after
        EXPECT_EQ(p.focus(), shuffle) << p.focusName().toStdString();
        EXPECT_TRUE(Reader::named.isEmpty()) << Reader::named.join(", ").toStdString();
        if (round) break;
        // Hidden, the control still takes its key, and the key shows the controls.
        QTest::keyClick(p.window, Qt::Key_Space);
        EXPECT_TRUE(p.controlsShown());
        EXPECT_NE(p.app.player().shuffle(), shuffling);
        EXPECT_EQ(p.focus(), shuffle) << p.focusName().toStdString();
    }
    QQuickItem* after = p.tab();
    EXPECT_TRUE(p.controlsShown());
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->objectName(), QStringLiteral("previous"));
}

// Up Next opened on Now Playing by the keyboard is within its reach: its songs take the keys and Tab walks on
// to "save as playlist"; the focus stays where it was put (a list hands it on to its current row, which is
// no Tab stop of its own, and that is no fall of the focus to be mended).
TEST(FocusWindow, UpNextOnNowPlayingIsReachedByTab) {
    NowPlaying p;
    ASSERT_NE(p.controller, nullptr);
    ASSERT_NE(p.tabTo(QStringLiteral("upNext")), nullptr);
    QTest::keyClick(p.window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.controller->property("showQueue").toBool(); }, soonMs));
    QQuickItem* list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = p.item(QStringLiteral("queueList"))) && usable(list); },
                                soonMs));
    QTest::qWait(500);
    // The list takes the keys as the panel opens, or Tab brings them there.
    QStringList walked{within(p.focus(), list) ? QStringLiteral("queueList") : p.focusName()};
    for (int i = 0; i < 30 && !walked.contains(QStringLiteral("saveQueue")); ++i) {
        QQuickItem* now = p.tab();
        ASSERT_NE(now, nullptr);
        // The list's row has the focus for the list.
        walked.append(within(now, list) ? QStringLiteral("queueList") : now->objectName());
        QTest::qWait(100);
        ASSERT_EQ(p.focus(), now) << "the focus went back from " << walked.last().toStdString();
    }
    EXPECT_TRUE(walked.contains(QStringLiteral("queueList"))) << walked.join(", ").toStdString();
    EXPECT_TRUE(walked.contains(QStringLiteral("saveQueue"))) << walked.join(", ").toStdString();
}

// Up Next shows where the keys act from the moment its list takes them: the cursor stands on the playing
// row, marked deeper than the playing row's own shade; the mark goes with the keys.
TEST(FocusWindow, UpNextMarksItsCursorRowAsItTakesTheKeys) {
    NowPlaying p;
    ASSERT_NE(p.controller, nullptr);
    ASSERT_NE(p.tabTo(QStringLiteral("upNext")), nullptr);
    QTest::keyClick(p.window, Qt::Key_Return);
    QQuickItem* list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = p.item(QStringLiteral("queueList"))) && usable(list); },
                                soonMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return within(p.focus(), list); }, soonMs))
        << p.focusName().toStdString();
    EXPECT_EQ(list->property("cursor").toInt(), p.app.player().index());
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                              Q_ARG(int, p.app.player().index()));
    ASSERT_NE(row, nullptr);
    QQuickItem* shade = namedItem(row, QStringLiteral("shade"));
    ASSERT_NE(shade, nullptr);
    const auto shadeIs = [&](double opacity) {
        return QTest::qWaitFor([&] { return qAbs(shade->opacity() - opacity) < 0.001; }, soonMs);
    };
    EXPECT_TRUE(shadeIs(0.13)) << shade->opacity();
    // Tab takes the keys on to the panel's button: the row keeps only its playing shade.
    p.tab();
    ASSERT_FALSE(within(p.focus(), list));
    EXPECT_TRUE(shadeIs(0.08)) << shade->opacity();
}

// Tab into Now Playing from the window's own controls around it (the menus and window buttons over the page)
// shows the hidden controls before the focus moves, as Tab inside the page does: Shift+Tab from the first
// menu reaches the volume, the page's last stop, not the song block before the hidden bar.
TEST(FocusWindow, TabFromTheWindowsMenusIntoNowPlayingWakesItsControls) {
    NowPlaying p;
    ASSERT_NE(p.controller, nullptr);
    QQuickItem* menu = p.quietOnMenu(QStringLiteral("menu File"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(p.focus(), menu);
    QQuickItem* now = p.tab(Qt::Key_Backtab);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->objectName(), QStringLiteral("volume"));
    EXPECT_TRUE(p.controlsShown());
    EXPECT_TRUE(usable(now));
}

// From the moment Now Playing opens, Tab and Shift+Tab reach only its own stops and the window's menus and
// buttons over it: not the controls of the pages it covers, which fade out under it meanwhile.
TEST(FocusWindow, NowPlayingJustOpenedKeepsTabToItsOwnStops) {
    Program p;
    p.app.app().go(Nav::Page::nowPlaying);
    QQuickItem* page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (page = p.item("nowPlayingView")) != nullptr; }, soonMs));
    QStringList strays;
    for (Qt::Key key : {Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Tab, Qt::Key_Tab}) {
        QQuickItem* now = p.tab(key);
        if (now && !within(now, page) && !within(now, p.item("titleBand")))
            strays << QString::fromLatin1(now->metaObject()->className()) + " " + now->objectName();
    }
    EXPECT_TRUE(strays.isEmpty()) << strays.join(", ").toStdString();
}

// A key pressed while the focus is on the window's menus over Now Playing is a sign of the user like any
// other: it shows the controls that a quiet spell hid.
TEST(FocusWindow, AKeyOnTheWindowsMenusOverNowPlayingShowsItsControls) {
    NowPlaying p;
    ASSERT_NE(p.controller, nullptr);
    QQuickItem* menu = p.quietOnMenu(QStringLiteral("menu Go"));
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(p.window, Qt::Key_Shift);
    EXPECT_TRUE(p.controlsShown());
    EXPECT_EQ(p.focus(), menu) << p.focusName().toStdString();
}

// The menu bar's buttons are the same buttons, with the same names, whatever the player does: a change of
// what the menus hold (Play turning to Pause, a song liked) leaves the keyboard focus on the button that had
// it, and tells a reader nothing of the buttons.
TEST(FocusWindow, TheMenuBarStaysAsThePlayerChanges) {
    Reader reader;
    // Put in place before the program's own filter of focus events, which hands everything on to it.
    static QStringList renamed;
    static QAccessible::UpdateHandler heard = nullptr;
    heard = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::NameChanged && event->object() &&
            event->object()->objectName().startsWith(QLatin1String("menu ")))
            renamed.append(event->object()->objectName());
        heard(event);
    });
    Program p;
    QPointer<QQuickItem> playback = p.item(QStringLiteral("menu Playback"));
    ASSERT_NE(playback, nullptr);
    playback->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_EQ(p.focus(), playback.data());
    renamed.clear();
    p.app.player().play(p.app.library().albums().first().songs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, soonMs));
    p.app.player().toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.app.player().isPlaying(); }, soonMs));
    p.app.player().toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, soonMs));
    p.app.player().next(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.player().index() == 1; }, soonMs));
    QTest::qWait(300);
    EXPECT_TRUE(renamed.isEmpty()) << renamed.join(", ").toStdString();
    ASSERT_FALSE(playback.isNull());
    EXPECT_EQ(p.focus(), playback.data()) << p.focusName().toStdString();
    EXPECT_EQ(p.item(QStringLiteral("menu Playback")), playback.data());
}

// Every row a menu lights, by the keys or the pointer, is a focus event on that row; while the menu is open
// its lit row is the one element a reader finds focused, not also the album that opened it. Closed, the
// focus is back on the album.
TEST(FocusWindow, EachLitMenuRowIsTheOneFocusedElement) {
    Reader reader;
    Program p;
    DropMenu* menus = DropMenu::of(&p.app.engine());
    ASSERT_NE(menus, nullptr);
    p.app.app().go(Nav::Page::collection);
    p.app.app().setCollectionTamskAnimated(Nav::CollectionTamsk::albums);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.item("albumGrid") && within(p.focus(), p.item("albumGrid")); },
                                soonMs))
        << p.focusName().toStdString();
    Reader::focus.clear();
    QTest::keyClick(p.window, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reader::last() != nullptr; }, soonMs));
    QPointer<QObject> album = Reader::focus.last();

    const auto litTitle = [&] {
        const MenuLevel* level = menus->open() ? menus->open()->levels().back() : nullptr;
        return level && level->lit() ? level->item(*level->lit()).title : QString();
    };
    // The elements read as focused: rows, tiles and buttons; the views around the keyboard's focus (the
    // page, the grid) say they hold it as Qt's items all do.
    const auto focused = [&] {
        QList<QAccessibleInterface*> out;
        for (QAccessibleInterface* face : accessibleTree(p.window))
            if (face->childCount() == 0 && face->state().focused && !face->state().invisible)
                out.append(face);
        return out;
    };
    const auto heard = [&](const char* where) {
        SCOPED_TRACE(where);
        QString wanted;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                wanted = litTitle();
                QAccessibleInterface* face = Reader::last();
                return !wanted.isEmpty() && face && face->role() == QAccessible::MenuItem &&
                       face->text(QAccessible::Name) == wanted;
            },
            soonMs))
            << "lit " << wanted.toStdString() << ", heard "
            << (Reader::last() ? Reader::last()->text(QAccessible::Name).toStdString() : "nothing");
        const QList<QAccessibleInterface*> now = focused();
        ASSERT_EQ(now.size(), 1) << [&] {
            std::string names;
            for (QAccessibleInterface* face : now)
                names += face->text(QAccessible::Name).toStdString() + " (" +
                         (face->object() ? face->object()->metaObject()->className() : "?") + " " +
                         (face->object() ? face->object()->objectName().toStdString() : "") + "); ";
            return names;
        }();
        EXPECT_EQ(now.first()->text(QAccessible::Name), wanted);
    };

    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool fromAlbum;
    };
    const Case cases[] = {
        {"Menu key", Qt::Key_Menu, Qt::NoModifier, true},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, true},
        {"F10", Qt::Key_F10, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reader::focus.clear();
        QTest::keyClick(p.window, c.key, c.modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, soonMs));
        heard("opened");
        QTest::keyClick(p.window, Qt::Key_Down);
        heard("down");
        QTest::keyClick(p.window, Qt::Key_Down);
        heard("down again");
        Reader::focus.clear();
        QTest::keyClick(p.window, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menus->isOpen(); }, soonMs));
        if (!c.fromAlbum) continue;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Reader::focus.isEmpty() && Reader::focus.last() == album; },
                                    soonMs));
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(album)->state().focused);
    }
}

// The artist page by Tab in a window of the least height: the album sort is a stop that Return steps on,
// and every stop (the similar artists' tiles far down the page) is scrolled into view as it takes the focus.
TEST(FocusWindow, TheArtistPageShowsEachStopOfTab) {
    Program p;
    p.window->resize(1040, 700);
    QString related;
    for (const Artist& a : p.app.library().artists()) {
        p.app.app().showArtist(a.name);
        QQuickItem* row = nullptr;
        if (QTest::qWaitFor(
                [&] { return (row = p.item("similarArtists")) && row->property("count").toInt() > 0; },
                3000)) {
            related = a.name;
            break;
        }
    }
    ASSERT_FALSE(related.isEmpty()) << "no artist of the sample library has similar artists";
    QQuickItem* scroll = p.item("artistScroll");
    ASSERT_NE(scroll, nullptr);
    const QRectF view(scroll->mapToScene(QPointF(0, 0)), scroll->size());
    // Down the page, what fits in the view shows whole, and what does not (a list longer than the window)
    // covers it.
    const auto shown = [&](QQuickItem* item) {
        const double top = item->mapToScene(QPointF(0, 0)).y(), bottom = top + item->height();
        return item->height() <= view.height() ? top >= view.top() - 0.5 && bottom <= view.bottom() + 0.5
                                               : top <= view.top() + 0.5 && bottom >= view.bottom() - 0.5;
    };

    QStringList walked;
    bool sorted = false, similar = false;
    for (int i = 0; i < 80 && !similar; ++i) {
        QQuickItem* now = p.tab();
        if (!now || !within(now, scroll)) continue;
        walked.append(now->objectName());
        // The album grid takes the keyboard whole and marks its cursor's album: that album shows.
        QQuickItem* part = now;
        if (QQuickItem* grid = p.item("artistAlbumGrid"); grid && within(now, grid)) {
            const QObject* model = grid->property("model").value<QObject*>();
            const QString id = model ? model->property("selection").toString() : QString();
            QQuickItem* cell = findItem(grid, [&](QQuickItem* item) {
                return !id.isEmpty() && item->property("albumId").toString() == id;
            });
            EXPECT_NE(cell, nullptr) << "no cell of the cursor's album " << id.toStdString();
            if (cell) part = cell;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown(part); }, soonMs))
            << part->metaObject()->className() << " " << part->objectName().toStdString() << " at "
            << part->mapToScene(QPointF(0, 0)).y() << ", " << part->height() << " high in " << view.top()
            << "–" << view.bottom();
        if (now->objectName() == QLatin1String("sortButton") && !sorted) {
            sorted = true;
            QObject* section = nullptr;
            for (QQuickItem* up = now; up && !section; up = up->parentItem())
                if (QObject* s = up->property("section").value<QObject*>(); s && s->inherits("ArtistSection"))
                    section = s;
            ASSERT_NE(section, nullptr);
            const QString before = section->property("albumSortLabel").toString();
            QTest::keyClick(p.window, Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return section->property("albumSortLabel").toString() != before; }, soonMs));
        }
        similar = within(now, p.item("similarArtists"));
    }
    EXPECT_TRUE(sorted) << walked.join(", ").toStdString();
    EXPECT_TRUE(similar) << walked.join(", ").toStdString();
}

// Every page that scrolls, by Tab, in a window of the least height and in a common one: each stop inside a
// pane that scrolls comes into view whole with its focus mark as it takes the focus (My Player's model
// tiles, a settings section's last field), not below the footer.
TEST(FocusWindow, EveryScrollingPageShowsEachStopOfTab) {
    Program p;
    QQuickItem* area = p.item("pageArea");
    ASSERT_NE(area, nullptr);
    // The keyboard's mark lies this far outside a control's edge.
    constexpr double mark = 3;
    // Each pane that scrolls around `item` shows it, or, where it is higher than the pane, covers the pane.
    const auto hidden = [&](QQuickItem* item) -> QString {
        const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable") || !up->clip()) continue;
            const QRectF pane = up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
            const bool shown =
                at.height() + 2 * mark <= pane.height()
                    ? at.top() - mark >= pane.top() - 0.5 && at.bottom() + mark <= pane.bottom() + 0.5
                    : at.top() <= pane.top() + 0.5 && at.bottom() >= pane.bottom() - 0.5;
            if (!shown)
                return QStringLiteral("%1 at %2–%3 in %4 %5–%6")
                    .arg(item->objectName())
                    .arg(at.top())
                    .arg(at.bottom())
                    .arg(up->objectName())
                    .arg(pane.top())
                    .arg(pane.bottom());
        }
        return {};
    };
    // Tab from the page's first stop on until the focus leaves the page; the stops inside it, in order.
    const auto walk = [&] {
        QStringList walked;
        bool inside = false;
        for (int i = 0; i < 60; ++i) {
            QQuickItem* now = p.tab();
            if (!now) break;
            if (!within(now, area)) {
                if (inside) break;
                continue;
            }
            inside = true;
            walked.append(now->objectName());
            QString why;
            EXPECT_TRUE(QTest::qWaitFor([&] { return (why = hidden(now)).isEmpty(); }, 2000))
                << why.toStdString() << " after " << walked.join(", ").toStdString();
        }
        EXPECT_FALSE(walked.isEmpty());
        return walked;
    };

    // Goes to `page` and waits until it is in place with the focus.
    const auto show = [&](Nav::Page page) {
        p.app.app().go(page);
        const QString slot = QStringLiteral("page-%1").arg(int(page));
        return QTest::qWaitFor(
            [&] {
                QQuickItem* shown = p.item(slot);
                return shown && !area->property("busy").toBool() && within(p.focus(), shown);
            },
            soonMs);
    };
    struct Case {
        const char* what;
        QSize size;
        Nav::Page page;
        bool sample;   // a player picked to preview with
        bool sections; // walk each section of the page's form
    };
    const Case cases[] = {
        {"My Player, none picked", {1040, 700}, Nav::Page::playerSummary, false, false},
        {"My Player, none picked", {1280, 800}, Nav::Page::playerSummary, false, false},
        {"My Player, a sample", {1040, 700}, Nav::Page::playerSummary, true, false},
        {"the player's settings", {1040, 700}, Nav::Page::playerSettings, true, true},
        {"settings", {1040, 700}, Nav::Page::settings, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.size.width()) + "x" +
                     std::to_string(c.size.height()));
        p.window->resize(c.size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.window->size() == c.size; }, soonMs));
        p.app.app().setSamplePlayer(c.sample);
        ASSERT_TRUE(show(c.page)) << p.focusName().toStdString();
        if (!c.sections) {
            walk();
            ASSERT_TRUE(show(Nav::Page::quickplay));
            continue;
        }
        QQuickItem* list = p.item("sectionList");
        ASSERT_NE(list, nullptr);
        auto* page = list->parentItem()->property("page").value<QObject*>();
        ASSERT_NE(page, nullptr);
        const int count = page->property("sections").toList().size();
        for (int s = 0; s < count; ++s) {
            SCOPED_TRACE("section " + std::to_string(s));
            page->setProperty("section", s);
            list->forceActiveFocus(Qt::TabFocusReason);
            walk();
        }
        ASSERT_TRUE(show(Nav::Page::quickplay));
    }
}

namespace {
// The items under `root` that show `text`.
QList<QQuickItem*> itemsWithText(QQuickItem* root, const QString& text) {
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->isVisible() && child->property("text").toString() == text) found.append(child);
        found += itemsWithText(child, text);
    }
    return found;
}

// The warnings a run prints, as they are printed.
QStringList printed;
QtMessageHandler before = nullptr;
void keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg) printed.append(text);
    if (before) before(type, context, text);
}
} // namespace

// A start and a few songs played with a reader listening print none of the warnings that used to come every
// time: a Smart DJ tile's missing wash, a value change told of a row without a value.
TEST(FocusWindow, NormalUsePrintsNoWarnings) {
    printed.clear();
    before = qInstallMessageHandler(keep);
    {
        Reader reader;
        Program p;
        // The last two songs of every album on a second disc: each album's list then has disc headings.
        QDirIterator songFiles(p.home.folder("Music"), {"03.mp3", "04.mp3"}, QDir::Files,
                               QDirIterator::Subdirectories);
        while (songFiles.hasNext()) {
            QFile song(songFiles.next());
            song.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            ASSERT_EQ(
                QProcess::execute(VELTO_BUILD_DIR "/velto-tagtool", {song.fileName(), "DISCNUMBER=2/2"}), 0);
            song.open(QIODevice::ReadWrite);
            song.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime);
        }
        p.app.library().scan();
        const auto secondDiscs = [&] {
            const auto all = p.app.library().songs();
            return std::count_if(all.begin(), all.end(), [](const Song& s) { return s.disc == 2; });
        };
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !p.app.library().scanning() && secondDiscs() == 24; }, 30000));
        p.app.app().toggleSmartDJ(p.app.library().artists().first().name);
        p.app.player().setRepeatAll(true);
        int changes = 0;
        QObject::connect(&p.app.player(), &Player::indexChanged, [&] { ++changes; });
        p.app.player().play(p.app.library().albums().first().songs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, soonMs));
        // Up Next open, then the songs list shown, each while three songs change.
        const auto songsChange = [&] {
            const int from = changes;
            EXPECT_TRUE(QTest::qWaitFor([&] { return changes >= from + 3; }, soonMs));
        };
        QMetaObject::invokeMethod(p.item("upNext"), "clicked");
        songsChange();
        QTest::keyClick(p.window, Qt::Key_Escape);
        p.app.app().go(Nav::Page::collection);
        p.app.app().setCollectionTamskAnimated(Nav::CollectionTamsk::songs);
        songsChange();
        // The albums section, an album open with its songs under their disc headings, then the next one.
        p.app.app().setCollectionTamskAnimated(Nav::CollectionTamsk::albums);
        QQuickItem* songs = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (songs = p.item("albumSongList")) != nullptr; }, soonMs));
        const auto headed = [&] { return !itemsWithText(songs, "disc 2").isEmpty(); };
        EXPECT_TRUE(QTest::qWaitFor(headed, soonMs));
        QTest::keyClick(p.window, Qt::Key_Right);
        QTest::qWait(300);
        EXPECT_TRUE(QTest::qWaitFor(headed, soonMs));
    }
    qInstallMessageHandler(before);
    for (const QString& line : printed)
        EXPECT_FALSE(line.contains(QLatin1String("no picture")) ||
                     line.contains(QLatin1String("no ValueInterface")))
            << line.toStdString();
}

// A page change, by its shortcut, is one focus event for a reader, once the page is in place: on a named
// element of the new page (not the sliding area around it), where it then stands.
TEST(FocusWindow, APageChangeIsOneFocusEventOnANamedElementAtRest) {
    Reader reader;
    Program p;
    QQuickItem* area = p.item("pageArea");
    ASSERT_NE(area, nullptr);
    const auto settled = [&] { return !area->property("busy").toBool(); };
    ASSERT_TRUE(QTest::qWaitFor(settled, 10000));
    struct Case {
        const char* what;
        Qt::Key key;
        Nav::Page page;
    };
    const Case cases[] = {
        {"Ctrl+2", Qt::Key_2, Nav::Page::collection},
        {"Ctrl+3", Qt::Key_3, Nav::Page::playerSummary},
        {"Ctrl+Comma", Qt::Key_Comma, Nav::Page::settings},
        {"Ctrl+1", Qt::Key_1, Nav::Page::quickplay},
        {"Ctrl+0", Qt::Key_0, Nav::Page::nowPlaying},
        {"Ctrl+2 from Now Playing", Qt::Key_2, Nav::Page::collection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.page == Nav::Page::nowPlaying) {
            // Now Playing needs a song: one stands paused, so that nothing moves on meanwhile.
            p.app.player().play(p.app.library().albums().first().songs);
            ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, soonMs));
            p.app.player().toggle();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !p.app.player().isPlaying(); }, soonMs));
        }
        Reader::clear();
        // Ctrl+0 itself is pressed in the Now Playing window tests; here, with a reader's session, the key
        // does not come through, so its command runs as the key would run it.
        if (c.page == Nav::Page::nowPlaying)
            p.app.app().go(c.page);
        else
            QTest::keyClick(p.window, c.key, Qt::ControlModifier);
        // The shortcut is taken once the GUI thread is free: after a song starts, on a busy machine, late.
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.app().page() == c.page; }, 30000));
        // A first visit (My Player builds its scene) can take seconds on a busy machine: the event comes
        // once the page is in place, so it is waited for as long as the slide.
        ASSERT_TRUE(QTest::qWaitFor(settled, 30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Reader::focus.isEmpty(); }, soonMs));
        // No second one follows.
        EXPECT_FALSE(QTest::qWaitFor([&] { return Reader::focus.size() > 1; }, 1000)) << Reader::focus.size();
        ASSERT_FALSE(Reader::focus.isEmpty());
        ASSERT_TRUE(Reader::focus.first());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Reader::focus.first());
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << face->role();
        // Now Playing takes the whole window in place of the page area.
        QQuickItem* holder = c.page == Nav::Page::nowPlaying ? p.item("nowPlayingBranch") : area;
        auto* item = qobject_cast<QQuickItem*>(Reader::focus.first());
        EXPECT_TRUE(item && item != holder && within(item, holder))
            << face->text(QAccessible::Name).toStdString();
        // Where it then stands, to the pixel the layout rounds to (a page still sliding is hundreds away).
        const QRect then = Reader::where.first(), now = face->rect();
        EXPECT_TRUE(std::abs(then.left() - now.left()) <= 1 && std::abs(then.top() - now.top()) <= 1 &&
                    std::abs(then.right() - now.right()) <= 1 && std::abs(then.bottom() - now.bottom()) <= 1)
            << face->text(QAccessible::Name).toStdString() << " at " << then.x() << "," << then.y() << " "
            << then.width() << "x" << then.height() << ", now " << now.x() << "," << now.y() << " "
            << now.width() << "x" << now.height();
    }
}

namespace {
// The element a reader finds focused: of the focused elements of the window's tree, the one with no focused
// element inside it. Every one found so (one is right).
QList<QAccessibleInterface*> innermostFocused(QQuickWindow* window) {
    QList<QAccessibleInterface*> focused;
    for (QAccessibleInterface* face : accessibleTree(window))
        if (face->state().focused && !face->state().invisible) focused.append(face);
    QList<QAccessibleInterface*> out;
    for (QAccessibleInterface* face : focused) {
        auto* item = qobject_cast<QQuickItem*>(face->object());
        const bool outer = std::any_of(focused.begin(), focused.end(), [&](QAccessibleInterface* other) {
            auto* inner = qobject_cast<QQuickItem*>(other->object());
            return other != face && item && inner && within(inner, item);
        });
        if (!outer) out.append(face);
    }
    return out;
}

std::string describe(QAccessibleInterface* face) {
    if (!face) return "nothing";
    const QRect r = face->rect();
    return "'" + face->text(QAccessible::Name).toStdString() + "' role " + std::to_string(face->role()) +
           " (" + (face->object() ? face->object()->metaObject()->className() : "?") + " " +
           (face->object() ? face->object()->objectName().toStdString() : "") + ") @" +
           std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + (face->state().focused ? " focused" : "") +
           (face->state().invisible ? " invisible" : "");
}
} // namespace

// A move of the focus by the keys, within a page or from one view to another, is one focus event for a
// reader: on the element that then holds the focus (the cursor's tile or row, else the named view that took
// it, never a bare panel around it), where it stands once everything has come to rest, and that element is
// the one the reader finds focused.
TEST(FocusWindow, EachMoveOfTheFocusIsOneEventOnTheElementThatTookIt) {
    Reader reader;
    Program p;
    QQuickItem* area = p.item("pageArea");
    ASSERT_NE(area, nullptr);
    // Every view that tells a reader of its focus once it rests has come to rest (the page's slide, a
    // section's exchange, a fade): on a busy machine a slide can outlast any fixed wait.
    const auto settle = [&] {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (area->property("busy").toBool()) return false;
                QList<QQuickItem*> items{p.window->contentItem()};
                while (!items.isEmpty()) {
                    QQuickItem* item = items.takeLast();
                    if (auto* view = qobject_cast<SettledFocus*>(item); view && view->holding()) return false;
                    items.append(item->childItems());
                }
                return true;
            },
            30000));
        QTest::qWait(300);
    };
    settle();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(p.window, k, m);
    };
    const auto quickplay = [&] {
        QQuickItem* view = p.item("quickplayView");
        return view ? view->property("page").value<QObject*>() : nullptr;
    };
    const auto collection = [&](Nav::CollectionTamsk section) {
        p.app.app().go(Nav::Page::collection);
        p.app.app().setCollectionTamskAnimated(section);
        settle();
    };
    // Tabs until the focus lies in the item so named; answers whether it does.
    const auto tabInto = [&](const char* name, Qt::Key k = Qt::Key_Tab) {
        for (int i = 0; i < 80; ++i) {
            if (within(p.focus(), p.item(name))) return true;
            QQuickItem* before = p.focus();
            key(k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            if (!QTest::qWaitFor([&] { return p.focus() != before; }, 2000)) return false;
        }
        return false;
    };

    // The artist page's "More" menu, opened by the keyboard from the plain button: the button keeps the
    // keyboard focus while the menu reads the keys, so nothing but the menu's closing moves a reader back.
    DropMenu* menus = DropMenu::of(&p.app.engine());
    ASSERT_NE(menus, nullptr);
    const auto openMore = [&] {
        p.app.app().showArtist(p.app.library().artists().first().name);
        settle();
        bool onMore = false;
        for (int i = 0; i < 60 && !onMore; ++i) {
            QQuickItem* before = p.focus();
            key(Qt::Key_Tab);
            ASSERT_TRUE(QTest::qWaitFor([&] { return p.focus() != before; }, 2000));
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(p.focus());
            onMore = face && face->text(QAccessible::Name) == QLatin1String("More") &&
                     within(p.focus(), p.item("artistScroll"));
        }
        ASSERT_TRUE(onMore) << p.focusName().toStdString();
        key(Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menus->isOpen(); }, soonMs));
    };

    struct Case {
        const char* what;
        std::function<void()> reach, act;
        // The focus event comes where the element then stands; a Tab stop scrolled into view as it takes
        // the focus is told where the focus found it.
        bool atRest = true;
        // How far from its resting place it may be told (see below).
        int slack = 4;
    };
    const QList<Case> cases = {
        // No cursor yet (it comes with the first arrow): the half in front, with a mark round it.
        {"Tab into Quickplay before any arrow", [&] { ASSERT_TRUE(tabInto("header", Qt::Key_Backtab)); },
         [&] {
             key(Qt::Key_Tab);
             ASSERT_TRUE(QTest::qWaitFor([&] { return within(p.focus(), p.item("quickplayView")); }, soonMs));
             QQuickItem* front =
                 p.item(quickplay()->property("front").toInt() == 0 ? "collectionHalf" : "smartDJHalf");
             QQuickItem* ring = namedItem(front, "halfFocusRing");
             EXPECT_TRUE(ring && usable(ring));
             EXPECT_TRUE(within(p.focus(), front));
         }},
        {"Down on Quickplay with the cursor set",
         [&] {
             ASSERT_TRUE(tabInto("quickplayView"));
             key(Qt::Key_Right);
             ASSERT_FALSE(quickplay()->property("cursor").toString().isEmpty());
         },
         [&] { key(Qt::Key_Down); }},
        {"Ctrl+Alt+2 from the artists section", [&] { collection(Nav::CollectionTamsk::artists); },
         [&] { key(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier); }},
        // The section changes (as Ctrl+Alt+2 does) in the very turn the page comes to rest, before the page
        // has told a reader where its focus is: the leaving section's row is not told after all, only the
        // album after it.
        {"Ctrl+Alt+2 as the page comes to rest on the artists",
         [&] {
             collection(Nav::CollectionTamsk::artists);
             p.app.app().go(Nav::Page::quickplay);
             settle();
         },
         [&] {
             bool done = false;
             OnSignal atRest(area, SIGNAL(busyChanged()), [&] {
                 if (done || area->property("busy").toBool()) return;
                 done = true;
                 p.app.app().setCollectionTamsk(Nav::CollectionTamsk::albums, true);
             });
             p.app.app().go(Nav::Page::collection);
             ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
         }},
        // A tile under the cursor grows by its lift (4 %): told at that size, not as it starts to grow.
        {"Right within the album grid",
         [&] {
             collection(Nav::CollectionTamsk::albums);
             key(Qt::Key_Right);
             QTest::qWait(800);
             ASSERT_TRUE(within(p.focus(), p.item("albumWall")));
         },
         [&] { key(Qt::Key_Right); }, true, 1},
        // Right walks the grid's row; at its end it crosses to the songs, and that press is checked.
        {"Right from the grid's last album into its songs", [&] { collection(Nav::CollectionTamsk::albums); },
         [&] {
             for (int i = 0; i < 20 && !within(p.focus(), p.item("albumSongs")); ++i) {
                 Reader::clear();
                 key(Qt::Key_Right);
                 QTest::qWait(300);
             }
             ASSERT_TRUE(within(p.focus(), p.item("albumSongs")));
         }},
        {"Left back into the artist column",
         [&] {
             collection(Nav::CollectionTamsk::artists);
             key(Qt::Key_Down);
             QTest::qWait(800);
             key(Qt::Key_Right);
             ASSERT_TRUE(
                 QTest::qWaitFor([&] { return within(p.focus(), p.item("artistAlbumGrid")); }, soonMs));
         },
         [&] { key(Qt::Key_Left); }},
        {"Tab onto the similar artists",
         [&] {
             collection(Nav::CollectionTamsk::artists);
             bool found = false;
             for (const Artist& a : p.app.library().artists()) {
                 p.app.app().showArtist(a.name);
                 QQuickItem* row = nullptr;
                 if ((found = QTest::qWaitFor(
                          [&] {
                              return (row = p.item("similarArtists")) && row->property("count").toInt() > 0;
                          },
                          3000)))
                     break;
             }
             ASSERT_TRUE(found) << "no artist of the sample library has similar artists";
             settle();
         },
         [&] {
             // Each Tab on the way is heard once; the last, onto the first similar artist, is checked.
             for (int i = 0; i < 80 && !within(p.focus(), p.item("similarArtists")); ++i) {
                 Reader::clear();
                 QQuickItem* before = p.focus();
                 key(Qt::Key_Tab);
                 ASSERT_TRUE(QTest::qWaitFor([&] { return p.focus() != before; }, 2000));
                 QTest::qWait(200);
                 EXPECT_LE(Reader::focus.size(), 1) << [&] {
                     std::string all;
                     for (const QPointer<QObject>& o : Reader::focus)
                         all += describe(o ? QAccessible::queryAccessibleInterface(o) : nullptr) + "; ";
                     return all;
                 }();
             }
         },
         false},
        {"Escape from Mixview",
         [&] {
             p.app.app().openMixview(QStringLiteral("artist"), p.app.library().artists().first().name);
             ASSERT_TRUE(QTest::qWaitFor([&] { return within(p.focus(), p.item("mixviewView")); }, soonMs));
             QTest::qWait(1000);
         },
         [&] { key(Qt::Key_Escape); }},
        {"Escape from a button's menu",
         [&] {
             openMore();
             key(Qt::Key_Down);
         },
         [&] {
             key(Qt::Key_Escape);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !menus->isOpen(); }, soonMs));
         }},
        // Its first row (play next) is lit as it opens by the keyboard; choosing it moves no focus.
        {"Return on a row of a button's menu", openMore,
         [&] {
             key(Qt::Key_Return);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !menus->isOpen(); }, soonMs));
         }},
        {"Return on a model of My Player",
         [&] {
             p.app.app().go(Nav::Page::playerSummary);
             settle();
             ASSERT_TRUE(tabInto(("lineup-" + IvraCatalog().models().first()).toUtf8().constData()));
         },
         [&] { key(Qt::Key_Return); }},
        // Mixview over Now Playing gives the focus back to the control that opened it.
        {"Escape from Mixview over Now Playing",
         [&] {
             p.app.player().setRepeatAll(true);
             p.app.player().play(p.app.library().albums().first().songs);
             ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, soonMs));
             p.app.app().go(Nav::Page::nowPlaying);
             settle();
             ASSERT_TRUE(tabInto("mixview"));
             key(Qt::Key_Space);
             ASSERT_TRUE(QTest::qWaitFor([&] { return within(p.focus(), p.item("mixviewView")); }, soonMs));
             QTest::qWait(1000);
         },
         [&] { key(Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.reach();
        if (HasFatalFailure()) return;
        // What the way there told a reader has all come (a busy machine tells it late).
        for (int quiet = 0; quiet < 10; ++quiet) {
            Reader::clear();
            if (!QTest::qWaitFor([] { return !Reader::focus.isEmpty(); }, 700)) break;
        }
        Reader::clear();
        c.act();
        if (HasFatalFailure()) return;
        settle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Reader::focus.isEmpty(); }, soonMs));
        // Everything on the way has come to rest (a swap, a slide, a fade) and no second event follows.
        QTest::qWait(1200);
        std::string heard;
        for (int i = 0; i < Reader::focus.size(); ++i) {
            QObject* o = Reader::focus[i];
            const QRect r = Reader::where[i];
            heard += describe(o ? QAccessible::queryAccessibleInterface(o) : nullptr) + " (then '" +
                     Reader::named[i].toStdString() + "' @" + std::to_string(r.x()) + "," +
                     std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                     std::to_string(r.height()) + "); ";
        }
        EXPECT_EQ(Reader::focus.size(), 1) << heard;
        const QList<QAccessibleInterface*> focused = innermostFocused(p.window);
        ASSERT_EQ(focused.size(), 1) << [&] {
            std::string all;
            for (QAccessibleInterface* face : focused)
                all += describe(face) + "; ";
            return all;
        }();
        ASSERT_FALSE(Reader::focus.isEmpty());
        QAccessibleInterface* face =
            Reader::focus.first() ? QAccessible::queryAccessibleInterface(Reader::focus.first()) : nullptr;
        ASSERT_NE(face, nullptr) << heard;
        EXPECT_EQ(face, focused.first()) << heard << " but focused " << describe(focused.first());
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << heard;
        EXPECT_NE(face->role(), QAccessible::Pane) << heard;
        // Where it then stands, to the few pixels a row's own cursor mark moves it as it settles (anything
        // still on its way, a slide or a swap, is tens or hundreds away).
        const QRect then = Reader::where.first(), now = face->rect();
        if (c.atRest) {
            const int d = c.slack;
            EXPECT_TRUE(std::abs(then.left() - now.left()) <= d && std::abs(then.top() - now.top()) <= d &&
                        std::abs(then.right() - now.right()) <= d &&
                        std::abs(then.bottom() - now.bottom()) <= d)
                << heard << " now at " << describe(face);
        }
    }
}

// A window coming back to the front tells a reader where its focus is, once: the main window (from the mini
// player's way back, or the desktop), also on Now Playing after a quiet spell, when the focus has stayed on
// a control as they hid, and they show again; and the mini player's window, whose focus rests on the player
// itself.
TEST(FocusWindow, AWindowComingBackTellsAReaderWhereItsFocusIs) {
    Reader reader;
    NowPlaying p;
    ASSERT_NE(p.controller, nullptr);
    ASSERT_NE(p.tabTo(QStringLiteral("volume")), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.controlsShown(); }, soonMs));
    QQuickWindow* mini = shownMiniWindow(p.app, Shown::active);
    ASSERT_NE(mini, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.window->isActive(); }, soonMs));
    // In turn, each window comes back while the other one is in front.
    for (QQuickWindow* back : {p.window, mini}) {
        SCOPED_TRACE(back->objectName().toStdString());
        QQuickWindow* other = back == mini ? p.window : mini;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !back->isActive() && other->isActive(); }, soonMs));
        QTest::qWait(500);
        Reader::clear();
        back->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(back, soonMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Reader::focus.isEmpty(); }, soonMs));
        QTest::qWait(1000);
        std::string heard;
        for (const QPointer<QObject>& o : Reader::focus)
            heard += describe(o ? QAccessible::queryAccessibleInterface(o) : nullptr) + "; ";
        EXPECT_EQ(Reader::focus.size(), 1) << heard;
        const QList<QAccessibleInterface*> focused = innermostFocused(back);
        ASSERT_EQ(focused.size(), 1) << heard;
        ASSERT_FALSE(Reader::focus.isEmpty());
        QAccessibleInterface* face =
            Reader::focus.first() ? QAccessible::queryAccessibleInterface(Reader::focus.first()) : nullptr;
        EXPECT_EQ(face, focused.first()) << heard << " but focused " << describe(focused.first());
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << heard;
    }
}

#include "FocusWindowTest.moc"
