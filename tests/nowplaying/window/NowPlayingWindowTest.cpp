// Now Playing in the whole program's main window, on an X display (layer effects draw nothing offscreen).
#include "core/Defaults.h"
#include "library/LibraryStore.h"
#include "nowplaying/FlipTileState.h"
#include "nowplaying/VisualizerGlow.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/TamskApp.h"
#include "support/Printers.h"
#include "support/PrivateBus.h"
#include "support/SampleProgram.h"
#include "support/ShowQml.h"
#include "support/ShownWindow.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {
QQuickItem* part(QQuickWindow& window, const char* name) {
    return window.findChild<QQuickItem*>(QString::fromLatin1(name));
}

// Where the item's centre comes to rest: the bar slides in with the page, and on a busy machine its entrance
// may still be under way when a case begins.
QPoint centreOf(QQuickItem& item) {
    const auto now = [&] { return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)); };
    QPointF last = now();
    const bool settled = QTest::qWaitFor(
        [&] {
            QTest::qWait(80);
            const QPointF next = now();
            const bool still = next == last;
            last = next;
            return still;
        },
        5000);
    EXPECT_TRUE(settled) << "the item is still moving after 5 s";
    return last.toPoint();
}

// Moves the pointer there, the display's own pointer too, and gives back where it is: while the wall turns
// its tiles, Qt Quick re-delivers hover at the display's pointer each frame, and a pointer left elsewhere (or
// a pixel off, as the desktop may place it) would read as a move.
QPoint pointTo(QQuickWindow* window, QPoint at) {
    QCursor::setPos(window->mapToGlobal(at));
    QTest::qWait(100);
    const QPoint there = window->mapFromGlobal(QCursor::pos());
    QTest::mouseMove(window, there);
    return there;
}

// A song that really plays: a tone of the fixtures under another title.
Song song(TestHome&, const QString& title, const QString& album) {
    Song s;
    s.url = FileUrl::fromPath(fixturePath(title == "One" ? "long.ogg" : "tone.ogg"));
    s.title = title;
    s.artist = s.albumArtist = "Lune DeVille";
    s.album = album;
    s.duration = 245;
    return s;
}

struct PageRig {
    TestHome home;
    TamskApp app;
    QQuickWindow* window = nullptr;
    QObject* controller = nullptr;

    void open() {
        ASSERT_TRUE(usePrivateBus());
        window = shownMainWindow(app);
        ASSERT_NE(window, nullptr);
        app.player().play({song(home, "One", "Night Songs"), song(home, "Two", "Night Songs")});
        app.app().go(Nav::Page::nowPlaying);
        ASSERT_TRUE(QTest::qWaitFor([&] { return part(*window, "nowPlayingView") != nullptr; }, 30000));
        controller = part(*window, "nowPlayingView")->property("controller").value<QObject*>();
        ASSERT_NE(controller, nullptr);
        QTest::qWait(600); // the entrances
    }
    int activity() const { return controller->property("activity").toInt(); }
    // A part of the page (the footer, hidden behind it, has buttons of the same names).
    QQuickItem* find(const char* name) const {
        return part(*window, "nowPlayingView")->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
};

QStringList runningAnimations(QObject* object, const QString& path = {});

// Waits until nothing under the controls moves (their entrance, a wake's fade, a hover), then puts the
// pointer on `button` where it now rests. On a loaded machine the entrance can outlast any fixed wait, and
// two readings of a moving button's place may agree only because no frame came between them: a click
// aimed then lands beside the button.
QPoint restOn(PageRig& p, QQuickItem& button) {
    QQuickItem* controls = p.find("controls");
    const bool still = QTest::qWaitFor([&] { return runningAnimations(controls).isEmpty(); }, 30000);
    EXPECT_TRUE(still) << runningAnimations(controls).join(u", ").toStdString();
    return pointTo(p.window, centreOf(button));
}
} // namespace

// The bar's buttons keep no keyboard focus: Space after a click on Repeat still plays and pauses. Only Up
// Next counts as a sign of the user; the other buttons leave the quiet spell running.
TEST(NowPlayingWindow, ButtonsKeepNoFocusAndOnlyUpNextWakes) {
    PageRig p;
    p.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, 30000))
        << p.app.player().noticeText().toStdString();
    for (const char* name : {"repeat", "shuffle"}) {
        SCOPED_TRACE(name);
        QQuickItem* button = p.find(name);
        ASSERT_NE(button, nullptr);
        // The pointer gets there first, which wakes the page as any move does; the click itself does not.
        const int moved = p.activity();
        QPoint at = pointTo(p.window, centreOf(*button));
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.activity() > moved; }, 30000));
        // A page woken from its quiet spell slides the bar back in: the pointer follows the button there.
        for (QPoint rest = centreOf(*button); rest != at; rest = centreOf(*button))
            at = pointTo(p.window, rest);
        at = restOn(p, *button);
        QTest::qWait(100);
        const int before = p.activity();
        QTest::mouseClick(p.window, Qt::LeftButton, {}, at);
        QTest::qWait(100);
        EXPECT_EQ(p.activity(), before);
    }
    EXPECT_TRUE(p.app.player().repeatAll());

    const bool playing = p.app.player().isPlaying();
    QTest::keyClick(p.window, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying() != playing; }, 30000));

    QQuickItem* upNext = p.find("upNext");
    ASSERT_NE(upNext, nullptr);
    const int moved = p.activity();
    QPoint atUpNext = pointTo(p.window, centreOf(*upNext));
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.activity() > moved; }, 30000));
    for (QPoint rest = centreOf(*upNext); rest != atUpNext; rest = centreOf(*upNext))
        atUpNext = pointTo(p.window, rest);
    atUpNext = restOn(p, *upNext);
    QTest::qWait(100);
    const int before = p.activity();
    QTest::mouseClick(p.window, Qt::LeftButton, {}, atUpNext);
    EXPECT_GT(p.activity(), before);
    EXPECT_TRUE(p.controller->property("showQueue").toBool());
    QQuickItem* panel = p.find("queuePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), 340);
}

namespace {
// The Qt Quick animations running under `item` (frame animations included), outside the cover wall and its
// turning tiles, whose flips come and go on their own schedule.
QStringList runningAnimations(QObject* object, const QString& path) {
    QStringList out;
    const QString here = path + u'/' + object->metaObject()->className() +
                         (object->objectName().isEmpty() ? QString() : u'(' + object->objectName() + u')');
    if (object->objectName() == QLatin1String("coverWall") ||
        object->objectName() == QLatin1String("turningTiles"))
        return out;
    const QString type = QString::fromLatin1(object->metaObject()->className());
    if (type.contains(QLatin1String("Animation")) && object->property("running").toBool()) out.append(here);
    for (QObject* child : object->children())
        out += runningAnimations(child, here);
    if (auto* item = qobject_cast<QQuickItem*>(object))
        for (QQuickItem* child : item->childItems())
            if (child->parent() != object) out += runningAnimations(child, here);
    return out;
}
} // namespace

// At rest the page asks for a frame only as its slow parts move on (the light band's ten a second, the
// wall's drift in steps of its own): no animation runs frame by frame, playing with the controls faded out
// or paused with them shown. Each such frame is the whole window, all of it on the CPU under a software GL.
TEST(NowPlayingWindow, AtRestNoAnimationRunsFrameByFrame) {
    PageRig p;
    p.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, 30000));
    pointTo(p.window, QPoint(640, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.controller->property("controlsShown").toBool(); }, 30000));
    QObject* page = part(*p.window, "nowPlayingView");
    // The fade ends, however slowly a busy machine draws it; then nothing starts again.
    const auto atRest = [&] {
        if (!QTest::qWaitFor([&] { return runningAnimations(page).isEmpty(); }, soonMs))
            return runningAnimations(page);
        QTest::qWait(600);
        return runningAnimations(page);
    };
    EXPECT_EQ(atRest(), QStringList()) << "playing, the controls hidden";

    p.app.player().toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.app.player().isPlaying(); }, 30000));
    ASSERT_TRUE(p.controller->property("controlsShown").toBool());
    EXPECT_EQ(atRest(), QStringList()) << "paused";
}

// Mixview opens on the playing album; the Mini Player button opens the one small window, however often.
TEST(NowPlayingWindow, MixviewAndTheMiniPlayer) {
    PageRig p;
    p.open();
    // The song block is there, its cover named for the album it shows in the collection.
    QQuickItem* cover = p.find("cover");
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isVisible());
    QQuickItem* mini = p.find("miniPlayer");
    ASSERT_NE(mini, nullptr);
    QTest::mouseClick(p.window, Qt::LeftButton, {}, centreOf(*mini));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.miniWindow() != nullptr; }, 30000));
    QQuickWindow* first = p.app.miniWindow();
    p.window->requestActivate();
    QTest::mouseClick(p.window, Qt::LeftButton, {}, centreOf(*mini));
    QTest::qWait(100);
    EXPECT_EQ(p.app.miniWindow(), first);

    QQuickItem* mixview = p.find("mixview");
    ASSERT_NE(mixview, nullptr);
    QTest::mouseClick(p.window, Qt::LeftButton, {}, centreOf(*mixview));
    ASSERT_TRUE(p.app.app().mixview());
    EXPECT_EQ(p.app.app().mixview()->value, song(p.home, "One", "Night Songs").albumID());
}

// In the light appearance the always-dark page still runs up to the window's top edge, under the title band:
// no strip of the light window's ground across the top. The band's menus and window buttons lie on it.
TEST(NowPlayingWindow, ThePageRunsUnderTheTitleBand) {
    PageRig p;
    p.app.defaults().set("appearance", "light");
    p.open();
    const QImage shot = p.window->grabWindow();
    ASSERT_FALSE(shot.isNull());
    const double scale = shot.width() / double(p.window->width());
    // Between the menus and the window buttons, the whole height of the band: the page's wall, washed and
    // lit from the top right, never the light window's ground (0xF2F2F2).
    for (int x : {300, 640, 1000})
        for (int y : {1, 10, 20, 29}) {
            const QRgb pixel = shot.pixel(int(x * scale), int(y * scale));
            EXPECT_LT(qGray(pixel), 180) << x << "," << y;
            EXPECT_NE(pixel & 0xFFFFFF, 0xF2F2F2u) << x << "," << y;
        }
    // The menu buttons are made by a repeater: found through the item tree.
    const std::function<QQuickItem*(QQuickItem*)> fileButton = [&](QQuickItem* in) -> QQuickItem* {
        if (in->objectName() == QLatin1String("menu File")) return in;
        for (QQuickItem* child : in->childItems())
            if (QQuickItem* found = fileButton(child)) return found;
        return nullptr;
    };
    QQuickItem* file = fileButton(p.window->contentItem());
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->isVisible());
    QQuickItem* band = part(*p.window, "titleBand");
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->mapToScene(QPointF(0, 0)), QPointF(0, 0));
}

// Now Playing hides the pointer after its quiet spell; Mixview opened from it hides the page, and the next
// movement over Mixview brings the pointer back, as a movement anywhere in the program does.
TEST(NowPlayingWindow, ThePointerComesBackOverMixviewOpenedFromIt) {
    PageRig p;
    // Mixview needs its centre in the library: the sample library, with a long song of its first artist.
    const QString music = p.home.folder("Music");
    TestHome::copyTree(fixturePath("sample-library"), music);
    p.open();
    p.app.library().useFolder(QUrl::fromLocalFile(music));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !p.app.library().scanning() && !p.app.library().artists().isEmpty(); }, 30000));
    Song long_ = song(p.home, "One", "Night Songs");
    long_.artist = long_.albumArtist = p.app.library().artists().first().name;
    p.app.player().play({long_});
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, 30000));
    const QPoint rest = pointTo(p.window, QPoint(640, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.controller->property("pointerHidden").toBool(); }, 30000));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);

    p.app.app().openMixview(MixSeed::artist(long_.albumArtist));
    QQuickItem* slot = part(*p.window, "nowPlayingMixview");
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slot->opacity() == 1; }, 30000));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "still hidden while nothing moved";
    pointTo(p.window, rest + QPoint(40, 30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::overrideCursor() == nullptr; }, 30000));
    EXPECT_FALSE(p.controller->property("pointerHidden").toBool());
    p.app.app().closeMixview();
}

// The wash takes the hue of the tint: a grey tile under a red tint turns red.
TEST(NowPlayingWindow, AGreyTileUnderARedTintTurnsRed) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    QQmlComponent component(&app.engine());
    component.setData(R"(
        import QtQuick
        import Velto.NowPlaying
        Window {
            width: 200; height: 200; visible: true; color: "black"
            Rectangle { id: tile; width: 200; height: 200; color: "#808080"; visible: false }
            TintedWall { anchors.fill: parent; source: tile; base: "red"; glow: "red" }
        })",
                      QUrl("memory:/TintTest.qml"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !component.isLoading(); }, 30000));
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.status() << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
    QTest::qWait(200);
    const QImage shot = window->grabWindow();
    for (const QPoint at : {QPoint(30, 170), QPoint(100, 100), QPoint(170, 30)}) {
        const QColor c = shot.pixelColor(at);
        EXPECT_GT(c.red(), c.green() + 40) << at.x() << "," << at.y() << " " << c.name().toStdString();
        EXPECT_GT(c.red(), c.blue() + 40) << at.x() << "," << at.y() << " " << c.name().toStdString();
    }
}

// The song block's texts cast a soft shadow: a Gaussian of the layer's coverage, 0.45 black, one point
// down; the layer itself stays on top, and the shadow fades out within a few points.
TEST(NowPlayingWindow, TheTextsShadowIsSoftAndFallsBelow) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    std::unique_ptr<QObject> made = showQml(app, R"(
        import QtQuick
        import Velto.NowPlaying
        Window {
            width: 200; height: 200; visible: true; color: "#808080"
            Item {
                x: 20; y: 20; width: 160; height: 160
                layer.enabled: true
                layer.effect: SoftShadow { color: Qt.rgba(0, 0, 0, 0.45); radius: 8; dy: 1 }
                Rectangle { x: 40; y: 40; width: 80; height: 40; color: "white" }
            }
        })");
    ASSERT_TRUE(made);
    const QImage shot = qobject_cast<QQuickWindow*>(made.get())->grabWindow();
    const auto grey = [&](int x, int y) { return qRed(shot.pixel(x, y)); };
    // The rectangle spans x 60…140, y 60…100 in the window.
    EXPECT_GE(grey(100, 80), 250) << "the layer is drawn over its shadow";
    // Below the middle of the bottom edge the shadow is a Gaussian edge of deviation (8 + 1) / 3.3333,
    // moved one point down: 128 · (1 − 0.45 · Φ(−(d − 1 + 0.5) / σ)) at d points below the edge.
    const double sigma = 9 / 3.3333;
    for (int d : {1, 2, 3, 5, 8}) {
        const double covered = 0.5 * std::erfc((d - 0.5) / sigma / std::sqrt(2.0));
        EXPECT_NEAR(grey(100, 100 + d), 128 * (1 - 0.45 * covered), 4) << d << " below";
    }
    EXPECT_LT(grey(100, 101), grey(100, 58)) << "it falls below more than above";
    EXPECT_NEAR(grey(100, 130), 128, 1) << "and is gone a few points away";
    EXPECT_NEAR(grey(10, 10), 128, 1);
}

// The wall as the page shows it: its picture laid on the page's ground, drifted about its origin, and
// darkened by the shade that carries the song block: 0.78 black in the corner, 0.2 half way along its line,
// clear from the line's end on, and even across the line.
TEST(NowPlayingWindow, TheWallPictureDriftsOnTheGroundUnderTheShade) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    // The picture: white on its right half, nothing on its left; the ground is red.
    std::unique_ptr<QObject> made = showQml(app, R"(
        import QtQuick
        import Velto.NowPlaying
        Window {
            width: 200; height: 200; visible: true; color: "blue"
            Item {
                id: picture
                objectName: "picture"
                width: 200; height: 200
                Rectangle { x: 100; width: 100; height: parent.height; color: "white" }
            }
            WallPicture {
                objectName: "wall"
                anchors.fill: parent
                source: picture
                ground: "red"
                origin: Qt.point(50, 100)
                shadeFrom: Qt.point(0, 200)
                shadeTo: Qt.point(200, 0)
            }
        })");
    ASSERT_TRUE(made);
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    QQuickItem* wall = window->findChild<QQuickItem*>("wall");
    ASSERT_NE(wall, nullptr);
    const auto shot = [&] {
        QTest::qWait(50);
        return window->grabWindow();
    };

    // At rest and unshaded: the picture where it stands, the ground where it has nothing.
    QImage at = shot();
    EXPECT_EQ(at.pixel(60, 100), qRgb(255, 0, 0)) << "the ground";
    EXPECT_EQ(at.pixel(140, 100), qRgb(255, 255, 255)) << "the picture";
    // Drifted to twice its size about (50, 100): its edge at x = 100 now shows at 150.
    wall->setProperty("drift", 2.0);
    at = shot();
    EXPECT_EQ(at.pixel(140, 100), qRgb(255, 0, 0));
    EXPECT_EQ(at.pixel(160, 100), qRgb(255, 255, 255));
    EXPECT_EQ(at.pixel(55, 100), qRgb(255, 0, 0)) << "the origin stays put";

    wall->setProperty("drift", 1.0);
    wall->setProperty("shadeAlphas", QVector3D(0.78f, 0.2f, 0));
    at = shot();
    // Ground and picture alike are full red: the red that is left is what the shade lets through.
    const auto red = [&](int x, int y) { return qRed(at.pixel(x, y)); };
    EXPECT_NEAR(red(0, 199), 255 * (1 - 0.78), 4) << "the corner";
    EXPECT_NEAR(red(50, 150), 255 * (1 - 0.49), 4) << "a quarter of the way";
    EXPECT_NEAR(red(101, 99), 255 * (1 - 0.2), 4) << "half way";
    EXPECT_NEAR(red(199, 199), 255 * (1 - 0.2), 4) << "across the line, as half way";
    EXPECT_NEAR(red(199, 0), 255, 3) << "the end";

    // Below a picture shorter than the page lies the bare ground, not the picture's last row drawn out.
    wall->setProperty("shadeAlphas", QVector3D(0, 0, 0));
    window->findChild<QQuickItem*>("picture")->setHeight(150);
    at = shot();
    EXPECT_EQ(at.pixel(160, 140), qRgb(255, 255, 255));
    EXPECT_EQ(at.pixel(160, 180), qRgb(255, 0, 0));
}

namespace {

// The mean and the largest difference of two pictures over `area` (all of them when empty), over the colour
// channels, in levels.
std::pair<double, int> difference(const QImage& a, const QImage& b, QRect area = {}) {
    if (area.isEmpty()) area = a.rect();
    int worst = 0;
    double total = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            for (int shift : {0, 8, 16}) {
                const int d =
                    std::abs(int((a.pixel(x, y) >> shift) & 0xff) - int((b.pixel(x, y) >> shift) & 0xff));
                worst = std::max(worst, d);
                total += d;
                ++n;
            }
    return {n ? total / n : 0, worst};
}

// The window as the display got its last frame, rather than the scene drawn again for a grab: the software
// wall's picture changes in place, which only the frame shown tells.
QImage displayed(QQuickWindow& window) {
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Until the window has drawn twice more: what changed before is on screen, however busy the machine.
void drawnTwiceMore(QQuickWindow& window) {
    int swapped = 0;
    const auto counting = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++swapped; });
    window.update();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            window.update();
            return swapped >= 2;
        },
        soonMs));
    QObject::disconnect(counting);
}

// The wall as the page composes it, small: covers with one tile (its place 200…280 × 120…, `tile` adding to
// its properties), washed, drifted 1.5 about (259, 200) on a 400 × 300 window, shaded, its picture's layer
// quieted as the page quiets it, and the tile's turning look drawn over it (`turning` adding to that).
// `extra` goes into the window.
QByteArray wallScene(const QString& tile, const QString& turning, const QString& extra = {}) {
    return QStringLiteral(R"(
        import QtQuick
        import Velto.NowPlaying
        Window {
            width: 400; height: 300; visible: true; color: "blue"
            %3
            Item {
                id: covers
                width: 432; height: 500
                Rectangle { objectName: "corner"; x: 10; y: 10; width: 80; height: 80; color: "#c04020" }
                FlipTile {
                    id: tile
                    itemId: "album:x"; pictureOf: ""; axisX: false; introDelay: 0; span: 1
                    seen: true
                    x: 200; y: 120; width: 80
                    %1
                }
            }
            TintedWall {
                id: tinted
                width: 400; height: 300
                region: Qt.rect(0, 0, 400, 300)
                source: covers
                base: "#2040c0"; glow: "#c0a020"; glowRadius: 240
            }
            WallPicture {
                id: picture
                anchors.fill: parent
                source: tinted
                origin: Qt.point(259, 200)
                drift: 1.5
                shadeFrom: Qt.point(0, 300)
                shadeTo: Qt.point(280, 90)
                shadeAlphas: Qt.vector3d(0.78, 0.2, 0)
            }
            QuietLayer {
                layer: picture.picture
            }
            Item {
                width: covers.width; height: covers.height
                transform: Scale { origin.x: 259; origin.y: 200; xScale: 1.5; yScale: 1.5 }
                TurningTile {
                    objectName: "turning"
                    tile: tile; wall: covers; wash: tinted; picture: picture
                    %2
                }
            }
        })")
        .arg(tile, turning, extra)
        .toUtf8();
}

// A SoftwareWall over the wall scene's picture, drawing it as its shader pass would.
QString softwareWallOver(const QString& extra) {
    return QStringLiteral(R"(
            SoftwareWall {
                anchors.fill: parent
                washed: picture.picture
                pictureSize: Qt.size(tinted.width, tinted.height)
                origin: picture.origin
                drift: picture.drift
                ground: picture.ground
                shadeFrom: picture.shadeFrom
                shadeTo: picture.shadeTo
                shadeAlphas: picture.shadeAlphas
                %1
            })")
        .arg(extra);
}

// The small wall with one tile on the paused beat, turned from its placeholder to a cover and held after the
// turn: drawn on its own at rest while the wall's picture still holds the placeholder.
struct HeldScene {
    std::unique_ptr<QObject> made;
    struct Parts {
        QQuickWindow* window = nullptr;
        QQuickItem* tile = nullptr;
        QQuickItem* turning = nullptr;
        QObject* holder = nullptr;
        FlipTileState* card = nullptr;
    } parts;

    // `software`: the wall drawn as a plain picture (SoftwareWall), as in software GL, the shader pass
    // hidden.
    void hold(TamskApp& app, bool software = false) {
        const QString softwareWall =
            softwareWallOver(QStringLiteral("id: software; Component.onCompleted: picture.visible = false"));
        const QByteArray qml = wallScene(
            QStringLiteral("objectName: \"tile\"; url: \"\"; height: 80; stepMs: 200; holder: held"),
            QStringLiteral("visible: tile.card.drawnOnItsOwn") +
                (software ? QStringLiteral("; software: software") : QString()),
            QStringLiteral("HeldTiles { id: held; objectName: \"held\" }") +
                (software ? softwareWall : QString()));
        made = showQml(app, qml.constData());
        ASSERT_TRUE(made);
        Parts& p = parts;
        p.window = qobject_cast<QQuickWindow*>(made.get());
        p.tile = p.window->findChild<QQuickItem*>("tile");
        p.turning = p.window->findChild<QQuickItem*>("turning");
        p.holder = p.window->findChild<QObject*>("held");
        ASSERT_TRUE(p.tile && p.turning && p.holder);
        p.card = p.tile->property("card").value<FlipTileState*>();
        ASSERT_NE(p.card, nullptr);
        QTest::qWait(1500); // the tile's entrance
        before = displayed(*p.window);
        int frames = 0, atHeld = -1;
        const auto counting =
            QObject::connect(p.window, &QQuickWindow::frameSwapped, p.window, [&] { ++frames; });
        const auto held = QObject::connect(p.card, &FlipTileState::heldChanged, p.window, [&] {
            if (p.card->held()) atHeld = frames;
        });
        p.tile->setProperty("url", QUrl::fromLocalFile(fixturePath("tone.mp3")));
        p.tile->setProperty("itemId", "album:y");
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.card->held(); }, 30000)) << "held after its turn";
        QTest::qWait(800);
        QObject::disconnect(counting);
        QObject::disconnect(held);
        framesAtRest = frames - atHeld;
    }
    // The page before the turn, the tile showing its placeholder.
    QImage before;
    // The frames the window drew once the tile was held, with nothing else moving.
    int framesAtRest = 0;
};

} // namespace

// A turning tile is drawn on its own above the wall's picture, which meanwhile holds what the tile showed
// before. Facing the viewer, the tile drawn on its own is the tile as the wall's picture has it: washed where
// the wall's wash and light fall there, on the ground, drifted with the wall and under the shade.
TEST(NowPlayingWindow, ATurningTileIsDrawnAsTheWallDrawsIt) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    // The placeholder of a tile without a picture, and a cover cut to a tile lower than it is wide (its top
    // part shows): the turning tile samples either straight from its texture, and must find the same part.
    // The cover (64 pixels, drawn 80 wide) is filtered once there, where the wall's picture filters it twice
    // (drawn at the tile's size, then drifted): along a sharp edge in the cover the two differ by more.
    struct Case {
        const char* name;
        QString url;
        int height;
        int worst;
    } cases[] = {{"placeholder", "", 80, 24}, {"cover cut to its top", fixturePath("tone.mp3"), 56, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray qml =
            wallScene(QStringLiteral("url: \"%1\"; height: %2")
                          .arg(c.url.isEmpty() ? QString() : QUrl::fromLocalFile(c.url).toString())
                          .arg(c.height),
                      {});
        std::unique_ptr<QObject> made = showQml(app, qml.constData());
        ASSERT_TRUE(made);
        auto* window = qobject_cast<QQuickWindow*>(made.get());
        QQuickItem* turning = window->findChild<QQuickItem*>("turning");
        ASSERT_NE(turning, nullptr);
        QTest::qWait(1500); // the tile's entrance
        const QImage alone = window->grabWindow();
        turning->setVisible(false);
        QTest::qWait(50);
        const QImage inWall = window->grabWindow();
        // The tile's place on the page: 200…280 × 120…(120 + height) drifted 1.5 about (259, 200), with its
        // edges left out.
        const int bottom = int(200 + (120 + c.height - 200) * 1.5) - 2;
        const auto [mean, worst] = difference(alone, inWall, QRect(QPoint(173, 83), QPoint(288, bottom - 1)));
        EXPECT_LE(mean, 1.5);
        EXPECT_LE(worst, c.worst);
        // Beside the tile, the wall's picture stands as it is.
        for (const QPoint at : {QPoint(40, 40), QPoint(150, 250), QPoint(380, 20)})
            EXPECT_EQ(alone.pixel(at), inWall.pixel(at)) << at.x() << "," << at.y();
        if (qEnvironmentVariableIsSet("VELTO_SAVE_TURNING")) {
            alone.save(qEnvironmentVariable("VELTO_SAVE_TURNING") + "/alone-" + QString::number(c.height) +
                       ".png");
            inWall.save(qEnvironmentVariable("VELTO_SAVE_TURNING") + "/inwall-" + QString::number(c.height) +
                        ".png");
        }
    }
}

// On the slow beat of a pause a tile whose turn ended is held: drawn on its own, at rest, over the wall's
// picture, which still holds the picture before; or, where the wall is drawn as a plain picture, written into
// that picture once rather than drawn at every frame. What the page shows then is what it shows once the
// wall's picture is redrawn with the tile's new picture and the tile no longer held.
TEST(NowPlayingWindow, ATileHeldAfterItsTurnLooksAsTheWallRedrawn) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    for (const bool software : {false, true}) {
        SCOPED_TRACE(software ? "written into the software wall" : "drawn over the shader's wall");
        HeldScene scene;
        ASSERT_NO_FATAL_FAILURE(scene.hold(app, software));
        auto [window, tile, turning, holder, card] = scene.parts;
        ASSERT_EQ(card->restId(), "album:x");
        QQuickItem* resting = turning->findChild<QQuickItem*>("restingTile");
        ASSERT_NE(resting, nullptr);
        EXPECT_EQ(resting->isVisible(), !software) << "the held tile drawn on its own at every frame";
        EXPECT_EQ(scene.framesAtRest, 1) << "a frame for the tile at rest, and none after it";
        QTest::qWait(100);
        const QImage heldShot = displayed(*window);
        const QRect place(QPoint(167, 76), QPoint(293, 203));
        if (!software) {
            turning->setVisible(false);
            QTest::qWait(50);
            EXPECT_GT(difference(heldShot, displayed(*window), place).first, 10)
                << "the wall's picture still holds the placeholder under the held tile";
        }
        QMetaObject::invokeMethod(holder, "settle");
        ASSERT_FALSE(card->held());
        ASSERT_EQ(card->restId(), "album:y");
        QTest::qWait(100);
        const QImage redrawn = displayed(*window);
        // The tile's place on the page, 200…280 × 120…200 drifted 1.5 about (259, 200), and the two pixels
        // around it where the picture's filtering blends the tile with the gap: the held tile is drawn there
        // too. The two ways differ only by the rounding of their filtering.
        EXPECT_GT(difference(heldShot, scene.before, place).first, 10) << "the held tile shows its cover";
        const auto [mean, worst] = difference(heldShot, redrawn, place);
        EXPECT_LE(mean, 0.2);
        EXPECT_LE(worst, 2);
        for (const QPoint at : {QPoint(40, 40), QPoint(150, 250), QPoint(380, 20)})
            EXPECT_EQ(heldShot.pixel(at), redrawn.pixel(at)) << at.x() << "," << at.y();
    }
}

// Drawn in software, the wall's picture is the washed layer read back, laid on the ground and shaded on the
// CPU, and drifted as a plain picture: the page looks as the shader pass draws it, also after the layer is
// drawn anew and as the wall drifts under the shade. The picture is baked again only when one of those shows.
TEST(NowPlayingWindow, TheWallDrawnInSoftwareLooksAsItsShaderDrawsIt) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    const QByteArray qml =
        wallScene(QStringLiteral("url: \"\"; height: 80"), QStringLiteral("visible: false"),
                  softwareWallOver(QStringLiteral("objectName: \"software\"; visible: false")));
    std::unique_ptr<QObject> made = showQml(app, qml.constData());
    ASSERT_TRUE(made);
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    QQuickItem* software = window->findChild<QQuickItem*>("software");
    ASSERT_NE(software, nullptr);
    QQuickItem* shader = software->property("washed").value<QQuickItem*>();
    ASSERT_NE(shader, nullptr);
    shader = shader->parentItem();
    ASSERT_NE(shader, nullptr);
    shader->setVisible(false);
    software->setVisible(true);
    QTest::qWait(1500); // the tile's entrance
    const auto bakes = [&] { return software->property("bakes").toInt(); };
    const auto drawn = [&] { drawnTwiceMore(*window); };
    // The page as the software wall draws it (the one shown while the wall changes), then as the shader draws
    // it; gives the first.
    const auto both = [&](const char* when) {
        SCOPED_TRACE(when);
        drawn();
        const QImage bySoftware = displayed(*window);
        shader->setVisible(true);
        software->setVisible(false);
        drawn();
        const QImage byShader = displayed(*window);
        shader->setVisible(false);
        software->setVisible(true);
        drawn();
        const auto [mean, worst] = difference(byShader, bySoftware);
        EXPECT_LE(mean, 0.3);
        EXPECT_LE(worst, 3);
        return bySoftware;
    };
    const QImage first = both("at first");
    ASSERT_GT(bakes(), 0);

    // The layer drawn anew: a white cover moves into the middle of the page.
    QQuickItem* corner = window->findChild<QQuickItem*>("corner");
    ASSERT_NE(corner, nullptr);
    corner->setPosition(QPointF(290, 200));
    corner->setProperty("color", QColor(Qt::white));
    const QImage moved = both("after the layer changed");
    EXPECT_GT(difference(first, moved).second, 40) << "the software wall shows the cover where it went";

    // A drift step too small for the shade to be seen to move leaves the picture as it was baked; a larger
    // one bakes it again.
    const int before = bakes();
    shader->setProperty("drift", 1.5002);
    drawn();
    EXPECT_EQ(bakes(), before);
    shader->setProperty("drift", 1.2);
    drawn();
    EXPECT_GT(bakes(), before);
    both("drifted");
}

// Drawn flat, what lies over the wall looks as it does drawn item by item: a band darkening toward the
// bottom, a line of text and a faint panel over a picture that changes from place to place. The layer holding
// it is read only when something in it changed, not at the frames the wall underneath draws.
TEST(NowPlayingWindow, WhatLiesOverTheWallDrawnFlatLooksAsItsItemsDrawIt) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    std::unique_ptr<QObject> made = showQml(app, R"(
        import QtQuick
        import Velto.NowPlaying
        Window {
            width: 400; height: 300; visible: true; color: "black"
            Rectangle {
                objectName: "under"
                anchors.fill: parent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#c04020" }
                    GradientStop { position: 1; color: "#2060e0" }
                }
            }
            Item {
                id: over
                anchors.fill: parent
                Rectangle { x: 12; y: 16; width: 40; height: 24; radius: 6; color: "#80ffffff" }
                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 120
                    gradient: Gradient {
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.6) }
                    }
                }
                Text {
                    objectName: "line"
                    x: 30; y: 220
                    text: "Court and Spark"
                    color: "white"
                    font.pixelSize: 28
                }
            }
            ShaderEffectSource {
                id: held
                sourceItem: over
                hideSource: flat.visible
                live: flat.visible
                visible: false
            }
            QuietLayer { layer: held }
            FlatOverlay { id: flat; objectName: "flat"; anchors.fill: parent; source: held; visible: false }
        })");
    ASSERT_TRUE(made);
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    QQuickItem* flat = window->findChild<QQuickItem*>("flat");
    ASSERT_NE(flat, nullptr);
    const auto reads = [&] { return flat->property("reads").toInt(); };
    const QRect line(0, 215, 260, 47);
    const auto drawn = [&] { drawnTwiceMore(*window); };
    // The window drawn flat and item by item; gives the first.
    const auto both = [&](const char* when) {
        SCOPED_TRACE(when);
        flat->setVisible(true);
        drawn();
        const QImage flatly = displayed(*window);
        flat->setVisible(false);
        drawn();
        const QImage itemByItem = displayed(*window);
        EXPECT_LE(difference(itemByItem, flatly).first, 0.3);
        // Texel for pixel, but for the text's edges: drawn straight onto the window, text is smoothed per
        // colour channel, and drawn into a layer (whose ground it cannot know) in grey.
        for (const QRect& area : {QRect(0, 0, 400, 215), QRect(0, 262, 400, 38), QRect(260, 215, 140, 47)})
            EXPECT_LE(difference(itemByItem, flatly, area).second, 3) << area.y();
        EXPECT_LE(difference(itemByItem, flatly, line).first, 4);
        return flatly;
    };
    const QImage first = both("at first");
    EXPECT_GT(reads(), 0);

    // Frames of what lies under it alone leave the layer unread.
    flat->setVisible(true);
    drawn();
    const int before = reads();
    QQuickItem* under = window->findChild<QQuickItem*>("under");
    ASSERT_NE(under, nullptr);
    under->setOpacity(0.5);
    drawn();
    under->setOpacity(1);
    drawn();
    EXPECT_EQ(reads(), before);

    // A change over the wall is read and shown.
    window->findChild<QQuickItem*>("line")->setProperty("text", "Blue");
    drawn();
    EXPECT_GT(reads(), before);
    const QImage changed = both("after the text changed");
    EXPECT_GT(difference(first, changed, line).second, 40) << "the new line shows";
}

// When the wall's picture takes a tile's new picture, the window draws one frame, and that frame, as the
// display got it, shows the new picture: the layers under the picture are drawn anew in the frame whose sync
// brought the picture in, and no second frame follows with nothing changed.
TEST(NowPlayingWindow, TheWallTakesATilesNewPictureInOneFrame) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    HeldScene scene;
    ASSERT_NO_FATAL_FAILURE(scene.hold(app));
    auto [window, tile, turning, holder, card] = scene.parts;
    // The held tile put away: the wall's picture as it stands, with the placeholder in the tile's place.
    turning->setVisible(false);
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { ++frames; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int before = frames;
            QTest::qWait(300);
            return frames == before;
        },
        5000))
        << "the window comes to rest";
    const QImage stale = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    frames = 0;
    QMetaObject::invokeMethod(holder, "settle");
    ASSERT_EQ(card->restId(), "album:y");
    QTest::qWait(800);
    EXPECT_EQ(frames, 1);
    // What the display shows, against the scene drawn now, over the tile's place and around it.
    const QImage shown = displayed(*window);
    const QImage drawn = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), drawn.size());
    const QRect place(QPoint(167, 76), QPoint(293, 203));
    ASSERT_GT(difference(drawn, stale, place).first, 10) << "the tile's new picture shows";
    EXPECT_LE(difference(shown, drawn, place).second, 1)
        << "the display shows the wall before the tile's new picture";
}

// The light band is drawn at half a pixel a point and scaled up on screen: what the window shows is the
// drawn band stretched over the item's lower part that the band reaches (the whole of a short item), with
// linear filtering between pixel centres, and nothing above that part.
TEST(NowPlayingWindow, TheLightBandFillsItsItem) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    struct Case {
        int height;
        bool whole;
    };
    for (Case c : {Case{120, true}, Case{600, false}}) {
        SCOPED_TRACE(c.height);
        const QByteArray qml = QStringLiteral(R"(
            import QtQuick
            import Velto.NowPlaying
            Window {
                width: 400; height: %1; visible: true; color: "black"
                VisualizerGlow { objectName: "glow"; y: 80; width: 400; height: %2; bandHeight: 40 }
            })")
                                   .arg(80 + c.height)
                                   .arg(c.height)
                                   .toUtf8();
        std::unique_ptr<QObject> made = showQml(app, qml.constData());
        ASSERT_TRUE(made);
        auto* window = qobject_cast<QQuickWindow*>(made.get());
        auto* glow = window->findChild<VisualizerGlow*>("glow");
        ASSERT_NE(glow, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return glow->renders() > 0; }, 30000));
        QTest::qWait(200);
        const QImage shot = window->grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage band = glow->frame();
        const double scale = glow->frameScale();
        const QRectF part = glow->frameRect();
        EXPECT_EQ(part.bottom(), c.height);
        if (c.whole)
            EXPECT_EQ(part.top(), 0);
        else
            EXPECT_LT(part.height(), c.height / 2) << "the transparent upper part is not drawn";
        ASSERT_EQ(band.size(), QSize(200, int(std::ceil(part.height() * scale))));
        // The band over black shows its premultiplied colour.
        const auto expected = [&](int x, int y, int shift) {
            if (y < part.top()) return 0.0;
            const double u = (x + 0.5) * scale - 0.5, v = (y - part.top() + 0.5) * scale - 0.5;
            const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
            const double fx = u - x0, fy = v - y0;
            const auto at = [&](int px, int py) {
                const QRgb p =
                    band.pixel(std::clamp(px, 0, band.width() - 1), std::clamp(py, 0, band.height() - 1));
                return double((p >> shift) & 0xff);
            };
            return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
                   (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
        };
        int worst = 0, lit = 0;
        for (int y = 0; y < c.height; y += 2)
            for (int x = 0; x < 400; x += 3) {
                const QRgb shown = shot.pixel(x, 80 + y);
                for (int shift : {0, 8, 16}) {
                    const int want = int(std::lround(expected(x, y, shift)));
                    worst = std::max(worst, std::abs(int((shown >> shift) & 0xff) - want));
                    if (want > 12) ++lit;
                }
            }
        EXPECT_GT(lit, 20) << "the glow is lit at rest";
        EXPECT_LE(worst, 3);
    }
}

namespace {
void collect(QQuickItem* in, const QString& name, QList<QQuickItem*>& out) {
    if (in->objectName() == name) out << in;
    for (QQuickItem* child : in->childItems())
        collect(child, name, out);
}
} // namespace

// The main window over the sample library (48 songs, each album with its cover), its first album playing,
// on Now Playing with its wall made.
struct SampleNowPlaying {
    TestHome home;
    TamskApp app;
    QQuickWindow* window = nullptr;

    void open() {
        ASSERT_TRUE(usePrivateBus());
        const QString music = home.folder("Music");
        TestHome::copyTree(fixturePath("sample-library"), music);
        window = shownMainWindow(app);
        ASSERT_NE(window, nullptr);
        app.library().useFolder(QUrl::fromLocalFile(music));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !app.library().scanning() && app.library().songs().size() == 48; }, 30000));
        app.player().play(app.library().albums().first().songs);
        app.app().go(Nav::Page::nowPlaying);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return part(*window, "coverWall") != nullptr && part(*window, "turningTiles") != nullptr; },
            30000));
    }
};

// Over a library whose albums all have covers, every tile of the wall that the window shows ends up showing
// its cover, not the placeholder. The wall is drawn only through its tint, yet it stays a visible part of the
// page: its schedule runs and its pictures load and are drawn. The wall runs on below the window, and the
// tiles there, which are never seen, ask for no picture.
TEST(NowPlayingWindow, TheWallShowsTheLibrarysCovers) {
    SampleNowPlaying sample;
    ASSERT_NO_FATAL_FAILURE(sample.open());
    QQuickWindow* window = sample.window;
    QQuickItem* wall = part(*window, "coverWall");
    QQuickItem* view = part(*window, "nowPlayingView");
    ASSERT_NE(view, nullptr);
    QList<QQuickItem*> all, images, below;
    collect(wall, "artworkImage", all);
    ASSERT_EQ(all.size(), 72);
    // The tiles are laid out once the page has its size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return all.first()->width() > 0; }, 30000));
    for (QQuickItem* image : all) {
        const double top = image->mapToItem(view, QPointF(0, 0)).y();
        (top < view->height() ? images : below) << image;
    }
    EXPECT_GE(images.size(), 20);
    EXPECT_GE(below.size(), 20) << "the wall runs on below the window";
    const auto ready = [&] {
        int n = 0;
        for (QQuickItem* image : images)
            if (image->property("status").toInt() == 1 && image->isVisible()) ++n; // Image.Ready
        return n;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return ready() == images.size(); }, 60000))
        << ready() << " of " << images.size();
    for (QQuickItem* image : below)
        EXPECT_EQ(image->property("source").toString(), QString()) << "a tile below the window loads nothing";
    // After the ripple of the playing artist, each tile shows the item its row holds, address and all, once
    // no turn is under way.
    QList<FlipTileState*> cards;
    for (QQuickItem* image : images) // the picture, its artwork, its tile
        if (QQuickItem* tile = image->parentItem()->parentItem())
            if (auto* card = tile->findChild<FlipTileState*>()) cards << card;
    ASSERT_EQ(cards.size(), images.size());
    QTest::qWait(3500);
    const auto settled = [&] {
        for (FlipTileState* card : cards) {
            QObject* tile = card->parent();
            if (card->shownId() != tile->property("itemId").toString() ||
                card->shownUrl() != tile->property("url").toUrl())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(settled, 30000));
    // No placeholder is left behind: a picture a turn has just asked for may still be on its way.
    const auto allReady = [&] {
        return std::all_of(images.cbegin(), images.cend(),
                           [](const QQuickItem* image) { return image->property("status").toInt() == 1; });
    };
    if (!QTest::qWaitFor(allReady, 30000))
        for (QQuickItem* image : images)
            if (image->property("status").toInt() != 1)
                ADD_FAILURE() << image->property("source").toString().toStdString() << " status "
                              << image->property("status").toInt() << " size " << image->width() << "x"
                              << image->height();

    // A tile that turns, whichever it is, is drawn on its own over its place while it turns (and while it is
    // held after its turn, which a busy machine's event loop may reach before the test looks).
    QQuickItem* turningTiles = part(*window, "turningTiles");
    ASSERT_NE(turningTiles, nullptr);
    FlipTileState* turning = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (FlipTileState* card : cards)
                if (card->drawnOnItsOwn()) turning = card;
            return turning != nullptr;
        },
        30000));
    const auto* tile = qobject_cast<QQuickItem*>(turning->parent());
    ASSERT_NE(tile, nullptr);
    QList<QQuickItem*> drawn;
    collect(turningTiles, "turningTile", drawn);
    EXPECT_TRUE(std::any_of(drawn.cbegin(), drawn.cend(),
                            [&](const QQuickItem* on) {
                                return on->isVisible() && on->x() == tile->x() && on->y() == tile->y() &&
                                       on->width() == tile->width();
                            }))
        << drawn.size() << " tiles drawn on their own, none at the turning tile's place " << tile->x() << ","
        << tile->y();
}

// A tile's turn is drawn by a drawing kept from a turn that is over: a drawing is not made for every turn and
// thrown away after it. The drawing taken up shows the new tile's card, at its place.
TEST(NowPlayingWindow, ATurnTakesUpTheDrawingOfATurnThatIsOver) {
    SampleNowPlaying sample;
    ASSERT_NO_FATAL_FAILURE(sample.open());
    QQuickWindow* window = sample.window;
    QQuickItem* wall = part(*window, "coverWall");
    QQuickItem* turningTiles = part(*window, "turningTiles");
    ASSERT_NE(wall, nullptr);
    const auto card = [](QQuickItem* tile) { return tile->property("card").value<FlipTileState*>(); };
    QList<QQuickItem*> tiles;
    for (QQuickItem* child : wall->childItems())
        if (card(child) && child->property("seen").toBool()) tiles << child;
    ASSERT_GE(tiles.size(), 2);
    // The wall filled and come in; then its own schedule stopped: the test turns the tiles.
    const auto allIn = [&] {
        return std::all_of(tiles.cbegin(), tiles.cend(), [&](QQuickItem* t) { return card(t)->faded(); });
    };
    ASSERT_TRUE(QTest::qWaitFor(allIn, 30000));
    wall->property("model").value<QObject*>()->setProperty("running", false);
    auto* held = wall->findChild<HeldTiles*>();
    ASSERT_NE(held, nullptr);
    // Where the wall is drawn as a plain picture, it takes held tiles into that picture.
    QQuickItem* software = part(*window, "softwareWall");
    ASSERT_NE(software, nullptr);
    EXPECT_EQ(held->written(), software->isVisible());
    // No turn under way, none held.
    const auto still = [&] {
        held->settle();
        return std::none_of(tiles.cbegin(), tiles.cend(),
                            [&](QQuickItem* t) { return card(t)->drawnOnItsOwn(); });
    };
    ASSERT_TRUE(QTest::qWaitFor(still, 30000));
    // Two tiles that show different items.
    QQuickItem* one = tiles[0];
    const auto other = std::find_if(tiles.cbegin(), tiles.cend(), [&](QQuickItem* t) {
        return t->property("itemId") != one->property("itemId");
    });
    ASSERT_NE(other, tiles.cend());
    QQuickItem* two = *other;
    const auto roles = [](QQuickItem* tile) {
        QVariantList values;
        for (const char* role : {"itemId", "url", "pictureOf"})
            values << tile->property(role);
        return values;
    };
    // Turns `tile` to `values` and gives the drawing seen at its place while it turns, or is held after its
    // turn. The drawing is looked for as the tile's state changes, not by polling: on a busy machine a step
    // of the turn comes so late that the turn starts and ends in one event, and a turn of the playing beat
    // is not held after it.
    const auto turn = [&](QQuickItem* tile, const QVariantList& values) -> QQuickItem* {
        QPointer<QQuickItem> seen;
        const auto look = [&] {
            if (seen || !card(tile)->drawnOnItsOwn()) return;
            QList<QQuickItem*> drawings;
            collect(turningTiles, "turningTile", drawings);
            for (QQuickItem* drawing : drawings)
                if (drawing->isVisible() && drawing->x() == tile->x() && drawing->y() == tile->y())
                    seen = drawing;
        };
        QObject watch;
        QObject::connect(card(tile), &FlipTileState::drawnOnItsOwnChanged, &watch, look);
        int k = 0;
        for (const char* role : {"itemId", "url", "pictureOf"})
            tile->setProperty(role, values[k++]);
        return QTest::qWaitFor([&] { return !seen.isNull(); }, 30000) ? seen.data() : nullptr;
    };
    const QVariantList first = roles(one);
    QPointer<QQuickItem> drawing = turn(one, roles(two));
    ASSERT_NE(drawing, nullptr) << "the first turn is drawn at its tile's place";
    ASSERT_TRUE(QTest::qWaitFor(still, 30000));
    const int made = turningTiles->property("made").toInt();
    QQuickItem* again = turn(two, first);
    ASSERT_NE(again, nullptr) << "the second turn is drawn at its tile's place";
    EXPECT_EQ(again, drawing.data()) << "the first turn's drawing is taken up";
    EXPECT_EQ(turningTiles->property("made").toInt(), made);
    EXPECT_EQ(again->property("tile").value<QQuickItem*>(), two) << "it draws the tile that turns";
}

// At the window's largest size, from the first frame in which Now Playing alone fills the window (its
// cross-fade over), the page shows what plays: the cover card with its cover and the song's title, not a
// black page waiting for them. The page's entrances run with the cross-fade, on the clock the frames
// follow, however long the page's first frames take to draw.
TEST(NowPlayingWindow, ItsFirstFullFrameShowsTheCoverAndTheTitle) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    const QString music = home.folder("Music");
    TestHome::copyTree(fixturePath("sample-library"), music);
    TamskApp app;
    ASSERT_TRUE(app.showMainWindow());
    QQuickWindow* window = app.mainWindow();
    window->resize(1920, 1200);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 30000));
    app.library().useFolder(QUrl::fromLocalFile(music));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !app.library().scanning() && app.library().songs().size() == 48; }, 30000));
    // Paused on its first song (the sample songs last a second), so the block's lines stay while it comes.
    app.defaults().set("fadeOnPause", false);
    app.player().play(app.library().albums().first().songs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.player().isPlaying(); }, 30000));
    app.player().toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.player().isPlaying(); }, 30000));
    QTest::qWait(300);

    // The frame itself, taken as it is swapped: no animation moves on between the frame and its picture.
    QImage shot;
    QRectF title, card;
    int coverStatus = -1;
    QObject frames;
    QObject::connect(window, &QQuickWindow::frameSwapped, &frames, [&] {
        QQuickItem* branch = part(*window, "nowPlayingBranch");
        if (!shot.isNull() || !branch || branch->opacity() < 1) return;
        QQuickItem* view = namedItem(window->contentItem(), QStringLiteral("nowPlayingView"));
        QQuickItem* line = view ? namedItem(view, QStringLiteral("titleLine")) : nullptr;
        QQuickItem* text =
            line ? findItem(line,
                            [](QQuickItem* item) {
                                return qstrcmp(item->metaObject()->className(), "QQuickText") == 0 &&
                                       item->isVisible();
                            })
                 : nullptr;
        QQuickItem* cardItem = view ? namedItem(view, QStringLiteral("coverCard")) : nullptr;
        QQuickItem* art = cardItem ? namedItem(cardItem, QStringLiteral("artworkImage")) : nullptr;
        if (text) title = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        if (cardItem) card = cardItem->mapRectToScene(QRectF(0, 0, cardItem->width(), cardItem->height()));
        if (art) coverStatus = art->property("status").toInt();
        shot = window->grabWindow();
    });
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shot.isNull(); }, 30000));
    ASSERT_FALSE(title.isEmpty());
    ASSERT_FALSE(card.isEmpty());
    EXPECT_EQ(coverStatus, 1) << "the cover is loaded"; // Image.Ready

    const double scale = shot.width() / double(window->width());
    const auto bright = [&](const QRectF& area, int above) {
        int n = 0;
        const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toRect() & shot.rect();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                if (qGray(shot.pixel(x, y)) > above) ++n;
        return n;
    };
    // The title's letters, light on the dark page.
    EXPECT_GT(bright(title, 140), 40) << "the title is drawn";
    // The card's white frame, 5 points wide, down its left side.
    const QRectF frame(card.left() + 1, card.top() + 10, 3, card.height() - 20);
    EXPECT_GT(bright(frame, 200), frame.width() * frame.height() * scale * scale * 0.9)
        << "the card is drawn";
}
