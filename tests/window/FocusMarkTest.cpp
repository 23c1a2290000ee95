// Where the keyboard focus is, as a user sees it and a screen reader finds it, in the whole program's window:
// the focused control shows its whole mark, standing clear in the window; what a reader can press is a stop
// of Tab; the parts of a bar keep their room.
#include "core/Defaults.h"
#include "kit/AccessibleElement.h"
#include "playback/Player.h"
#include "quickplay/QuickplayMetrics.h"
#include "shell/AppModel.h"
#include "shell/TamskApp.h"
#include "support/SampleProgram.h"
#include "support/ScreenReader.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Shown as drawn: the item and every item above it visible, enabled and not transparent.
bool usable(const QQuickItem* item) {
    for (; item; item = item->parentItem())
        if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0) return false;
    return true;
}

bool isMark(const QQuickItem* item) {
    return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("FocusMark")) ||
           item->objectName() == QLatin1String("tileRing") ||
           item->objectName() == QLatin1String("halfFocusRing") ||
           item->objectName() == QLatin1String("coverFocusRing") ||
           item->objectName() == QLatin1String("djRing");
}

// The marks drawn under `root`: a control's focus mark, a tile's ring, a half's ring.
QList<QQuickItem*> marksUnder(QQuickItem* root) {
    QList<QQuickItem*> all, shown;
    collectItems(root, all);
    for (QQuickItem* item : all)
        if (isMark(item) && usable(item) && QQmlProperty::read(item, "border.width").toDouble() > 0)
            shown.append(item);
    return shown;
}

// The marks by name and the name of what holds each, for a failure's message.
QString markNames(const QList<QQuickItem*>& marks) {
    QStringList out;
    for (const QQuickItem* m : marks) {
        const QQuickItem* owner = m->parentItem();
        out << QStringLiteral("%1 of %2")
                   .arg(m->objectName().isEmpty() ? QString::fromLatin1(m->metaObject()->className())
                                                  : m->objectName(),
                        owner ? AccessibleElement::nameOf(const_cast<QQuickItem*>(owner)) : QString());
    }
    return out.join(QLatin1String(", "));
}

// Relative luminance of an sRGB colour, and the contrast ratio of two.
double luminance(QRgb c) {
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What keeps the outline `ring` (a rectangle drawing its border) from showing whole in `shot`: at a quarter,
// half and three quarters along each side, the line, read where it is strongest across its width, stands
// 3:1 or more against what lies three points outside it. Empty when it shows whole. A rounded outline is
// read only where its sides run straight (a circle's at their middles): its corners curve inside the box.
QStringList ringFaults(const QImage& shot, const QQuickItem* ring) {
    const double dpr = shot.devicePixelRatio();
    const QRectF r = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
    const double sx = r.width() / std::max(ring->width(), 1.0);
    const double stroke = QQmlProperty::read(ring, "border.width").toDouble() * sx;
    const double radius = std::min(QQmlProperty::read(ring, "radius").toDouble() * sx, r.height() / 2);
    const auto at = [&](double x, double y, bool& outside) -> QRgb {
        const QPoint px(int(std::floor(x * dpr)), int(std::floor(y * dpr)));
        if (!shot.rect().contains(px)) {
            outside = true;
            return 0;
        }
        return shot.pixel(px);
    };
    QStringList faults;
    const struct {
        const char* side;
        bool across; // the side runs across (top, bottom)
        double edge; // where the ring's outer edge lies on the other axis
        double inward;
    } sides[] = {{"top", true, r.top(), 1},
                 {"bottom", true, r.bottom(), -1},
                 {"left", false, r.left(), 1},
                 {"right", false, r.right(), -1}};
    for (const auto& s : sides) {
        const double length = s.across ? r.width() : r.height();
        for (double f : {0.25, 0.5, 0.75}) {
            if (f != 0.5 && (f * length < radius || (1 - f) * length < radius)) continue;
            const double along = s.across ? r.left() + f * length : r.top() + f * length;
            bool off = false;
            const auto point = [&](double depth) {
                const double across = s.edge + s.inward * depth;
                return s.across ? at(along, across, off) : at(across, along, off);
            };
            const QRgb around = point(-3);
            double best = 0;
            for (double d = 0.25; d < stroke; d += 0.5)
                best = std::max(best, contrast(point(d), around));
            if (off)
                faults << QStringLiteral("%1 side off the window").arg(QLatin1String(s.side));
            else if (best < 3)
                faults << QStringLiteral("%1 side at %2: %3:1")
                              .arg(QLatin1String(s.side))
                              .arg(f)
                              .arg(best, 0, 'f', 2);
        }
    }
    return faults;
}

struct Program : SampleProgram {
    Program() : SampleProgram(Window::active) { EXPECT_TRUE(offerAccessibilityBus()); }
    QQuickItem* item(const QString& name) const { return namedItem(window->contentItem(), name); }
    QQuickItem* focus() const { return window->activeFocusItem(); }
    QString focusName() const {
        return focus() ? QString::fromLatin1(focus()->metaObject()->className()) + " " + focus()->objectName()
                       : QStringLiteral("(none)");
    }
    QQuickItem* tab() {
        QQuickItem* before = focus();
        QTest::keyClick(window, Qt::Key_Tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return focus() != before; }, soonMs)) << focusName().toStdString();
        return focus();
    }
    // The page area has finished its slide, and what moves in it has come to rest.
    void settle() {
        QQuickItem* area = item("pageArea");
        EXPECT_TRUE(area && QTest::qWaitFor([&] { return !area->property("busy").toBool(); }, 60000));
        QTest::qWait(500);
    }
    void resize(QSize size) {
        window->resize(size);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, soonMs));
    }
    QImage shot() const { return window->grabWindow().convertToFormat(QImage::Format_RGB32); }
    // The marks shown in the whole window.
    QList<QQuickItem*> marks() const { return marksUnder(window->contentItem()); }
    // The focused control's own mark: drawn inside it, or beside it over the whole of it (a half of
    // Quickplay holds the focus under a ring laid over it); none when it shows none.
    QQuickItem* markOf(QQuickItem* focused) const {
        if (!focused) return nullptr;
        if (const QList<QQuickItem*> own = marksUnder(focused); !own.isEmpty()) return own.first();
        const QPointF middle = focused->mapToScene(QPointF(focused->width() / 2, focused->height() / 2));
        for (QQuickItem* mark : marks())
            if (within(focused, mark->parentItem()) &&
                mark->mapRectToScene(QRectF(QPointF(0, 0), mark->size())).contains(middle))
                return mark;
        return nullptr;
    }
    // The focused control's own mark shows whole; what keeps it from that, empty when nothing does.
    QString markFaults() const {
        QQuickItem* focused = focus();
        if (!focused) return QStringLiteral("no focus");
        QQuickItem* own = markOf(focused);
        if (!own) return QStringLiteral("no mark on ") + focusName();
        const QStringList faults = ringFaults(shot(), own);
        return faults.isEmpty() ? QString() : focusName() + ": " + faults.join(", ");
    }
    // What keeps the focused control's mark from showing whole once it has had the time to come in (its
    // mark is made and faded in as the focus arrives, which a busy machine draws late); empty when nothing.
    QString markFaultsOnceIn(int waitMs = soonMs) const {
        QString faults;
        return QTest::qWaitFor([&] { return (faults = markFaults()).isEmpty(); }, waitMs) ? QString()
                                                                                          : faults;
    }
    // Shows the artist pages in turn until one has an item named `name` for which `which` holds; that item,
    // or none when no artist's page has one.
    QQuickItem* artistPageWith(const QString& name, const std::function<bool(QQuickItem*)>& which) {
        for (const Artist& a : app.library().artists()) {
            app.app().showArtist(a.name);
            QQuickItem* found = nullptr;
            if (QTest::qWaitFor([&] { return (found = item(name)) && which(found); }, 3000)) return found;
        }
        return nullptr;
    }
    // Tabs on until `which` holds for the focused item; it, or none within `most` presses.
    QQuickItem* tabUntil(const std::function<bool(QQuickItem*)>& which, int most = 60) {
        for (int i = 0; i < most; ++i)
            if (QQuickItem* now = tab(); now && which(now)) return now;
        return nullptr;
    }
};
} // namespace

// A similar artist's tile on the artist page, reached by Tab in a window of the least size, stands clear of
// the row's faded end and of its edges: its whole ring shows, 3:1 against the page round it, in either
// appearance, for every tile of the row.
TEST(FocusMarks, ASimilarArtistsTileShowsItsWholeRing) {
    Program p;
    p.resize({1040, 700});
    QQuickItem* row = p.artistPageWith("similarArtists",
                                       [](QQuickItem* row) { return row->property("count").toInt() > 1; });
    ASSERT_NE(row, nullptr) << "no artist of the sample library has two similar artists";
    p.settle();
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        p.app.defaults().set("appearance", QString::fromLatin1(scheme));
        QQuickItem* tile = p.tabUntil([&](QQuickItem* now) { return within(now, row); }, 200);
        ASSERT_NE(tile, nullptr);
        int tiles = 0;
        for (; tile && within(tile, row); tile = p.tab(), ++tiles) {
            SCOPED_TRACE("tile " + std::to_string(tiles));
            // At rest: lifted, and the row scrolled to it.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !tile->property("settling").toBool() && !row->property("moving").toBool(); },
                soonMs));
            QTest::qWait(100);
            const QList<QQuickItem*> own = marksUnder(tile);
            ASSERT_EQ(own.size(), 1);
            const QRectF ring = own.first()->mapRectToScene(QRectF(QPointF(0, 0), own.first()->size()));
            const QRectF shown = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            // The row fades out over its last eighth.
            const double clear = shown.left() + shown.width() * (1 - 0.12);
            EXPECT_TRUE(ring.left() >= shown.left() && ring.right() <= clear && ring.top() >= shown.top() &&
                        ring.bottom() <= shown.bottom())
                << "ring " << ring.left() << "," << ring.top() << "–" << ring.right() << "," << ring.bottom()
                << " in " << shown.left() << "," << shown.top() << "–" << clear << "," << shown.bottom();
            const QString faults = p.markFaultsOnceIn();
            EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
        }
        EXPECT_EQ(tiles, row->property("count").toInt());
    }
}

// The artist page's albums, reached by Tab in a window of the least size: the grid takes the keyboard whole
// and marks its cursor's album, which is scrolled whole into view with its ring, clear of the compact bar and
// of the window's bottom, as the arrows walk the albums, in either appearance.
TEST(FocusMarks, TheArtistPagesAlbumUnderTheCursorShowsItsWholeRing) {
    Program p;
    p.resize({1040, 700});
    QQuickItem* grid = p.artistPageWith("artistAlbumGrid", [](QQuickItem* grid) {
        const QObject* model = grid->property("model").value<QObject*>();
        return model && model->property("albumCount").toInt() > 1;
    });
    ASSERT_NE(grid, nullptr) << "no artist of the sample library has two albums";
    p.settle();
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        p.app.defaults().set("appearance", QString::fromLatin1(scheme));
        ASSERT_NE(p.tabUntil([&](QQuickItem* now) { return within(now, grid); }, 200), nullptr);
        for (int step = 0; step < 2; ++step) {
            SCOPED_TRACE("album " + std::to_string(step));
            const QString faults = p.markFaultsOnceIn();
            EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
            // To the next album: beside it in a row of several, below it in a column.
            QTest::keyClick(p.window, grid->property("columns").toInt() > 1 ? Qt::Key_Right : Qt::Key_Down);
            p.settle();
        }
        // Away from the grid, for the next appearance's walk to come back to it.
        p.tab();
    }
}

// A player picked on the lineup by Return hands the focus to the player's first control, which shows its
// mark whole; so does each stop Tab reaches on from there.
TEST(FocusMarks, APlayerPickedByTheKeyboardMarksWhereTheFocusLands) {
    Program p;
    p.resize({1040, 700});
    p.app.app().setSamplePlayer(false);
    p.app.app().go(Nav::Page::playerSummary);
    p.settle();
    QQuickItem* tile = p.tabUntil([](QQuickItem* now) { return now->objectName().startsWith("lineup-"); });
    ASSERT_NE(tile, nullptr);
    QTest::keyClick(p.window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.app().samplePlayer(); }, soonMs));
    p.settle();
    QQuickItem* landed = p.focus();
    ASSERT_NE(landed, nullptr);
    EXPECT_TRUE(within(landed, p.item("pageArea"))) << p.focusName().toStdString();
    QString faults = p.markFaultsOnceIn();
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
    for (int i = 0; i < 4; ++i) {
        QQuickItem* now = p.tab();
        if (!now || !within(now, p.item("pageArea"))) break;
        faults = p.markFaultsOnceIn();
        EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
    }
}

// The artist page in a window of the least size with an album open: the compact bar, come in at the top,
// keeps 12 points between the artist's name and its buttons, as drawn.
TEST(FocusMarks, TheArtistBarKeepsItsNameClearOfItsButtons) {
    Program p;
    p.resize({1040, 700});
    // The longest name of the sample library.
    QString longest;
    for (const Artist& a : p.app.library().artists())
        if (a.name.size() > longest.size()) longest = a.name;
    const std::optional<Artist> artist = p.app.library().artist(longest);
    ASSERT_TRUE(artist.has_value());
    p.app.app().showArtist(longest, artist->albums.first().id());
    p.settle();
    QQuickItem* scroll = p.item("artistScroll");
    QQuickItem* bar = p.item("artistBar");
    ASSERT_TRUE(scroll && bar);
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        p.app.defaults().set("appearance", QString::fromLatin1(scheme));
        const double end = scroll->property("contentHeight").toDouble() - scroll->height();
        scroll->setProperty("contentY", std::max(end, 400.0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->property("progress").toDouble() >= 1; }, soonMs));
        QQuickItem* play = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (play = findItem(bar, [](QQuickItem* item) {
                            return item->property("label").toString() == QLatin1String("Play All") &&
                                   usable(item);
                        }));
            },
            soonMs))
            << "no Play All shown in the bar";
        // Ink in the bar's middle band, column by column, from the picture's end to the button's edge: the
        // name's last drawn column lies 12 or more points before the button, once what comes in with the bar
        // has come to rest (a busy machine draws its last steps late).
        double lastInk = -1;
        QRectF button;
        const auto clear = [&] {
            button = play->mapRectToScene(QRectF(QPointF(0, 0), play->size()));
            const QRectF strip = bar->mapRectToScene(QRectF(QPointF(0, 0), bar->size()));
            const QImage shot = p.shot();
            const double dpr = shot.devicePixelRatio();
            const QRgb ground = shot.pixel(int((button.left() - 2) * dpr), int((strip.top() + 4) * dpr));
            lastInk = -1;
            for (int x = int((strip.left() + 62) * dpr); x < int(button.left() * dpr); ++x)
                for (int y = int((strip.top() + 12) * dpr); y < int((strip.bottom() - 12) * dpr); ++y)
                    if (contrast(shot.pixel(x, y), ground) > 1.3) lastInk = x / dpr;
            return lastInk >= 0 && button.left() - lastInk >= 12;
        };
        const bool clearOfIt = QTest::qWaitFor(clear, soonMs);
        ASSERT_GE(lastInk, 0) << "no name drawn in the bar";
        EXPECT_TRUE(clearOfIt) << "name ends at " << lastInk << ", button at " << button.left();
    }
}

// The music settings' "get a key" link, the playlists' "New playlist" row and the open album's artist offer
// a reader a press: Tab reaches each, in either appearance, and it shows its whole mark there.
TEST(FocusMarks, ALinkOrRowAReaderCanPressIsAStopOfTab) {
    Program p;
    p.resize({1040, 700});
    const struct {
        const char* what;
        std::function<void()> show;
        const char* stop;
    } cases[] = {
        {"get a key", [&] { p.app.app().go(Nav::Page::settings); }, "getKey"},
        {"New playlist",
         [&] {
             p.app.app().go(Nav::Page::collection);
             p.app.app().setCollectionTamskAnimated(Nav::CollectionTamsk::playlists);
         },
         "newPlaylistRow"},
        {"the open album's artist",
         [&] {
             p.app.app().go(Nav::Page::collection);
             p.app.app().setCollectionTamskAnimated(Nav::CollectionTamsk::albums);
         },
         "artistLinkElement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        p.settle();
        for (const char* scheme : {"light", "dark"}) {
            SCOPED_TRACE(scheme);
            p.app.defaults().set("appearance", QString::fromLatin1(scheme));
            QQuickItem* stop = p.tabUntil([&](QQuickItem* now) { return now->objectName() == c.stop; });
            ASSERT_NE(stop, nullptr) << "Tab never reached it";
            const QString faults = p.markFaultsOnceIn();
            EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
        }
    }
}

// Every element a reader finds on a page and can press is a stop of Tab, or a row or tile of a list that is
// one and walks them with its keyboard cursor: a keyboard user reaches all a reader can. Each page (both
// arrangements of Quickplay's halves), each section of the pages that have them.
TEST(FocusMarks, EveryControlAReaderCanPressIsAStopOfTab) {
    Program p;
    p.resize({1040, 700});
    const auto stopOf = [](QQuickItem* item) -> QQuickItem* {
        for (QQuickItem* up = item; up; up = up->parentItem())
            if (up->activeFocusOnTab() && up->isEnabled()) return up;
        return nullptr;
    };
    const auto unreached = [&] {
        QStringList out;
        for (QAccessibleInterface* face : accessibleTree(p.window)) {
            const QAccessible::State state = face->state();
            if (state.invisible || state.offscreen || !face->actionInterface()) continue;
            if (!face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
                continue;
            auto* item = qobject_cast<QQuickItem*>(face->object());
            if (!item || !usable(item)) continue;
            QQuickItem* stop = stopOf(item);
            // A row or tile under its list's keyboard cursor.
            const bool walked = stop && stop != item && item->metaObject()->indexOfProperty("cursor") >= 0;
            if (stop == item || walked) continue;
            out << QStringLiteral("%1 (%2 %3)")
                       .arg(face->text(QAccessible::Name),
                            QString::fromLatin1(item->metaObject()->className()), item->objectName());
        }
        return out;
    };
    const auto show = [&](Nav::Page page) {
        p.app.app().go(page);
        p.settle();
    };
    const auto page = [&](const std::string& what) {
        const QStringList missed = unreached();
        EXPECT_TRUE(missed.isEmpty()) << what << ": " << missed.join("; ").toStdString();
    };
    // Each section of a page made of sections.
    const auto sections = [&](const std::string& what) {
        QQuickItem* list = p.item("sectionList");
        ASSERT_NE(list, nullptr) << what;
        auto* form = list->parentItem()->property("page").value<QObject*>();
        ASSERT_NE(form, nullptr) << what;
        const int count = form->property("sections").toList().size();
        for (int s = 0; s < count; ++s) {
            form->setProperty("section", s);
            QTest::qWait(400);
            page(what + " section " + std::to_string(s));
        }
    };

    // Both halves of Quickplay in front: the one behind is shown by its cover.
    for (const char* front : {"collection", "smartDJ"}) {
        p.app.defaults().set("quickplayFront", QString::fromLatin1(front));
        show(Nav::Page::quickplay);
        page(std::string("quickplay, in front: ") + front);
        show(Nav::Page::collection);
    }
    for (auto section : {Nav::CollectionTamsk::albums, Nav::CollectionTamsk::songs,
                         Nav::CollectionTamsk::playlists, Nav::CollectionTamsk::artists}) {
        p.app.app().setCollectionTamskAnimated(section);
        p.settle();
        page("collection " + std::to_string(int(section)));
    }
    const Artist first = p.app.library().artists().first();
    p.app.app().showArtist(first.name);
    p.settle();
    page("artist page");
    p.app.app().showArtist(first.name, first.albums.first().id());
    p.settle();
    page("album detail");
    show(Nav::Page::settings);
    sections("settings");
    p.app.app().setSamplePlayer(false);
    show(Nav::Page::playerSummary);
    page("my player, none picked");
    p.app.app().setSamplePlayer(true);
    p.settle();
    page("my player");
    show(Nav::Page::playerSettings);
    sections("the player's settings");
}

// Quickplay shown by its shortcut, the Smart DJ half in front and the pointer resting where one of its
// tiles comes to stand, at a large and the least size: one mark shows at a time. The page's keyboard mark
// stands round the half until the pointer moves; the pointer then lights its tile, and a key hands the
// mark back to the keyboard's cursor.
TEST(FocusMarks, QuickplayShowsOneMarkAtATime) {
    Program p;
    p.app.defaults().set("quickplayFront", "smartDJ");
    // An artist of the half, so that it has an artist's tile.
    const QString artist = p.app.library().albums().first().artist;
    if (!p.app.app().hasSmartDJ(artist)) p.app.app().toggleSmartDJ(artist);
    const auto names = [](const QList<QQuickItem*>& marks) {
        QStringList out;
        for (QQuickItem* m : marks)
            out << (m->objectName().isEmpty() ? QString::fromLatin1(m->metaObject()->className())
                                              : m->objectName() + " of " + m->parentItem()->objectName());
        return out.join(", ").toStdString();
    };
    for (const QSize size : {QSize(1920, 1200), QSize(1040, 700)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        p.resize(size);
        p.app.app().go(Nav::Page::quickplay);
        p.settle();
        QQuickItem* view = p.item("quickplayView");
        ASSERT_NE(view, nullptr);
        QPointer<QObject> page = view->property("page").value<QObject*>();
        ASSERT_NE(page, nullptr);
        // The Smart DJ half in front (the page may stand as it was made, before the setting).
        QMetaObject::invokeMethod(page, "bringForwardHalf", Q_ARG(int, int(QuickplayView::Half::smartDJ)));
        p.settle();
        // An artist's tile of the half (named by its identity), not the tile that adds one.
        QQuickItem* tile = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (tile = findItem(view, [](QQuickItem* item) {
                            return item->objectName().startsWith(QLatin1String("dj:")) &&
                                   item->objectName() != QLatin1String("dj:add") && usable(item);
                        }));
            },
            soonMs));
        const QPoint middle = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();

        // Elsewhere, the pointer comes to rest where the tile will stand, and the shortcut brings the page.
        p.app.app().go(Nav::Page::collection);
        p.settle();
        QTest::mouseMove(p.window, middle);
        QTest::qWait(200);
        QTest::keyClick(p.window, Qt::Key_1, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.app().page() == Nav::Page::quickplay; }, soonMs));
        p.settle();
        // The page is made anew as it is shown.
        ASSERT_TRUE((view = p.item("quickplayView")));
        ASSERT_TRUE((page = view->property("page").value<QObject*>()));
        EXPECT_EQ(p.marks().size(), 1) << names(p.marks());

        // The pointer moves: the light of the tile under it alone.
        QTest::mouseMove(p.window, middle + QPoint(3, 3));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<QQuickItem*> marks = p.marks();
                return marks.size() == 1 && marks.first()
                                                ->mapRectToScene(QRectF(QPointF(0, 0), marks.first()->size()))
                                                .contains(middle);
            },
            soonMs))
            << names(p.marks());
        // An arrow puts the keyboard's cursor on a tile: that tile alone is marked.
        QTest::keyClick(p.window, Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->property("cursor").toString().isEmpty(); }, soonMs));
        QQuickItem* cursor = p.item(page->property("cursor").toString());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return p.marks().size() == 1 && within(p.marks().first(), cursor); }, soonMs))
            << names(p.marks());
    }
}

// The cover of Quickplay's half behind is the page's last stop of Tab, after the half in front, whichever
// half that is: it shows its whole mark in either appearance, at the least and a large size, and a reader
// hears it alone (the tile under the keyboard's cursor in front is neither focused nor marked meanwhile).
// Shift+Tab gives the focus back to that tile, and so does an arrow, which walks the cursor on; Return brings
// the half forward with the focus, and the cursor, on it; Tab goes on out of the page and Shift+Tab comes
// back to the cover.
TEST(FocusMarks, TheCoverOfQuickplaysHalfBehindIsAStopOfTab) {
    Program p;
    p.app.defaults().set("quickplayFront", "collection");
    // An artist of the Smart DJ half, so that it has an artist's tile for the cursor.
    const QString artist = p.app.library().albums().first().artist;
    if (!p.app.app().hasSmartDJ(artist)) p.app.app().toggleSmartDJ(artist);
    const auto focused = [](QQuickItem* item) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
        return face && face->state().focused;
    };
    for (const QSize size : {QSize(1040, 700), QSize(1920, 1200)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        p.resize(size);
        // Made anew, the collection half in front.
        p.app.app().go(Nav::Page::collection);
        p.settle();
        p.app.app().go(Nav::Page::quickplay);
        p.settle();
        QQuickItem* view = p.item("quickplayView");
        ASSERT_NE(view, nullptr);
        QObject* page = view->property("page").value<QObject*>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(within(p.focus(), p.item("collectionHalf"))) << p.focusName().toStdString();
        // The element under the keyboard's cursor.
        const auto cursorElement = [&] {
            return findItem(view, [](QQuickItem* item) {
                return item->inherits("AccessibleElement") && item->property("cursor").toBool() &&
                       usable(item);
            });
        };
        QTest::keyClick(p.window, Qt::Key_Right);
        QQuickItem* tile = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (tile = cursorElement()); }, soonMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused(tile); }, soonMs));

        for (const char* scheme : {"light", "dark"}) {
            SCOPED_TRACE(scheme);
            p.app.defaults().set("appearance", QString::fromLatin1(scheme));
            QQuickItem* cover = p.tab();
            ASSERT_NE(cover, nullptr);
            EXPECT_EQ(cover->objectName(), QStringLiteral("depthCover"));
            EXPECT_TRUE(within(cover, p.item("smartDJHalf")));
            const QString faults = p.markFaultsOnceIn();
            EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
            EXPECT_TRUE(focused(cover));
            EXPECT_FALSE(focused(tile));
            // One mark: the cover's, not the cursor's tile's beside it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return p.marks().size() == 1; }, soonMs)) << p.marks().size();
            // Back to the half in front: its cursor's tile is what a reader hears again.
            QTest::keyClick(p.window, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return within(p.focus(), p.item("collectionHalf")); }, soonMs))
                << p.focusName().toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return focused(tile) && !focused(cover); }, soonMs));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return p.marks().size() == 1 && within(p.marks().first(), tile); }, soonMs));
        }

        // An arrow on the cover walks the half in front, which takes the focus back for it.
        ASSERT_EQ(p.tab()->objectName(), QStringLiteral("depthCover"));
        const QString before = page->property("cursor").toString();
        QTest::keyClick(p.window, Qt::Key_Right);
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->property("cursor").toString() != before; }, soonMs));
        EXPECT_TRUE(within(p.focus(), p.item("collectionHalf"))) << p.focusName().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return (tile = cursorElement()) && focused(tile); }, soonMs));

        // Return on the cover: the Smart DJ half in front, holding the focus, the cursor on its first tile.
        ASSERT_EQ(p.tab()->objectName(), QStringLiteral("depthCover"));
        QTest::keyClick(p.window, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return page->property("front").toInt() == int(QuickplayView::Half::smartDJ); }, soonMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return within(p.focus(), p.item("smartDJHalf")); }, soonMs))
            << p.focusName().toStdString();
        EXPECT_NE(p.focus()->objectName(), QStringLiteral("depthCover"));
        QQuickItem* djTile = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (djTile = cursorElement()) && focused(djTile); }, soonMs));

        // The collection's cover now, after the Smart DJ half; then out of the page, and back.
        QQuickItem* back = p.tab();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->objectName(), QStringLiteral("depthCover"));
        EXPECT_TRUE(within(back, p.item("collectionHalf")));
        const QString faults = p.markFaultsOnceIn();
        EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
        EXPECT_FALSE(within(p.tab(), view)) << p.focusName().toStdString();
        QTest::keyClick(p.window, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.focus() == back; }, soonMs))
            << p.focusName().toStdString();
        p.app.defaults().set("quickplayFront", "collection");
    }
}

// Quickplay's keyboard cursor, on a tile of either half, is the page's mark only while the page holds the
// keys: Tab on into the footer leaves the footer's control the one mark, and the tile at rest (neither ringed
// nor lit); Shift+Tab back to the half marks the same tile again.
TEST(FocusMarks, QuickplaysCursorIsMarkedOnlyWhileThePageHoldsTheKeys) {
    Program p;
    p.resize({1040, 700});
    const QString artist = p.app.library().albums().first().artist;
    if (!p.app.app().hasSmartDJ(artist)) p.app.app().toggleSmartDJ(artist);
    for (const char* front : {"collection", "smartDJ"}) {
        SCOPED_TRACE(front);
        p.app.defaults().set("quickplayFront", QString::fromLatin1(front));
        // Made anew, with that half in front.
        p.app.app().go(Nav::Page::collection);
        p.settle();
        p.app.app().go(Nav::Page::quickplay);
        p.settle();
        QQuickItem* half = p.item(front == std::string("collection") ? "collectionHalf" : "smartDJHalf");
        ASSERT_TRUE(half && within(p.focus(), half)) << p.focusName().toStdString();
        QObject* page = p.item("quickplayView")->property("page").value<QObject*>();
        QTest::keyClick(p.window, Qt::Key_Right);
        QString cursor;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(cursor = page->property("cursor").toString()).isEmpty(); },
                                    soonMs));
        QQuickItem* tile = p.item(cursor);
        if (!tile) tile = p.item("quickTile:" + cursor);
        ASSERT_NE(tile, nullptr) << cursor.toStdString();
        // Lit as the pointer lights a tile: lifted with its actions (an artwork tile), or in colour.
        const auto lit = [&] {
            return tile->property(tile->property("lit").isValid() ? "lit" : "lifted").toBool();
        };
        const auto markedAlone = [&](QQuickItem* owner) {
            return QTest::qWaitFor([&] { return p.marks().size() == 1 && within(p.marks().first(), owner); },
                                   soonMs);
        };
        EXPECT_TRUE(markedAlone(tile)) << markNames(p.marks()).toStdString();
        EXPECT_TRUE(lit());

        QQuickItem* stop = p.tabUntil([&](QQuickItem* now) { return within(now, p.item("footer")); });
        ASSERT_NE(stop, nullptr) << "Tab never reached the footer";
        EXPECT_TRUE(markedAlone(stop)) << markNames(p.marks()).toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !lit(); }, soonMs));
        EXPECT_EQ(page->property("cursor").toString(), cursor);

        for (int i = 0; i < 60 && !within(p.focus(), half); ++i)
            QTest::keyClick(p.window, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(within(p.focus(), half)) << p.focusName().toStdString();
        EXPECT_TRUE(markedAlone(tile)) << markNames(p.marks()).toStdString();
        EXPECT_TRUE(lit());
    }
    p.app.defaults().set("quickplayFront", "collection");
}

// The footer's round buttons stand side by side with no room between them: the one Tab reaches shows its
// whole ring, 3:1 against what lies round it, the neighbours beside it included, in either appearance, over
// the start page's washed backdrop and a plain one.
TEST(FocusMarks, EachOfTheFootersRoundButtonsShowsItsWholeRing) {
    Program p;
    p.resize({1040, 700});
    for (const Nav::Page page : {Nav::Page::quickplay, Nav::Page::settings}) {
        SCOPED_TRACE(int(page));
        p.app.app().go(page);
        p.settle();
        for (const char* scheme : {"light", "dark"}) {
            SCOPED_TRACE(scheme);
            p.app.defaults().set("appearance", QString::fromLatin1(scheme));
            for (const char* name : {"repeat", "shuffle", "previous", "playPause", "next"}) {
                SCOPED_TRACE(name);
                QQuickItem* stop = p.tabUntil([&](QQuickItem* now) {
                    return now->objectName() == QLatin1String(name) && within(now, p.item("footer"));
                });
                ASSERT_NE(stop, nullptr) << "Tab never reached it";
                const QString faults = p.markFaultsOnceIn();
                EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
            }
        }
    }
}
namespace {
// A page as the walk shows it.
struct WalkPage {
    const char* name;
    std::function<void(Program&)> show;
};
// One of the collection's sections.
std::function<void(Program&)> collectionSection(Nav::CollectionTamsk section) {
    return [section](Program& p) {
        p.app.app().go(Nav::Page::collection);
        p.app.app().setCollectionTamskAnimated(section);
    };
}
const WalkPage walkPages[] = {
    {"quickplay", [](Program& p) { p.app.app().go(Nav::Page::quickplay); }},
    {"albums", collectionSection(Nav::CollectionTamsk::albums)},
    {"songs", collectionSection(Nav::CollectionTamsk::songs)},
    {"playlists", collectionSection(Nav::CollectionTamsk::playlists)},
    {"artists", collectionSection(Nav::CollectionTamsk::artists)},
    {"artist",
     [](Program& p) {
         // An artist with similar artists, whose row of tiles Tab walks too.
         for (const Artist& a : p.app.library().artists()) {
             p.app.app().showArtist(a.name);
             QQuickItem* row = nullptr;
             if (QTest::qWaitFor(
                     [&] { return (row = p.item("similarArtists")) && row->property("count").toInt() > 0; },
                     3000))
                 break;
         }
     }},
    {"album",
     [](Program& p) {
         const Artist artist = p.app.library().artists().first();
         p.app.app().showArtist(artist.name, artist.albums.first().id());
     }},
    {"nowplaying",
     [](Program& p) {
         // One song played round and round, so that it plays on (and the controls hide after their quiet
         // spell) while the song block's lines stand still: the sample songs last a second each, and a line
         // is made anew for each song.
         p.app.player().setRepeatAll(true);
         p.app.player().play(QList<Song>{p.app.library().albums().first().songs.first()});
         p.app.app().go(Nav::Page::nowPlaying);
         // Come in whole: a reader is told where the focus is once the page has faded in.
         QQuickItem* branch = p.item("nowPlayingBranch");
         EXPECT_TRUE(branch && QTest::qWaitFor([&] { return branch->opacity() >= 1; }, soonMs));
     }},
    {"mixview",
     [](Program& p) {
         p.app.app().openMixview(QStringLiteral("artist"), p.app.library().artists().first().name);
         // Its tiles have come in.
         EXPECT_TRUE(QTest::qWaitFor(
             [&] {
                 QQuickItem* mix = p.item("mixviewView");
                 const QQuickItem* tile =
                     mix ? findItem(mix,
                                    [](QQuickItem* item) {
                                        return item->objectName().startsWith(QLatin1String("mixTile:")) &&
                                               !item->property("centre").toBool();
                                    })
                         : nullptr;
                 return tile && tile->isVisible() && tile->opacity() == 1;
             },
             soonMs));
     }},
    {"myplayer",
     [](Program& p) {
         p.app.app().setSamplePlayer(true);
         p.app.app().go(Nav::Page::playerSummary);
     }},
    {"playersettings",
     [](Program& p) {
         p.app.app().setSamplePlayer(true);
         p.app.app().go(Nav::Page::playerSettings);
     }},
    {"settings", [](Program& p) { p.app.app().go(Nav::Page::settings); }},
};
using WalkParam = std::tuple<int, const char*, QSize>;
class FocusWalk : public ::testing::TestWithParam<WalkParam> {};
std::string walkName(const ::testing::TestParamInfo<WalkParam>& info) {
    const QSize size = std::get<2>(info.param);
    return std::string(walkPages[std::get<0>(info.param)].name) + "_" + std::get<1>(info.param) + "_" +
           std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// What a reader is told the focus moved to, in order, since the last clear.
QList<QPointer<QObject>> heardFocus;
QAccessible::UpdateHandler bridgeHandler = nullptr;
void hearFocus(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Focus) heardFocus.append(event->object());
    if (bridgeHandler) bridgeHandler(event);
}
QString readerText(QObject* object) {
    QAccessibleInterface* face = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    if (!face) return QStringLiteral("(gone)");
    const char* role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(face->role());
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(role ? role : "?"), face->text(QAccessible::Name));
}
} // namespace

// A page walked by Tab, in one appearance, from where the focus stands until Tab brings it back round to the
// first stop: Tab wraps, a reader hears a name at every stop, and every stop shows one mark, its own, whole,
// 3:1 against what is round it. Now Playing's controls hide after quiet seconds by design, the mark with
// them: a step that outlasts them presses a key, as a user would, which must show them and the mark. With
// VELTO_WALK_DIR set, what a reader heard at each step is left there.
TEST_P(FocusWalk, TabWrapsAndEveryStopIsHeardAndMarkedAlone) {
    const WalkPage& walk = walkPages[std::get<0>(GetParam())];
    const char* scheme = std::get<1>(GetParam());
    const QSize size = std::get<2>(GetParam());
    bridgeHandler = QAccessible::installUpdateHandler(hearFocus);
    Program p;
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, soonMs));
    p.app.defaults().set("appearance", QString::fromLatin1(scheme));
    p.resize(size);
    walk.show(p);
    p.settle();
    // Now Playing's controls, woken by a key where they have hidden; what kept them hidden, else empty.
    const auto wake = [&]() -> QString {
        QQuickItem* page = p.item("nowPlayingView");
        QObject* rules = page ? page->property("controller").value<QObject*>() : nullptr;
        if (!rules || rules->property("controlsShown").toBool()) return {};
        QTest::keyClick(p.window, Qt::Key_Shift);
        if (!QTest::qWaitFor([&] { return rules->property("controlsShown").toBool(); }, 1000))
            return QStringLiteral("a key did not show Now Playing's controls");
        QTest::qWait(500);
        return {};
    };
    QStringList log;
    // With VELTO_WALK_SHOTS set, the window as each step left it is saved there, for a look at the marks.
    const QString shots = qEnvironmentVariable("VELTO_WALK_SHOTS");
    if (!shots.isEmpty()) QDir().mkpath(shots);
    // What a reader heard as the page took the focus is no news of the first stop.
    heardFocus.clear();
    // Held weakly: a view may make a control anew (Now Playing's song block, with each song), and the one
    // Tab reached may be gone by the next look; the first stop is then known by its name.
    const QPointer<QQuickItem> first = p.tab();
    ASSERT_NE(first, nullptr);
    const QString firstName = p.focusName();
    QPointer<QQuickItem> now = first;
    bool wrapped = false;
    for (int step = 1; step <= 80 && !wrapped; ++step) {
        const std::string at = std::to_string(step) + " " + p.focusName().toStdString();
        // The reader's news of the move comes as the focus settles.
        (void)QTest::qWaitFor([] { return !heardFocus.isEmpty(); }, 2000);
        QStringList heard;
        for (const QPointer<QObject>& o : heardFocus)
            heard << readerText(o);
        EXPECT_TRUE(std::any_of(heard.begin(), heard.end(),
                                [](const QString& h) { return !h.endsWith(QLatin1String("\"\"")); }))
            << at << ": heard " << heard.join(" / ").toStdString();
        QString faults = wake();
        if (faults.isEmpty()) faults = p.markFaultsOnceIn(3000);
        if (!faults.isEmpty()) {
            const QString hidden = wake();
            faults = hidden.isEmpty() ? p.markFaultsOnceIn(1000) : hidden;
        }
        // Whatever fades out with the focus that left has gone by now.
        const auto alone = [&] {
            (void)wake();
            // The control the focus stands on now: the one Tab reached, or its successor.
            QQuickItem* own = p.markOf(p.focus());
            return QTest::qWaitFor([&] { return own && p.marks().size() == 1 && p.marks().first() == own; },
                                   2000);
        };
        const bool single = alone();
        const QString fault =
            !faults.isEmpty() ? faults
            : single          ? QString()
                     : QStringLiteral("%1 marks: %2").arg(p.marks().size()).arg(markNames(p.marks()));
        EXPECT_TRUE(fault.isEmpty()) << at << ": " << fault.toStdString();
        if (!shots.isEmpty())
            p.shot().save(QStringLiteral("%1/%2-%3-%4x%5-%6.png")
                              .arg(shots, QLatin1String(walk.name), QLatin1String(scheme))
                              .arg(size.width())
                              .arg(size.height())
                              .arg(step, 2, 10, QLatin1Char('0')));
        log << QStringLiteral("%1 | %2 | heard: %3 | %4")
                   .arg(step)
                   .arg(p.focusName(), heard.join(QLatin1String(" / ")),
                        fault.isEmpty() ? QStringLiteral("mark whole, alone") : fault);
        heardFocus.clear();
        now = p.tab();
        ASSERT_NE(now, nullptr) << "Tab left the window without a focus";
        wrapped = now == first || (!first && !now->objectName().isEmpty() && p.focusName() == firstName);
    }
    EXPECT_TRUE(wrapped) << "Tab never came back to " << walk.name;
    QAccessible::installUpdateHandler(bridgeHandler);
    bridgeHandler = nullptr;
    if (const QString out = qEnvironmentVariable("VELTO_WALK_DIR"); !out.isEmpty()) {
        QDir().mkpath(out);
        QFile file(QStringLiteral("%1/%2-%3-%4x%5.txt")
                       .arg(out, QLatin1String(walk.name), QLatin1String(scheme))
                       .arg(size.width())
                       .arg(size.height()));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(log.join(QLatin1Char('\n')).toUtf8());
    }
}

// One case for each page, appearance and size, so that the walks run side by side and each keeps its own
// time limit.
INSTANTIATE_TEST_SUITE_P(FocusMarks, FocusWalk,
                         ::testing::Combine(::testing::Range(0, int(std::size(walkPages))),
                                            ::testing::Values("light", "dark"),
                                            ::testing::Values(QSize(1040, 700), QSize(1920, 1200))),
                         walkName);
