#include "nowplaying/OverlayBands.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

// Only the rows that hold something are drawn over the page: runs of them, joined where less than a tile's
// height of clear rows lies between, each as wide as what it holds.
TEST(OverlayBands, AreTheRunsOfRowsThatHoldAnything) {
    struct Case {
        const char* name;
        std::vector<QRect> drawn; // opaque or faint rectangles on a clear 400 × 600 picture
        std::vector<QRect> bands;
    };
    const int gap = OverlayBands::mergedGap;
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one texel", {QRect(7, 9, 1, 1)}, {QRect(7, 9, 1, 1)}},
        {"a button at the top, a band along the bottom",
         {QRect(18, 40, 44, 44), QRect(0, 380, 400, 220)},
         {QRect(18, 40, 44, 44), QRect(0, 380, 400, 220)}},
        {"less than a tile apart: one band as wide as both",
         {QRect(10, 100, 20, 10), QRect(300, 110 + gap - 1, 50, 10)},
         {QRect(10, 100, 340, 10 + gap - 1 + 10)}},
        {"a tile apart: two bands",
         {QRect(10, 100, 20, 10), QRect(300, 110 + gap, 50, 10)},
         {QRect(10, 100, 20, 10), QRect(300, 110 + gap, 50, 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(400, 600, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        // Faint counts: the least alpha there is still shows over the wall.
        for (const QRect& r : c.drawn)
            painter.fillRect(r, r.width() == 1 ? QColor(0, 0, 0, 1) : QColor(255, 255, 255, 200));
        painter.end();
        EXPECT_EQ(OverlayBands::of(picture), c.bands);
    }
    EXPECT_TRUE(OverlayBands::of(QImage(4, 4, QImage::Format_RGB32)).empty()) << "only premultiplied";
}
