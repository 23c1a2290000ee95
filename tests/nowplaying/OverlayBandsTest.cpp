#include "nowplaying/OverlayBands.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

// Only what holds something is drawn over the page, cut to the rasteriser's tiles: strips of a tile's
// height, cut into runs of tiles across that hold anything, each cut down to what it holds; strip after strip
// over the same tiles is one rectangle.
TEST(OverlayBands, AreTheTilesThatHoldAnythingCutToWhatTheyHold) {
    struct Case {
        const char* name;
        std::vector<QRect> drawn; // opaque or faint rectangles on a clear 400 × 600 picture
        std::vector<QRect> parts;
    };
    const int tile = OverlayBands::tile;
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one texel", {QRect(7, 9, 1, 1)}, {QRect(7, 9, 1, 1)}},
        {"a button at the top over two strips, a band along the bottom",
         {QRect(18, 40, 44, 44), QRect(0, 380, 400, 220)},
         {QRect(18, 40, 44, 44), QRect(0, 380, 400, 220)}},
        {"a clear tile between, across: two parts",
         {QRect(10, 100, 20, 10), QRect(2 * tile + 10, 105, 50, 10)},
         {QRect(10, 100, 20, 10), QRect(2 * tile + 10, 105, 50, 10)}},
        {"neighbouring tiles across: one part holding both",
         {QRect(10, 100, 20, 10), QRect(tile + 6, 110, 20, 10)},
         {QRect(10, 100, tile + 16, 20)}},
        {"a clear strip between, down: two parts",
         {QRect(10, 10, 5, 5), QRect(10, 3 * tile, 5, 5)},
         {QRect(10, 10, 5, 5), QRect(10, 3 * tile, 5, 5)}},
        // The song block over the dark band: only the strips under the band are drawn across.
        {"a block reaching into a band below: narrow above, whole across below",
         {QRect(60, 300, 200, 150), QRect(0, 400, 400, 200)},
         {QRect(60, 300, 200, 6 * tile - 300), QRect(0, 6 * tile, 400, 600 - 6 * tile)}},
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
        EXPECT_EQ(OverlayBands::of(picture), c.parts);
    }
    EXPECT_TRUE(OverlayBands::of(QImage(4, 4, QImage::Format_RGB32)).empty()) << "only premultiplied";
}
