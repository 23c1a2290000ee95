/*
 * Tests drag and drop onto the main window's footer player ("pocketPlayer") by sending drag enter,
 * move, drop and leave events to the window at the footer's centre, as the platform delivers them.
 * SetUp starts a private bus and a test home, shows the main window, waits until the footer has
 * been laid out in the lower half, and keeps its centre in `over`. Each test builds mime data,
 * either from a QML PickDrag made through the app's engine or by hand. It passes that data through
 * enter and then drop or leave, and checks the picks, the player's notice text and both dropping
 * flags.
 */
#include "library/PlayerMusic.h"
#include "playback/Player.h"
#include "shell/PickDrag.h"
#include "shell/RootModel.h"
#include "shell/TamskApp.h"
#include "support/PrivateBus.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Drags arrive from the platform as drag events on the window: these tests send them as the platform would,
// with the data a pick drag carries, to the main window of the whole program.
class PickDrop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(usePrivateBus());
        home = std::make_unique<TestHome>();
        app = std::make_unique<TamskApp>();
        ASSERT_TRUE(app->showMainWindow());
        window = app->mainWindow();
        ASSERT_TRUE(window);
        pocket = window->findChild<QQuickItem*>("pocketPlayer");
        ASSERT_TRUE(pocket);
        // Laid out: the footer at the foot of the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
        // A width above zero and a top edge below half the window height mean the footer has
        // reached its place; taking `over` earlier could aim the events at the wrong spot.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return pocket->width() > 0 && pocket->mapToScene(QPointF(0, 0)).y() > window->height() / 2;
            },
            30000));
        over = pocket->mapToScene(QPointF(pocket->width() / 2, pocket->height() / 2)).toPoint();
    }

    // A tile's drag: a PickDrag made as the pages make one, in the window.
    std::unique_ptr<QMimeData> tileDragData(const QString& artist) {
        QQmlComponent component(&app->engine());
        // The artist name is spliced into Picks.artist with arg, and the empty URL means the QML
        // comes from this string alone.
        component.setData(QStringLiteral("import Velto.Shell\nPickDrag { pick: Picks.artist(\"%1\") }")
                              .arg(artist)
                              .toUtf8(),
                          QUrl());
        auto* tile = qobject_cast<QQuickItem*>(component.create());
        EXPECT_TRUE(tile) << component.errorString().toStdString();
        if (!tile) return {};
        // The tile gets both a QObject parent and a visual parent, so the window's content item
        // owns it and shows it.
        tile->setParent(window->contentItem());
        tile->setParentItem(window->contentItem());
        auto* source = tile->findChild<PickDragSource*>();
        EXPECT_TRUE(source && source->valid());
        // A missing source gives a null pointer, which the tests' ASSERT_TRUE(data) then stops on.
        return std::unique_ptr<QMimeData>(source ? source->mimeData() : nullptr);
    }

    bool enter(QMimeData& data) {
        QDragEnterEvent event(over, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
        // Acceptance is read from the move that follows the enter, not from the enter event
        // itself.
        QDragMoveEvent move(over, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        return move.isAccepted();
    }
    bool drop(QMimeData& data) {
        QDropEvent event(over, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
        return event.isAccepted();
    }
    void leave() {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(window, &event);
    }
    bool pocketDropping() const { return pocket->property("dropping").toBool(); }

    std::unique_ptr<TestHome> home;
    std::unique_ptr<TamskApp> app;
    QQuickWindow* window = nullptr;
    QQuickItem* pocket = nullptr;
    QPoint over;
};

TEST_F(PickDrop, ATilesDragDataDroppedOnThePocketButtonAddsItsPick) {
    std::unique_ptr<QMimeData> data = tileDragData("Dropped Artist");
    ASSERT_TRUE(data);
    EXPECT_TRUE(enter(*data));
    EXPECT_TRUE(pocketDropping());
    EXPECT_FALSE(app->root().dropping()); // a pick is not an import: no drop panel
    EXPECT_TRUE(drop(*data));
    EXPECT_FALSE(pocketDropping());
    ASSERT_EQ(app->playerMusic().picks().size(), 1);
    // The pick id lower-cases the name, so "Dropped Artist" becomes "artist:dropped artist".
    EXPECT_EQ(app->playerMusic().picks().first().id(), "artist:dropped artist");
    EXPECT_TRUE(app->player().noticeText().contains("Dropped Artist"))
        << app->player().noticeText().toStdString();
}

TEST_F(PickDrop, ADropThatIsNotAPickAddsNothing) {
    QMimeData data;
    // The mime type is a pick's, but the payload has a kind and no name, so it is not a valid
    // pick.
    data.setData(PlayerPick::mimeType, "{\"kind\":\"artist\"}");
    // The results of enter and drop are ignored here; the test only checks that nothing changed.
    enter(data);
    drop(data);
    EXPECT_TRUE(app->playerMusic().picks().isEmpty());
    EXPECT_TRUE(app->player().noticeText().isEmpty());
    EXPECT_FALSE(pocketDropping());
}

TEST_F(PickDrop, FilesOverTheButtonReachTheWindowsDropPanel) {
    QMimeData data;
    // File URLs rather than a pick go to the window's import drop panel (root().dropping()), not
    // to the footer, and leaving clears that panel.
    data.setUrls({QUrl::fromLocalFile(home->folder("elsewhere") + "/song.mp3")});
    EXPECT_TRUE(enter(data));
    EXPECT_TRUE(app->root().dropping());
    EXPECT_FALSE(pocketDropping());
    leave();
    EXPECT_FALSE(app->root().dropping());
    EXPECT_TRUE(app->playerMusic().picks().isEmpty());
}
