#include "shell/FirstWindow.h"

#include <gtest/gtest.h>

namespace {

// The main window opens at its designed 1280 × 800 where the screen's room (the screen less its panels)
// holds it, else at that room, in the middle of it; it may be made as small as its layout allows, or as
// the room when that is smaller still.
TEST(FirstWindow, FitsTheRoomOfItsScreen) {
    struct Case {
        const char* screen;
        QRect available;
        QRect window;
        QSize minimum;
    };
    const Case cases[] = {
        {"1920 × 1200", {0, 0, 1920, 1200}, {320, 200, 1280, 800}, {1040, 700}},
        {"1366 × 768, panel below", {0, 0, 1366, 736}, {43, 0, 1280, 736}, {1040, 700}},
        {"1366 × 768, panel above", {0, 32, 1366, 736}, {43, 32, 1280, 736}, {1040, 700}},
        {"1366 × 768, dock at the left", {64, 0, 1302, 768}, {75, 0, 1280, 768}, {1040, 700}},
        {"exactly the designed size", {0, 0, 1280, 800}, {0, 0, 1280, 800}, {1040, 700}},
        {"1024 × 600, smaller than the layout's smallest", {0, 0, 1024, 576}, {0, 0, 1024, 576}, {1024, 576}},
        {"a second screen to the right", {1920, 0, 1366, 736}, {1963, 0, 1280, 736}, {1040, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const FirstWindow::Placement placement = FirstWindow::placeIn(c.available);
        ASSERT_TRUE(placement.position.has_value());
        EXPECT_EQ(QRect(*placement.position, placement.size), c.window);
        EXPECT_TRUE(c.available.contains(QRect(*placement.position, placement.size)));
        EXPECT_EQ(placement.minimum, c.minimum);
    }
}

// A screen that tells nothing of its room: the designed size, placed by the window system.
TEST(FirstWindow, WithoutTheScreensRoomItHasItsDesignedSize) {
    const FirstWindow::Placement placement = FirstWindow::placeIn(QRect());
    EXPECT_EQ(placement.size, QSize(1280, 800));
    EXPECT_EQ(placement.minimum, QSize(1040, 700));
    EXPECT_FALSE(placement.position.has_value());
}

} // namespace
