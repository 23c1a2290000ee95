#include "shell/RootModel.h"
#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "library/ArtistImageStore.h"
#include "library/LibraryStore.h"
#include "library/PlaylistStore.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/TamskApp.h"
#include "shell/artwork/ArtworkCache.h"
#include "shell/look/Accent.h"
#include "shell/look/AccentStore.h"
#include "shell/look/Theme.h"
#include "support/PrivateBus.h"
#include "support/Songs.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

TEST(RootModel, ColourSchemeFromTheAppearanceSetting) {
    struct Case {
        const char* appearance;
        bool systemDark;
        bool dark;
    } cases[] = {{"dark", false, true},    {"light", true, false}, {"system", true, true},
                 {"system", false, false}, {"sepia", true, true},  {"", false, false}};
    for (const auto& c : cases)
        EXPECT_EQ(RootModel::isDarkScheme(c.appearance, c.systemDark), c.dark)
            << c.appearance << c.systemDark;
}

TEST(RootModel, RemapReplacesOnlyChangedSongsAndKeepsTheRest) {
    const Song a = makeSong("/m/a.mp3", "A", "B", "A"), b = makeSong("/m/b.mp3", "A", "B", "B"),
               gone = makeSong("/m/gone.mp3", "A", "B", "Gone");
    Song renamed = b;
    renamed.title = "B (edited)";
    renamed.taggedTitle = "B";
    QHash<QString, Song> library{{a.path(), a}, {b.path(), renamed}};
    const auto lookup = [&](const QString& path) -> std::optional<Song> {
        return library.contains(path) ? std::optional(library.value(path)) : std::nullopt;
    };
    const auto next = RootModel::remapped({a, b, gone, b}, lookup);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, (QList<Song>{a, renamed, gone, renamed})); // same length and order; the lost song stays
    library[b.path()] = b;
    EXPECT_FALSE(RootModel::remapped({a, b, gone}, lookup)); // nothing changed: no reassignment
}

// The whole application object over a private home and session bus, with its real stores.
TEST(TamskApp, MigratesBeforeAnyStoreAndRemapsTheQueue) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    // The former program's playlists must be what the store reads: the move runs before any store exists.
    TestHome::writeFile(
        DataFolder::formerPath() + "/playlists.json",
        R"([{"id":"5A0E0000-0000-4000-8000-0000000000AA","name":"old","paths":[],"created":1}])");
    const QString music = home.folder("Music");
    QDir().mkpath(music + "/A/B");
    QFile::copy(fixturePath("tone.flac"), music + "/A/B/one.flac");
    TestHome::writeFile(Defaults::standardPath(),
                        QStringLiteral(R"({"libraryFolder":"%1","watchFolder":false})").arg(music).toUtf8());

    TamskApp app;
    ASSERT_FALSE(app.handedOver());
    ASSERT_EQ(app.playlists().playlists().size(), 1);
    EXPECT_EQ(app.playlists().playlists().first().name, "old");

    // First show: a scan; then a change of the library's songs re-maps the queue onto the new values.
    app.root().shown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.library().songs().size() == 1; }, 10000));
    Song stale = app.library().songs().first();
    stale.title = "stale title";
    app.player().setQueue({stale});
    QSignalSpy nowPlaying(&app.player(), &Player::nowPlayingChanged);
    const Album album = app.library().albums().first();
    app.library().editor().rename(album, "Renamed Album");
    ASSERT_EQ(app.player().queue().size(), 1);
    EXPECT_EQ(app.player().queue().first().album, "Renamed Album");
    EXPECT_EQ(app.player().queue().first().title, app.library().songs().first().title);
    EXPECT_EQ(nowPlaying.count(), 1);
}

// On a first start the files are being read before the main window exists, and so before its first frame:
// the scan does not wait for the window's making, nor for the event loop after it.
TEST(TamskApp, FirstStartScansBeforeTheWindowExists) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    const QString music = home.folder("Music");
    QFile::copy(fixturePath("tone.flac"), music + "/one.flac");
    TestHome::writeFile(Defaults::standardPath(),
                        QStringLiteral(R"({"libraryFolder":"%1","watchFolder":false})").arg(music).toUtf8());
    TamskApp app;
    std::optional<bool> scanningWhenMade;
    QObject::connect(&app.engine(), &QQmlApplicationEngine::objectCreated, &app.engine(), [&] {
        if (!scanningWhenMade) scanningWhenMade = app.library().scanning();
    });
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(scanningWhenMade.has_value());
    EXPECT_TRUE(*scanningWhenMade);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.library().songs().size() == 1 && !app.library().scanning(); }, 10000));
    EXPECT_TRUE(QFileInfo::exists(DataFolder::file("library-2.json")));
}

TEST(TamskApp, SpaceTypesInTextFieldsAndEscapeGoesBack) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TestHome::writeFile(Defaults::standardPath(), R"({"watchFolder":false})");
    TamskApp app;
    ASSERT_TRUE(app.showMainWindow());
    QQuickWindow* window = app.mainWindow();
    window->requestActivate();

    // A text field of some page, focused: Space is a space.
    QQmlComponent component(&app.engine());
    component.setData("import QtQuick\nTextInput { width: 100; height: 20 }", QUrl());
    auto* field = qobject_cast<QQuickItem*>(component.create());
    ASSERT_TRUE(field);
    field->setParentItem(window->contentItem());
    field->forceActiveFocus();
    QSignalSpy playing(&app.player(), &Player::isPlayingChanged);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(field->property("text").toString(), " ");

    // Without a text field, Space plays or pauses.
    field->setFocus(false);
    field->setVisible(false);
    app.player().play({makeSong(fixturePath("tone.wav"), "A", "B", "Tone")});
    ASSERT_TRUE(app.player().isPlaying());
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_FALSE(app.player().isPlaying());

    app.app().go(Page::settings);
    QCoreApplication::processEvents();
    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.app().page(), Page::quickplay);
    delete field;
}

// Qt's own controls in the main window (its file and folder dialogs where the desktop has no chooser) take
// the window's scheme: dark colours in a dark window, Qt's own light ones again when it turns light. The
// window's scroll bars keep their colours.
TEST(TamskApp, QtsOwnDialogsFollowTheWindowsScheme) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TestHome::writeFile(Defaults::standardPath(), R"({"watchFolder":false,"appearance":"dark"})");
    TamskApp app;
    ASSERT_TRUE(app.showMainWindow());
    QQuickWindow* window = app.mainWindow();
    // A popup of Qt's own beside a scroll bar, held by the window as the popup of its file dialog is.
    QQmlComponent component(&app.engine());
    component.setData(
        "import QtQuick\nimport QtQuick.Controls.Basic\n"
        "Item { property alias popup: p; property alias bar: b; Popup { id: p } ScrollBar { id: b } }",
        QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(item) << component.errorString().toStdString();
    item->setParentItem(window->contentItem());
    item->setParent(window);
    const auto colour = [&](const char* control, const char* role) {
        QObject* palette = item->property(control).value<QObject*>()->property("palette").value<QObject*>();
        return palette ? palette->property(role).value<QColor>() : QColor();
    };
    const QColor barMid = colour("bar", "mid");
    EXPECT_EQ(colour("popup", "window"), Theme::panelColor.resolve(true));
    EXPECT_EQ(colour("popup", "windowText"), Theme::primaryColor.resolve(true));
    EXPECT_EQ(colour("popup", "button"), Theme::trackColor.resolve(true));

    app.defaults().set(QStringLiteral("appearance"), QStringLiteral("light"));
    QCoreApplication::processEvents();
    const QColor light = colour("popup", "window");
    EXPECT_NE(light, Theme::panelColor.resolve(true));
    EXPECT_GT(light.lightness(), 200);
    EXPECT_EQ(colour("bar", "mid"), barMid);

    app.defaults().set(QStringLiteral("appearance"), QStringLiteral("dark"));
    QCoreApplication::processEvents();
    EXPECT_EQ(colour("popup", "window"), Theme::panelColor.resolve(true));
    EXPECT_EQ(colour("bar", "mid"), barMid);
}

TEST(TamskApp, DropHandsTheFilesToTheImportOnce) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TestHome::writeFile(Defaults::standardPath(), R"({"watchFolder":false})");
    TamskApp app;
    QSignalSpy status(&app.library(), &LibraryStore::importStatusChanged);
    app.root().setDropping(true);
    app.root().drop({QUrl::fromLocalFile(home.folder("nothing here"))});
    EXPECT_FALSE(app.root().dropping());
    EXPECT_EQ(app.library().importStatusText(), "looking at what you dropped");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.library().importStatusText() == "no songs in what you dropped"; }, 5000));
    EXPECT_EQ(status.count(), 2);
}

TEST(TamskApp, AccentFollowsItsSettingAndFallsBackToMagenta) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TestHome::writeFile(Defaults::standardPath(), R"({"watchFolder":false,"accent":"no such accent"})");
    TamskApp app;
    // Nothing plays: the key ends with the empty cover path.
    EXPECT_TRUE(app.root().accentKey().endsWith(' '));
    EXPECT_TRUE(app.root().accentKey().startsWith("no such accent flash "));
    app.root().shown();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.accent().accent() == *AccentChoices::preset(AccentChoice::magenta); }, 3000));
    app.defaults().set("accent", "lime");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.accent().accent() == *AccentChoices::preset(AccentChoice::lime); }, 3000));
}

TEST(TamskApp, ANewArtistPictureIsNotServedFromTheOldOne) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    TestHome::writeFile(Defaults::standardPath(), R"({"watchFolder":false})");
    TamskApp app;
    const int before = app.artwork().revision();
    ASSERT_TRUE(app.pictures().set(QUrl::fromLocalFile(fixturePath("cover.jpg")), "Joni"));
    EXPECT_GT(app.artwork().revision(), before);
}
