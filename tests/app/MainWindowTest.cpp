#include "core/Defaults.h"
#include "shell/TamskApp.h"
#include "support/PrivateBus.h"
#include "support/ShownWindow.h"
#include "support/TestHome.h"

#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window as the program first opens it lies wholly in the room of its screen, frame and all: at
// its designed 1280 × 800 where that fits, smaller on a smaller screen (this case also runs on a display of
// a laptop's 1366 × 768, main_window_on_1366x768).
TEST(MainWindow, OpensWithinTheRoomOfItsScreen) {
    ASSERT_TRUE(usePrivateBus());
    TestHome home;
    Defaults defaults;
    defaults.set("libraryFolder", home.folder("Music"));
    defaults.flush();
    TamskApp app;
    QQuickWindow* window = shownMainWindow(app);
    ASSERT_NE(window, nullptr);
    const QRect room = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(room.contains(frame))
        << "the window " << frame.width() << "×" << frame.height() << " at " << frame.x() << "," << frame.y()
        << " on a screen with room " << room.width() << "×" << room.height();
    if (room.width() >= 1284 && room.height() >= 804) {
        EXPECT_EQ(window->size(), QSize(1280, 800));
    }
    EXPECT_LE(window->minimumWidth(), window->width());
    EXPECT_LE(window->minimumHeight(), window->height());
}

} // namespace
