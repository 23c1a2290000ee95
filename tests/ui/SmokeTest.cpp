#include "core/Defaults.h"
#include "shell/AppModel.h"
#include "shell/MusicChoosers.h"
#include "shell/TamskApp.h"
#include "shell/look/ChromeBackdrop.h"
#include "shell/look/ColorMath.h"
#include "shell/look/Theme.h"
#include "support/BusyLoops.h"
#include "support/PrivateBus.h"
#include "support/ShowQml.h"
#include "support/ShownWindow.h"
#include "support/SignalHandlers.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMetaEnum>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {
// What the user sees that is not set in the program's typeface, as "class "text" in family". A text or
// control that names no family must inherit it, and draw no character the typeface lacks (the system would
// draw it from another font); a fixed-pitch field (a path, a key) is the one exception.
QStringList outsideTheTypeface(const QQuickItem* item) {
    QStringList out;
    if (!item->isVisible()) return out;
    const QMetaObject* meta = item->metaObject();
    if (const int index = meta->indexOfProperty("font"); index >= 0) {
        const QVariant font = meta->property(index).read(item);
        if (font.metaType() == QMetaType::fromType<QFont>()) {
            const QFontInfo used(font.value<QFont>());
            // The face itself: a font's metrics count what its fallbacks draw.
            const QRawFont face = QRawFont::fromFont(font.value<QFont>());
            const QString text = item->property("text").toString();
            const auto lacking = [&] {
                for (const char32_t c : text.toUcs4())
                    if (!QChar::isSpace(c) && !face.supportsCharacter(c))
                        return QStringLiteral(" (lacks U+%1)").arg(quint32(c), 4, 16, QLatin1Char('0'));
                return QString();
            }();
            // The fixed-pitch face is the system's own, which a font database need not mark as fixed pitch
            // (fontconfig leaves Noto Sans Mono unmarked).
            static const QString fixedFamily =
                QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
            const bool fixed = used.fixedPitch() || used.family() == fixedFamily;
            if (!fixed && (used.family() != Theme::fontFamily() || !lacking.isEmpty()))
                out << QStringLiteral("%1 \"%2\" in %3%4")
                           .arg(QLatin1String(meta->className()), text, used.family(), lacking);
        }
    }
    for (const QQuickItem* child : item->childItems())
        out += outsideTheTypeface(child);
    return out;
}
// The libraries and plugins mapped into this process whose file paths contain `part`.
QStringList mapped(const QString& part) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("/proc/self/maps unreadable")};
    QStringList out;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if (line.contains('/') && path.contains(part) && !out.contains(path)) out << path;
    }
    return out;
}

// How long a program this test started may take to come up, hand over or end before the test calls it a
// failure. Each wait ends as soon as the program is there or gone, so the limit only bounds a failure: on a
// machine busy with other work, or under AddressSanitizer (whose leak check scans the whole heap at exit), a
// start or a quit takes many times what it takes on a quiet machine.
constexpr int processLimitMs = 60000;

} // namespace

// What only one page draws is loaded when that page first shows, never at start: Qt Quick 3D (with Qt's
// shader tools, whose tables alone hold some 7 MB) for the pocket player's 3-D scene. The graphics effects
// module (which brings the shader tools too) is loaded by no view: not at start, nor by browsing the
// collection or Now Playing. First of the tests: what one of them loads stays loaded in this process.
TEST(UiSmoke, AStartLoadsOnlyWhatItsWindowDraws) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    ASSERT_TRUE(app.showMainWindow());
    QQuickWindow* window = app.mainWindow();
    ASSERT_NE(window, nullptr);
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    ASSERT_TRUE(swapped.wait(30000));
    QTest::qWait(500);
    for (const char* part : {"libQt6Quick3D", "libQt6ShaderTools", "Qt5Compat", "libvelto_pocketscene"})
        EXPECT_EQ(mapped(QLatin1String(part)), QStringList()) << part << " loaded at start";

    // Nor does browsing the collection: its pictures are rounded and its rows faded by the look's own
    // shaders.
    app.app().go(Nav::Page::collection);
    const QMetaEnum sections = QMetaEnum::fromType<Nav::CollectionTamsk>();
    for (int k = 0; k < sections.keyCount(); ++k) {
        app.app().setCollectionTamskAnimated(Nav::CollectionTamsk(sections.value(k)));
        swapped.clear();
        window->update();
        EXPECT_TRUE(swapped.wait(30000)) << sections.key(k);
        QTest::qWait(300);
    }
    for (const char* part : {"libQt6ShaderTools", "Qt5Compat"})
        EXPECT_EQ(mapped(QLatin1String(part)), QStringList()) << part << " loaded by the collection";
    // Nor Now Playing, whose shade is a shader of its own too.
    app.app().go(Nav::Page::nowPlaying);
    const auto nowPlaying = [&](const QQuickItem* in, const auto& self) -> bool {
        if (in->objectName() == QLatin1String("nowPlayingView") && in->isVisible()) return true;
        for (const QQuickItem* child : in->childItems())
            if (self(child, self)) return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return nowPlaying(window->contentItem(), nowPlaying); }, 30000));
    QTest::qWait(300);
    for (const char* part : {"libQt6ShaderTools", "Qt5Compat"})
        EXPECT_EQ(mapped(QLatin1String(part)), QStringList()) << part << " loaded by Now Playing";

    // The sample player's page shows the player in 3-D: the scene's module comes with it, and the scene is
    // made from it.
    app.app().go(Nav::Page::playerSummary);
    const std::function<const QQuickItem*(const QQuickItem*)> host =
        [&](const QQuickItem* in) -> const QQuickItem* {
        if (in->objectName() == QLatin1String("deviceScene") && in->isVisible()) return in;
        for (const QQuickItem* child : in->childItems())
            if (const QQuickItem* found = host(child)) return found;
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QQuickItem* h = host(window->contentItem());
            return h && h->property("item").value<QQuickItem*>();
        },
        60000));
    EXPECT_FALSE(host(window->contentItem())->property("failed").toBool());
    EXPECT_FALSE(mapped(QStringLiteral("Velto/PocketScene/libvelto_pocketscene")).isEmpty());
    EXPECT_FALSE(mapped(QStringLiteral("libQt6Quick3D")).isEmpty());
}

// The look's own shaders, which stand in for the graphics effects module in the window's chrome, the
// collection and Mixview: a hovered tile mixes toward white by its brightness at each pixel's coverage (its
// rounded corners stay clear); the glow runs from its centre colour to its ring colour at 0.3 of its width
// and is clear from 0.5 on; a round mask keeps its circle; an edge fade runs linearly from clear at each
// end; a box's shadow is whole well inside the box, half at its edge and clear its radius beyond, and
// rounds its corners.
TEST(UiSmoke, TheLooksShadersBrightenGlowRoundFadeAndShade) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    std::unique_ptr<QObject> made = showQml(app, R"(
        import QtQuick
        import Velto.Shell
        Window {
            width: 200; height: 280; visible: true; color: "black"
            Rectangle {
                x: 10; y: 10; width: 80; height: 80; radius: 30; color: "#404040"
                HoverLift { lift: 1; hovered: true; amount: 0.5 }
            }
            GlowDisc { x: 100; width: 100; height: 100; centre: "#ff0000"; ring: "#0000ff" }
            Rectangle {
                x: 10; y: 110; width: 80; height: 80; color: "white"
                layer.enabled: true
                layer.effect: RoundMask { radius: 40 }
            }
            Rectangle {
                x: 100; y: 110; width: 100; height: 80; color: "white"
                layer.enabled: true
                layer.effect: EdgeFade { fadeIn: 0.5; fadeOut: 0.2 }
            }
            // Edges on pixel centres, so the figures below are the shader's own.
            BoxShadow {
                x: 40.5; y: 220.5; width: 120; height: 40
                glowRadius: 10; cornerRadius: 10; color: "white"
            }
        })");
    ASSERT_TRUE(made);
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    QTest::qWait(1000); // the brightening eases in
    const QImage shot = window->grabWindow();
    const auto rgb = [&](int x, int y) {
        const QRgb p = shot.pixel(x, y);
        return std::array<int, 3>{qRed(p), qGreen(p), qBlue(p)};
    };
    const auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(got[k] - want[k]) > 8) return false; // pixel centres lie half a point off
        return true;
    };
    const struct {
        int x, y;
        std::array<int, 3> want;
        const char* what;
    } cases[] = {
        {50, 50, {160, 160, 160}, "0x40 half way to white"},
        {12, 12, {0, 0, 0}, "the tile's clear corner stays clear"},
        {150, 50, {255, 0, 0}, "the glow's centre"},
        {165, 50, {128, 0, 128}, "half way to the ring"},
        {180, 50, {0, 0, 255}, "the ring"},
        {190, 50, {0, 0, 128}, "half way to clear"},
        {199, 99, {0, 0, 0}, "clear beyond its edge"},
        {50, 150, {255, 255, 255}, "a rounded picture's middle"},
        {14, 114, {0, 0, 0}, "outside its circle"},
        {50, 111, {255, 255, 255}, "inside its circle at the top"},
        {125, 150, {130, 130, 130}, "half way in at the leading edge"},
        {160, 150, {255, 255, 255}, "between the fades"},
        {190, 150, {121, 121, 121}, "half way out at the trailing edge"},
        {100, 240, {255, 255, 255}, "the shadow's middle"},
        {100, 220, {128, 128, 128}, "half at the shadow's edge"},
        {100, 225, {215, 215, 215}, "half its radius inside"},
        {100, 215, {40, 40, 40}, "half its radius outside"},
        {100, 210, {0, 0, 0}, "clear its radius beyond"},
        {40, 220, {53, 53, 53}, "a corner rounded by its radius"},
    };
    for (const auto& c : cases) {
        const auto got = rgb(c.x, c.y);
        EXPECT_TRUE(near(got, c.want)) << c.what << ": " << got[0] << "," << got[1] << "," << got[2];
    }
}

// The window's backdrop, as the window's GL drawing blends its grid of coloured points, looks as its
// gradients painted pixel by pixel: within two levels of 255 everywhere, in either appearance, with the plum
// wash whole or partly faded in, and with the gradients' centre far off the item (beyond their radius, the
// last colour).
TEST(UiSmoke, TheBackdropIsDrawnAsItsGradientsArePainted) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    std::unique_ptr<QObject> made = showQml(app, R"(
        import QtQuick
        import Velto.Shell
        Window {
            width: 1200; height: 800; visible: true; color: "black"
            ChromeBackdrop { objectName: "a"; width: 600; height: 400; dark: true }
            ChromeBackdrop { objectName: "b"; x: 600; width: 600; height: 400; dark: false }
            ChromeBackdrop { objectName: "c"; y: 400; width: 600; height: 400; dark: true; wash: 1 }
            ChromeBackdrop {
                objectName: "d"; x: 600; y: 400; width: 600; height: 400; dark: true; wash: 0.4
                centre: Qt.point(-1.2, 2.5)
            }
        })");
    ASSERT_TRUE(made);
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    const QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    for (const char* name : {"a", "b", "c", "d"}) {
        auto* backdrop = made->findChild<ChromeBackdrop*>(QString::fromLatin1(name));
        ASSERT_NE(backdrop, nullptr) << name;
        const QSize size = backdrop->size().toSize();
        QImage painted(size, QImage::Format_RGB32);
        {
            QPainter p(&painted);
            ChromeBackdrop::paint(p, backdrop->size(), backdrop->dark(), backdrop->wash(),
                                  backdrop->centre());
        }
        const QPoint at = backdrop->position().toPoint();
        int worst = 0;
        QPoint where;
        for (int y = 0; y < size.height(); y += 3) {
            for (int x = 0; x < size.width(); x += 5) {
                const QRgb want = painted.pixel(x, y), got = shot.pixel(at + QPoint(x, y));
                const int d =
                    std::max({std::abs(qRed(want) - qRed(got)), std::abs(qGreen(want) - qGreen(got)),
                              std::abs(qBlue(want) - qBlue(got))});
                if (d > worst) {
                    worst = d;
                    where = QPoint(x, y);
                }
            }
        }
        EXPECT_LE(worst, 2) << name << ": largest difference in levels of 255, at " << where.x() << ","
                            << where.y() << ": drawn " << QColor(shot.pixel(at + where)).name().toStdString()
                            << ", painted " << QColor(painted.pixel(where)).name().toStdString();
    }
}

// The artist page's cover strip blurs its backdrop in two passes at a quarter of its size: an edge between
// white and black becomes a Gaussian step of deviation 4.6 texels (18.4 points here) across, and rows that
// are alike stay so down.
TEST(UiSmoke, TheCoverStripsBackdropBlurs) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    std::unique_ptr<QObject> made = showQml(app, R"(
        import QtQuick
        Window {
            width: 200; height: 100; visible: true; color: "black"
            Item {
                id: picture
                width: 50; height: 25; visible: false
                Rectangle { width: 25; height: 25; color: "white" }
            }
            ShaderEffectSource { id: small; sourceItem: picture; visible: false }
            ShaderEffect {
                id: across
                width: 50; height: 25; visible: false
                readonly property var source: small
                readonly property vector2d texel: Qt.vector2d(1 / 50, 0)
                readonly property real sigma: 4.6
                readonly property real saturation: 0
                fragmentShader: "qrc:/Velto/Collection/BlurPass.frag.qsb"
            }
            ShaderEffectSource { id: acrossTexture; sourceItem: across; visible: false }
            ShaderEffect {
                width: 200; height: 100
                readonly property var source: acrossTexture
                readonly property vector2d texel: Qt.vector2d(0, 1 / 25)
                readonly property real sigma: 4.6
                readonly property real saturation: 0
                fragmentShader: "qrc:/Velto/Collection/BlurPass.frag.qsb"
            }
        })");
    ASSERT_TRUE(made);
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    QTest::qWait(300);
    const QImage shot = window->grabWindow();
    const auto grey = [&](int x, int y) { return qRed(shot.pixel(x, y)); };
    // x in points; the edge lies at 100, a deviation is 18.4 points.
    const struct {
        int x;
        double covered;
    } cases[] = {{4, 1}, {64, 0.975}, {82, 0.84}, {100, 0.5}, {118, 0.16}, {136, 0.025}, {196, 0}};
    for (const auto& c : cases)
        for (int y : {10, 50, 90})
            EXPECT_NEAR(grey(c.x, y), 255 * c.covered, 14) << c.x << "," << y;
}

TEST(UiSmoke, MainWindowShowsAndIsCaptured) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    ASSERT_TRUE(app.showMainWindow());
    QQuickWindow* window = app.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), "VELTO");
    EXPECT_EQ(window->size(), QSize(1280, 800));
    // The move of the former folder ran before anything else.
    EXPECT_TRUE(app.defaults().boolValue("movedFromTamsk", false));

    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    ASSERT_TRUE(swapped.wait(30000));
    const QImage shot = window->grabWindow();
    ASSERT_FALSE(shot.isNull());
    const QString folder =
        qEnvironmentVariable("VELTO_SCREENSHOTS", QStringLiteral(VELTO_BUILD_DIR "/screenshots"));
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/main.png"));

    // The same window dark, and with files dragged over it.
    const auto capture = [&](const QString& name) {
        swapped.clear();
        window->update();
        ASSERT_TRUE(swapped.wait(30000));
        QTest::qWait(500); // let the fades finish
        const QImage image = window->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(folder + "/" + name));
        // A dark window and the drop panel's scrim are visibly darker than the light window.
        EXPECT_LT(qGray(image.pixel(640, 400)), qGray(shot.pixel(640, 400))) << name.toStdString();
    };
    app.defaults().set("appearance", "dark");
    capture("main-dark.png");
    // A menu of the top band follows the window's scheme, and Escape closes it without going back.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(19, 14));
    capture("menu-dark.png");
    QTest::keyClick(window, Qt::Key_Escape);
    app.defaults().set("appearance", "light");
    app.root().setDropping(true);
    capture("drop-panel.png");
    app.root().setDropping(false);

    // Opening the main window again raises the one window instead of making a second.
    ASSERT_TRUE(app.showMainWindow());
    EXPECT_EQ(app.engine().rootObjects().size(), 1);
}

#include <QProcess>
#include <csignal>

// Logout and `kill` send SIGTERM: the program must end through its event loop (so the stores write what they
// hold) and exit with 0, not die of the signal.
TEST(UiSmoke, QuitsCleanlyOnSigterm) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    QProcess velto;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    velto.setProcessEnvironment(env);
    velto.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), {});
    ASSERT_TRUE(velto.waitForStarted(5000));
    // The settings file gets its first write once the start-up migration has run.
    ASSERT_TRUE(QTest::qWaitFor([] { return QFileInfo::exists(Defaults::standardPath()); }, processLimitMs));
    ::kill(pid_t(velto.processId()), SIGTERM);
    ASSERT_TRUE(velto.waitForFinished(processLimitMs));
    EXPECT_EQ(velto.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velto.exitCode(), 0);
}

#include <QDBusConnection>
#include <QDBusConnectionInterface>

// A second start finds the first on the session bus, asks it to show its window and ends at once, having
// made nothing of its own; the first keeps running.
TEST(UiSmoke, ASecondStartHandsOverToTheFirst) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bus->isServiceRegistered("org.mpris.MediaPlayer2.velto").value(); }, processLimitMs));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), {});
    ASSERT_TRUE(second.waitForFinished(processLimitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(processLimitMs));
    EXPECT_EQ(first.exitCode(), 0);
    // The name is free again for the next start.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !bus->isServiceRegistered("org.mpris.MediaPlayer2.velto").value(); }, processLimitMs));
}

// A bare second start (the desktop's launcher clicked again) brings the running VELTO's window forward,
// over the bus or, without one, through the data folder's socket: a closed window is shown again and a
// minimised one restored, and the second start ends with success at once, having made nothing.
TEST(UiSmoke, ABareSecondStartBringsTheFirstWindowForward) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    ASSERT_FALSE(app.handedOver());
    ASSERT_TRUE(app.showMainWindow());
    QQuickWindow* window = app.mainWindow();
    ASSERT_NE(window, nullptr);
    QProcessEnvironment onBus = QProcessEnvironment::systemEnvironment();
    onBus.insert("QT_QPA_PLATFORM", "offscreen");
    QProcessEnvironment withoutBus = onBus;
    withoutBus.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velto-test-bus");
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bus->isServiceRegistered("org.mpris.MediaPlayer2.velto").value(); }, processLimitMs));
    struct Case {
        const char* name;
        const QProcessEnvironment& env;
        bool minimised;
    };
    const Case cases[] = {{"closed, over the bus", onBus, false},
                          {"minimised, over the bus", onBus, true},
                          {"closed, without a bus", withoutBus, false},
                          {"minimised, without a bus", withoutBus, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.minimised)
            window->showMinimized();
        else
            window->hide();
        ASSERT_TRUE(c.minimised ? bool(window->windowStates() & Qt::WindowMinimized) : !window->isVisible());
        QProcess second;
        second.setProcessEnvironment(c.env);
        second.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), {});
        ASSERT_TRUE(second.waitForStarted(processLimitMs));
        // The first answers on this event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, processLimitMs));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->isVisible() && !(window->windowStates() & Qt::WindowMinimized); },
            processLimitMs));
    }
    EXPECT_EQ(app.engine().rootObjects().size(), 1) << "the one window came forward, no other was made";
}

#include "core/DataFolder.h"
#include "library/LibraryStore.h"
#include "platform/mpris/MprisService.h"
#include "platform/session/DataFolderLock.h"

#include <QDeadlineTimer>
#include <QMimeData>
#include <QThread>

// The data folder's lock keeps one VELTO per data folder: while a first holds it, a second start never makes
// stores of its own, even when the first cannot be reached (no bus, and stopped before it listened); it
// says so, and fails.
TEST(UiSmoke, ASecondStartNeverRunsBesideAFirstItCannotReach) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    DataFolderLock first(DataFolder::path());
    ASSERT_EQ(first.take(), DataFolderLock::Take::held);
    {
        TamskApp second;
        EXPECT_TRUE(second.handedOver());
        EXPECT_TRUE(second.handOverFailed());
        EXPECT_TRUE(second.handOverText().contains("VELTO is already running"))
            << second.handOverText().toStdString();
    }
    // Nothing of the second start's own was written (the folder is the first one's lock).
    EXPECT_FALSE(QFileInfo::exists(Defaults::standardPath()));
    EXPECT_TRUE(QDir(DataFolder::path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// Add Music… and Choose Music Folder… open their choosers (the program's own, drawn in QML where no desktop
// chooser runs) where a user looks first, not in the program's working folder: Add Music… in the home
// folder, Choose Music Folder… in the music folder; and a cancel leaves everything as it was.
TEST(UiSmoke, TheFileChoosersOpenAndCancel) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    QQuickWindow* window = shownMainWindow(app);
    ASSERT_NE(window, nullptr);
    app.library().useFolder(QUrl::fromLocalFile(home.folder("Music")));
    const QString folder = app.library().folder().path();
    const struct {
        const char* name;
        QString opensIn;
    } cases[] = {{"addFilesDialog", QDir::homePath()},
                 {"addFolderDialog", QDir::homePath()},
                 {"chooseFolderDialog", folder}};
    for (const auto& [name, opensIn] : cases) {
        QObject* dialog = window->findChild<QObject*>(name);
        ASSERT_NE(dialog, nullptr) << name;
        QSignalSpy rejected(dialog, SIGNAL(rejected()));
        ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "open"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("visible").toBool(); }, 30000)) << name;
        EXPECT_EQ(QDir::cleanPath(dialog->property("currentFolder").toUrl().toLocalFile()),
                  QDir::cleanPath(opensIn))
            << name;
        QTest::qWait(200); // let the chooser list its folder
        ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "reject"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 30000)) << name;
        EXPECT_EQ(rejected.size(), 1) << name;
    }
    EXPECT_EQ(app.library().folder().path(), folder);
}

// Qt's file dialog (where no desktop chooser runs) reads in either scheme, whichever it was first opened in
// and whichever it is switched to while open: every name and label on it stands out from what it is drawn
// on. Opened dark and then shown light, its names stayed white on light grey, its "Filter" label white on
// white and its filter box dark.
TEST(UiSmoke, TheFileDialogReadsInEitherScheme) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    const QString folder = home.folder("songs");
    for (const char* name : {"one.mp3", "two.flac", "three.ogg"})
        TestHome::writeFile(folder + "/" + name, "not really a song");
    TestHome::writeFile(folder + "/an album/four.mp3", "not really a song");
    TamskApp app;
    QQuickWindow* window = shownMainWindow(app);
    ASSERT_NE(window, nullptr);

    // What a text is drawn on: the nearest shown, filled background of a control around it, else the
    // dialog's own.
    const auto fill = [](QObject* background) {
        auto* item = qobject_cast<QQuickItem*>(background);
        const QColor colour = background ? background->property("color").value<QColor>() : QColor();
        return item && item->isVisible() && item->opacity() > 0.5 && colour.isValid() && colour.alphaF() > 0.5
                   ? colour
                   : QColor();
    };
    // The texts of the dialog that do not stand out, with their colours.
    const auto unreadable = [&](QObject* popup) {
        QStringList out;
        auto* content = popup->property("contentItem").value<QQuickItem*>();
        QQuickItem* whole = content ? content->parentItem() : nullptr;
        if (!whole) return QStringList{"no dialog"};
        const QColor dialogGround = fill(popup->property("background").value<QObject*>());
        if (!dialogGround.isValid()) return QStringList{"no ground"};
        QList<QQuickItem*> items;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* in) {
            for (QQuickItem* child : in->childItems()) {
                items.append(child);
                collect(child);
            }
        };
        collect(whole);
        for (QQuickItem* item : items) {
            // Its texts, and the drawn symbols that say what a control does (the filter box's arrows).
            const bool symbol = item->inherits("QQuickColorImage");
            if (!item->inherits("QQuickText") && !item->inherits("QQuickTextInput") && !symbol) continue;
            const QString text =
                symbol ? item->property("source").toUrl().fileName() : item->property("text").toString();
            bool shown = !text.isEmpty() && item->width() > 0;
            for (QQuickItem* up = item; up && shown; up = up->parentItem())
                shown = up->isVisible() && up->opacity() > 0.1;
            if (!shown) continue;
            QColor ground = dialogGround;
            for (QQuickItem* up = item; up && up != whole; up = up->parentItem())
                if (const QColor own = fill(up->property("background").value<QObject*>()); own.isValid()) {
                    ground = own;
                    break;
                }
            const QColor ink = item->property("color").value<QColor>();
            if (ColorMath::contrast(ink, ground) < 3)
                out.append(QStringLiteral("\"%1\" %2 on %3").arg(text, ink.name(), ground.name()));
        }
        return out;
    };

    // Each dialog makes its parts as it first opens: one of each kind, first opened in each scheme.
    const struct {
        const char* dialog;
        bool folder; // asked for a folder rather than songs
        const char* parts;
        const char* first;
        const char* then;
    } cases[] = {{"addFilesDialog", false, "QQuickFileDialogImpl", "dark", "light"},
                 {"addFolderDialog", true, "QQuickFolderDialogImpl", "light", "dark"}};
    for (const auto& [name, folderWanted, parts, first, then] : cases) {
        SCOPED_TRACE(std::string(name) + " opened " + first + ", then " + then);
        QObject* dialog = window->findChild<QObject*>(name);
        ASSERT_NE(dialog, nullptr);
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder));
        app.defaults().set("appearance", QString::fromLatin1(first));
        QTest::qWait(100);
        // Opened as Add Music… opens it where no desktop chooser answers (none runs here).
        app.choosers().chooseMusic(folderWanted);
        QObject* popup = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QObject* o : window->findChildren<QObject*>())
                    if (o->inherits(parts) && o->property("visible").toBool()) popup = o;
                return popup != nullptr;
            },
            30000));
        QTest::qWait(300); // the folder listed
        for (const char* scheme : {first, then}) {
            SCOPED_TRACE(scheme);
            app.defaults().set("appearance", QString::fromLatin1(scheme));
            // The folder listed, its first row current.
            QTest::qWait(500);
            EXPECT_EQ(unreadable(popup).join("; ").toStdString(), "");
        }
        ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "reject"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 30000));
    }
}

// The settings page in a window of the least size, section by section: no row's title or help runs under its
// control (the Last.fm key field leaves its help no room beside it), and a section that fits its pane has no
// scroll bar.
TEST(UiSmoke, SettingsRowsKeepClearOfTheirControlsAtTheLeastSize) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    QQuickWindow* window = shownMainWindow(app);
    ASSERT_NE(window, nullptr);
    window->resize(1040, 700);
    app.app().go(Nav::Page::settings);
    // Items made by repeaters and loaders are found through the item tree.
    const std::function<void(QQuickItem*, QList<QQuickItem*>&)> collect = [&](QQuickItem* in,
                                                                              QList<QQuickItem*>& out) {
        for (QQuickItem* child : in->childItems()) {
            out.append(child);
            collect(child, out);
        }
    };
    const auto named = [&](const char* name) -> QQuickItem* {
        QList<QQuickItem*> all;
        collect(window->contentItem(), all);
        for (QQuickItem* item : all)
            if (item->objectName() == QLatin1String(name)) return item;
        return nullptr;
    };
    QQuickItem* scroll = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (scroll = named("sectionScroll")) != nullptr; }, soonMs));
    QObject* controller = nullptr;
    for (QQuickItem* up = scroll; up && !controller; up = up->parentItem())
        if (QObject* c = up->property("page").value<QObject*>(); c && c->inherits("SettingsController"))
            controller = c;
    ASSERT_NE(controller, nullptr);
    QQuickItem* bar = nullptr;
    for (QQuickItem* child : scroll->childItems())
        if (child->inherits("QQuickScrollBar")) bar = child;
    ASSERT_NE(bar, nullptr);
    const auto sceneRect = [](const QQuickItem* item) {
        return QRectF(item->mapToScene(QPointF(0, 0)), item->size());
    };
    const int sections = int(controller->property("sections").toList().size());
    ASSERT_GT(sections, 3);
    for (int section = 0; section < sections; ++section) {
        SCOPED_TRACE(section);
        controller->setProperty("section", section);
        // The rows laid out: each text beside or above its control, never over it.
        const auto overlaps = [&] {
            QStringList out;
            QList<QQuickItem*> all;
            collect(scroll, all);
            for (QQuickItem* text : all) {
                if (text->objectName() != QLatin1String("rowText") || !text->isVisible()) continue;
                const QQuickItem* control = nullptr;
                for (QQuickItem* sibling : text->parentItem()->childItems())
                    if (sibling->objectName() == QLatin1String("rowControl")) control = sibling;
                if (control && control->width() > 0 && sceneRect(text).intersects(sceneRect(control)))
                    out.append(text->parentItem()->property("title").toString());
            }
            return out;
        };
        QStringList overlapping;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (overlapping = overlaps()).isEmpty(); }, soonMs))
            << overlapping.join(", ").toStdString();
        const bool fits = scroll->property("contentHeight").toDouble() <= scroll->height();
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() == !fits; }, soonMs)) << "fits " << fits;
    }
}

// A SIGTERM at any moment of the start, also while the settings are first written, ends the program
// through its event loop: the quit signals are set up before the bus name, and the name before any file.
TEST(UiSmoke, SigtermRightAfterTheNameIsTakenQuitsCleanly) {
    ASSERT_TRUE(usePrivateBus());
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (int run = 0; run < 3; ++run) {
        TestHome home;
        QProcess velto;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        velto.setProcessEnvironment(env);
        velto.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), {});
        ASSERT_TRUE(velto.waitForStarted(5000));
        QDeadlineTimer deadline(processLimitMs);
        while (!bus->isServiceRegistered(MprisService::defaultBusName).value() && !deadline.hasExpired())
            QThread::usleep(200);
        ::kill(pid_t(velto.processId()), SIGTERM);
        ASSERT_TRUE(velto.waitForFinished(processLimitMs));
        EXPECT_EQ(velto.exitStatus(), QProcess::NormalExit) << "run " << run;
        EXPECT_EQ(velto.exitCode(), 0) << "run " << run;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !bus->isServiceRegistered(MprisService::defaultBusName).value(); }, processLimitMs));
    }
}

// Files dragged over the window show the drop panel and are taken; a drag of text (or of a pick between
// the pages) is refused before it can start an import.
TEST(UiSmoke, OnlyDragsOfFilesAreTaken) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    QQuickWindow* window = shownMainWindow(app);
    ASSERT_NE(window, nullptr);

    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        bool taken;
    };
    const QString song = home.folder("elsewhere") + "/song.mp3";
    const std::vector<Case> cases{
        {"text", [](QMimeData& m) { m.setText("hello"); }, false},
        {"web address", [](QMimeData& m) { m.setUrls({QUrl("https://example.com/a.mp3")}); }, false},
        {"file", [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(song)}); }, true},
    };
    for (const Case& c : cases) {
        QMimeData mime;
        c.fill(mime);
        const QPoint at(640, 400);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        EXPECT_EQ(move.isAccepted(), c.taken) << c.name;
        EXPECT_EQ(app.root().dropping(), c.taken) << c.name;
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        EXPECT_FALSE(app.root().dropping()) << c.name;
    }
}

#include "playback/Player.h"

// The small floating window, with a song in it, saved as mini.png.
TEST(UiSmoke, MiniWindowIsCaptured) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TamskApp app;
    Song song;
    song.url = FileUrl::fromPath(home.folder("Music") + "/Night Songs/02 Ete Nights.mp3");
    song.title = "ÉTÉ Nights";
    song.artist = song.albumArtist = "Lune DeVille";
    song.album = "Night Songs";
    song.duration = 245;
    app.player().play({song});
    QQuickWindow* mini = shownMiniWindow(app);
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->width(), 340);
    QTest::qWait(500);
    const QImage shot = mini->grabWindow();
    ASSERT_FALSE(shot.isNull());
    const QString folder =
        qEnvironmentVariable("VELTO_SCREENSHOTS", QStringLiteral(VELTO_BUILD_DIR "/screenshots"));
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/mini.png"));
    // The panel's background is the view's near-black, not the window's own black.
    EXPECT_EQ(QColor(shot.pixel(4, shot.height() - 4)), QColor(18, 18, 18));
}

#include "library/LibraryStore.h"
#include "library/PlaylistStore.h"
#include "shell/AppModel.h"
#include "shell/MusicChoosers.h"

namespace {
// The window sizes the pages are pictured at: the window's own unless VELTO_SHOT_SIZES names others, as
// "1040x700,1920x1200" (the smallest window and a large screen). A run at other sizes takes longer than a
// case's time in ctest allows; run the program itself for it.
QList<QSize> shotSizes() {
    QList<QSize> sizes;
    for (const QString& part :
         qEnvironmentVariable("VELTO_SHOT_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList wh = part.trimmed().split(QLatin1Char('x'));
        const QSize size = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
        if (size.isEmpty())
            ADD_FAILURE() << "VELTO_SHOT_SIZES: not a size: " << part.toStdString();
        else
            sizes << size;
    }
    return sizes;
}

// The warnings printed while a program of the tests below runs: normal use prints none.
QStringList printedWarnings;
QtMessageHandler formerHandler = nullptr;
void keepWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg || type == QtCriticalMsg) printedWarnings.append(text);
    if (formerHandler) formerHandler(type, context, text);
}
struct WarningWatch {
    WarningWatch() {
        printedWarnings.clear();
        formerHandler = qInstallMessageHandler(keepWarnings);
    }
    ~WarningWatch() { qInstallMessageHandler(formerHandler); }
};

// The whole program over a small library, for pictures of its pages: each picture is taken light and dark
// and saved as page-<name>[-dark].png (page-<name>[-dark]-<w>x<h>.png at the sizes of VELTO_SHOT_SIZES), the
// pictures to hold against the pages' measures. One program for each group of pages, so that each case stays
// well inside its time on a busy machine.
struct PageShots {
    WarningWatch warnings;
    bool bus = usePrivateBus();
    TestHome home;
    TamskApp app;
    QQuickWindow* window = nullptr;
    QString folder =
        qEnvironmentVariable("VELTO_SCREENSHOTS", QStringLiteral(VELTO_BUILD_DIR "/screenshots"));
    std::unique_ptr<QSignalSpy> swapped;

    PageShots() {
        EXPECT_TRUE(bus);
        const QString music = home.folder("Music");
        TestHome::copyTree(fixturePath("sample-library"), music);
        EXPECT_TRUE(app.showMainWindow());
        window = app.mainWindow();
        EXPECT_NE(window, nullptr);
        app.library().useFolder(QUrl::fromLocalFile(music));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !app.library().scanning() && app.library().songs().size() == 48; }, 60000))
            << app.library().songs().size();
        // One playlist of the user's, so the playlists section shows its own rows above the automatic ones.
        QList<Song> mix = app.library().albums().first().songs;
        mix.append(app.library().albums().last().songs.first());
        app.playlists().create(QStringLiteral("road trip"), mix);
        QDir().mkpath(folder);
        swapped = std::make_unique<QSignalSpy>(window, &QQuickWindow::frameSwapped);
    }
    ~PageShots() {
        app.defaults().set("appearance", "light");
        // Every page shown, in both appearances, at every size: not one warning line.
        EXPECT_EQ(printedWarnings.join(QLatin1Char('\n')).toStdString(), "");
    }

    // A page that is made when it opens, and fades in, is captured once it is fully there. Items made by
    // loaders and repeaters are found through the item tree, which their object parents need not follow.
    static const QQuickItem* find(const QQuickItem* in, const QString& name) {
        if (in->objectName() == name) return in;
        for (const QQuickItem* child : in->childItems())
            if (const QQuickItem* found = find(child, name)) return found;
        return nullptr;
    }
    const QQuickItem* find(const QString& name) const { return find(window->contentItem(), name); }
    // An entrance still plays somewhere on screen: a view fading or sliding in, or waiting for its turn.
    // (An effect is an invisible child of the item it moves.)
    static bool entering(const QQuickItem* in) {
        if (in->objectName() == QLatin1String("entranceEffect")) return in->property("running").toBool();
        if (!in->isVisible()) return false;
        for (const QQuickItem* child : in->childItems())
            if (entering(child)) return true;
        return false;
    }
    // `settled`, when given, is waited for before each picture: what the page still animates.
    // `reopen`, when given, opens again at each size what a change of the window's size closes (a menu).
    void capture(const QString& name, const std::function<bool()>& settled = {},
                 const std::function<void()>& reopen = {}) {
        const QList<QSize> sizes = shotSizes();
        if (sizes.isEmpty()) return captureAt(name, QString(), settled);
        const QSize own = window->size();
        for (const QSize& size : sizes) {
            window->resize(size);
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, 30000))
                << name.toStdString() << " at " << size.width() << "x" << size.height();
            if (reopen) {
                swapped->clear();
                window->update();
                EXPECT_TRUE(swapped->wait(30000)) << name.toStdString();
                reopen();
            }
            captureAt(name, QStringLiteral("-%1x%2").arg(size.width()).arg(size.height()), settled);
        }
        window->resize(own);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == own; }, 30000)) << name.toStdString();
        // Laid out at its own size again (a frame drawn) before the test goes on by where things are.
        swapped->clear();
        window->update();
        EXPECT_TRUE(swapped->wait(30000)) << name.toStdString();
    }
    void captureAt(const QString& name, const QString& sizeSuffix, const std::function<bool()>& settled) {
        for (const char* scheme : {"light", "dark"}) {
            app.defaults().set("appearance", QString::fromLatin1(scheme));
            swapped->clear();
            window->update();
            // A sanitized build's first frame of a page on a busy machine can take more than ten seconds.
            ASSERT_TRUE(swapped->wait(30000)) << name.toStdString();
            QTest::qWait(700); // the page slide and the fades
            // A slow first frame (a 3-D scene on a software renderer) stretches the slide past that: the
            // animations advance by frames drawn, not by the clock.
            const QQuickItem* area = find(QStringLiteral("pageArea"));
            EXPECT_TRUE(area && QTest::qWaitFor([&] { return !area->property("busy").toBool(); }, 30000))
                << name.toStdString();
            // The tiles and cells that come one after another have all come (the last of a row of
            // staggered tiles ends well after the page's own slide).
            EXPECT_TRUE(QTest::qWaitFor([&] { return !entering(window->contentItem()); }, 30000))
                << name.toStdString();
            if (settled) {
                EXPECT_TRUE(QTest::qWaitFor(settled, 30000)) << name.toStdString();
            }
            swapped->clear();
            window->update();
            EXPECT_TRUE(swapped->wait(30000)) << name.toStdString();
            const QImage image = window->grabWindow();
            ASSERT_FALSE(image.isNull());
            if (qstrcmp(scheme, "light") == 0) {
                const QStringList stray = outsideTheTypeface(window->contentItem());
                EXPECT_TRUE(stray.isEmpty()) << name.toStdString() << ": " << stray.join("; ").toStdString();
            }
            const QString suffix =
                QString::fromLatin1(scheme) == "dark" ? QStringLiteral("-dark") : QString();
            EXPECT_TRUE(image.save(folder + "/page-" + name + suffix + sizeSuffix + ".png"))
                << name.toStdString();
        }
    }
    void shown(const char* name) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QQuickItem* item = find(QLatin1String(name));
                return item && item->isVisible() && item->opacity() == 1;
            },
            30000))
            << name;
    }
    // The window has stopped drawing: the pages' cross-fade is over and the 3-D player stands still. A new
    // scene's first frame can hold the render thread for a second on a software renderer, and animations
    // only advance with frames, so the window is quiet once a frame it was asked for has been drawn and no
    // other follows.
    bool quiet() {
        swapped->clear();
        window->update();
        if (!swapped->wait(30000)) return false;
        swapped->clear();
        return !swapped->wait(400);
    }
};
} // namespace

// The start page and every section of the collection, and an artist's page.
TEST(UiSmoke, TheStartPageAndTheCollectionAreCaptured) {
    PageShots p;
    ASSERT_FALSE(HasFailure());
    p.app.app().go(Nav::Page::quickplay);
    p.capture(QLatin1String(QMetaEnum::fromType<Nav::Page>().valueToKey(int(Nav::Page::quickplay))));
    // And with its Smart DJ half brought forward (the other pushed back), then back as it was.
    QObject* quickplay = nullptr;
    for (QObject* o : p.window->findChildren<QObject*>())
        if (qstrcmp(o->metaObject()->className(), "QuickplayPage") == 0) quickplay = o;
    ASSERT_NE(quickplay, nullptr);
    QMetaObject::invokeMethod(quickplay, "bringForwardHalf", Q_ARG(int, 1));
    p.capture(QStringLiteral("quickplay-smartdj"), [&] { return p.quiet(); });
    QMetaObject::invokeMethod(quickplay, "bringForwardHalf", Q_ARG(int, 0));
    p.app.app().go(Nav::Page::collection);
    const QMetaEnum sections = QMetaEnum::fromType<Nav::CollectionTamsk>();
    for (int k = 0; k < sections.keyCount(); ++k) {
        p.app.app().setCollectionTamskAnimated(Nav::CollectionTamsk(sections.value(k)));
        p.capture(QStringLiteral("collection-") + QLatin1String(sections.key(k)));
    }
    p.app.app().show(QStringLiteral("Mira Solenne"), std::nullopt);
    p.shown("artistPage");
    p.capture(QStringLiteral("collection-artist-page"));
    // Its blurred backdrop is drawn by shaders of the collection's own, not the graphics effects module.
    EXPECT_EQ(mapped(QStringLiteral("Qt5Compat")), QStringList());
    p.app.app().show(std::nullopt, std::nullopt);
}

// Every other page, each as it is first opened, and My Player with a player chosen.
TEST(UiSmoke, EveryOtherPageIsCaptured) {
    PageShots p;
    ASSERT_FALSE(HasFailure());
    const QMetaEnum pages = QMetaEnum::fromType<Nav::Page>();
    for (int i = 0; i < pages.keyCount(); ++i) {
        const auto page = Nav::Page(pages.value(i));
        if (page == Nav::Page::quickplay || page == Nav::Page::collection) continue;
        // Now Playing with a song playing, so it has a song block, a tint and a wall to show.
        if (page == Nav::Page::nowPlaying) p.app.player().play(p.app.library().albums().first().songs);
        p.app.app().go(page);
        if (page == Nav::Page::nowPlaying) {
            p.shown("nowPlayingView");
            // The sample songs last a second: paused, the song block holds still for the picture. The
            // wall's entrance sweep and its first ripple are over after four seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return p.app.player().isPlaying(); }, 30000));
            p.app.player().toggle();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !p.app.player().isPlaying(); }, 30000));
            QTest::qWait(4000);
            // The controls are pictured once the controller shows them and their fade is over.
            const QQuickItem* view = p.find(QStringLiteral("nowPlayingView"));
            ASSERT_NE(view, nullptr);
            const QObject* controller = view->property("controller").value<QObject*>();
            ASSERT_NE(controller, nullptr);
            p.capture(QLatin1String(pages.key(i)), [&] {
                const QQuickItem* controls = p.find(QStringLiteral("controls"));
                return controller->property("controlsShown").toBool() && controls && controls->opacity() == 1;
            });
            // Its Mini Player button opens the small window over it while songs play on and change, as
            // quietly as the pages show (the warnings are checked at the end); closed again before the
            // window leaves the page.
            p.app.player().toggle();
            ASSERT_TRUE(QMetaObject::invokeMethod(const_cast<QObject*>(controller), "openMiniPlayer"));
            QQuickWindow* mini = p.app.miniWindow();
            ASSERT_NE(mini, nullptr);
            EXPECT_TRUE(QTest::qWaitFor([&] { return mini->isExposed(); }, 30000));
            QTest::qWait(2500);
            mini->close();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !mini->isVisible(); }, 30000));
            // Now Playing covers the whole window and leaves through Back.
            p.app.app().back();
            continue;
        }
        const bool player = page == Nav::Page::playerSummary || page == Nav::Page::playerSettings;
        p.capture(QLatin1String(pages.key(i)),
                  player ? std::function<bool()>([&] { return p.quiet(); }) : std::function<bool()>());
    }
    // My Player with a player chosen: where the picture is in 3-D, its scene is loaded.
    p.app.app().setSamplePlayer(true);
    p.app.app().go(Nav::Page::playerSummary);
    p.shown("summaryDevice");
    const QQuickItem* device = p.find(QStringLiteral("summaryDevice"));
    ASSERT_NE(device, nullptr);
    if (device->property("threeD").toBool()) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QQuickItem* scene = PageShots::find(device, QStringLiteral("deviceScene"));
                return scene && scene->property("drawn").toBool();
            },
            30000))
            << "the 3-D scene is shown";
    }
    p.capture(QStringLiteral("playerSummary-sample"), [&] { return p.quiet(); });
    p.app.app().setSamplePlayer(false);
}

// Mixview, and what floats over the pages: the Up Next panel, the question of "Add Music…" under File, and
// the confirmation before a playlist is deleted.
TEST(UiSmoke, MixviewAndWhatFloatsOverThePagesAreCaptured) {
    PageShots p;
    ASSERT_FALSE(HasFailure());
    // Mixview over the start page, centred on the first artist.
    ASSERT_FALSE(p.app.library().artists().isEmpty());
    p.app.app().openMixview(MixSeed::artist(p.app.library().artists().first().name));
    p.capture(QStringLiteral("mixview"));
    // Its tiles and cards cast shadows of the look's own: no view loads the graphics effects module.
    EXPECT_EQ(mapped(QStringLiteral("Qt5Compat")), QStringList());
    p.app.app().closeMixview();

    p.app.app().go(Nav::Page::quickplay);
    const QQuickItem* upNext = p.find(QStringLiteral("upNext"));
    ASSERT_NE(upNext, nullptr);
    QTest::mouseClick(p.window, Qt::LeftButton, {},
                      upNext->mapToScene(QPointF(upNext->width() / 2, upNext->height() / 2)).toPoint());
    p.capture(QStringLiteral("upnext"));
    QTest::keyClick(p.window, Qt::Key_Escape);
    p.app.choosers().addMusic();
    p.capture(QStringLiteral("addmusic"), {}, [&] { p.app.choosers().addMusic(); });
    QTest::keyClick(p.window, Qt::Key_Escape);
    // Its "songs…" where no desktop chooser answers (none runs here): the window's own file dialog, Qt's,
    // in the window's scheme.
    p.app.choosers().chooseMusic(false);
    p.capture(QStringLiteral("file-dialog"), {}, [&] { p.app.choosers().chooseMusic(false); });
    QTest::keyClick(p.window, Qt::Key_Escape);
    p.app.app().setCollectionTamskAnimated(Nav::CollectionTamsk::playlists);
    p.app.app().go(Nav::Page::collection);
    p.shown("playlistBrowser");
    QObject* confirm = p.window->findChild<QObject*>(QStringLiteral("deletePlaylistDialog"));
    ASSERT_NE(confirm, nullptr);
    // Asked as the user asks it (the page names the playlist in the question), then let go again.
    QObject* page = nullptr;
    for (QObject* o : p.window->findChildren<QObject*>())
        if (qstrcmp(o->metaObject()->className(), "PlaylistPage") == 0) page = o;
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(p.app.playlists().playlists().isEmpty());
    QMetaObject::invokeMethod(page, "askDelete",
                              Q_ARG(QString, p.app.playlists().playlists().first().idText()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return confirm->property("visible").toBool(); }, 30000));
    EXPECT_EQ(confirm->property("title").toString(), QStringLiteral("Delete road trip?"));
    p.capture(QStringLiteral("delete-playlist"));
    QMetaObject::invokeMethod(page, "dismissDelete");
}

#include <QJsonDocument>
#include <QJsonObject>
#include <thread>

// A quit at any moment of the start, from the first line of main on (before the window is made, while it is
// loaded, before its first frame, right after it), ends the program by itself on a busy machine, through its
// own end: exit status 0, and the settings it started with still there, whole. How long it takes is
// bench/QuitBench's to measure.
TEST(UiSmoke, QuitsAtOnceAtAnyMomentOfTheStart) {
    ASSERT_TRUE(usePrivateBus());
    // Busy loops on every core twice over: the machine a user really has.
    BusyLoops load(2 * int(std::max(1u, std::thread::hardware_concurrency())));
    for (const int afterMs : {0, 100, 300, 700, 1500}) {
        SCOPED_TRACE(testing::Message() << "SIGTERM " << afterMs << " ms into the start");
        TestHome home;
        {
            Defaults settings;
            settings.set(QStringLiteral("volume"), 0.42);
            settings.set(QStringLiteral("repeatAll"), true);
        }
        QProcess velto;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        velto.setProcessEnvironment(env);
        velto.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), {});
        ASSERT_TRUE(velto.waitForStarted(processLimitMs));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return catchesSignal(velto.processId(), SIGTERM); }, processLimitMs));
        QThread::msleep(afterMs);
        ::kill(pid_t(velto.processId()), SIGTERM);
        ASSERT_TRUE(velto.waitForFinished(processLimitMs));
        EXPECT_EQ(velto.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velto.exitCode(), 0);
        QFile file(Defaults::standardPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject kept = QJsonDocument::fromJson(file.readAll()).object();
        EXPECT_EQ(kept.value("volume").toDouble(), 0.42);
        EXPECT_EQ(kept.value("repeatAll").toBool(), true);
    }
}
