#include "nowplaying/WallBake.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y);
}
} // namespace

// The washed picture comes premultiplied; the ground shows through
// what the picture does not cover, and the shade darkens each point where the drift puts it on the page.
TEST(WallBake, LaysThePictureOnTheGroundUnderTheShade) {
    // 2 × 2 texels: opaque white and half-covered grey above, clear below.
    const std::vector<uchar> rgba = {255, 255, 255, 255, 64, 64, 64, 128, 0, 0, 0, 0, 0, 0, 0, 0};
    const WallBake::Shade even{QPointF(0, 0), QPointF(2, 0), QVector3D(0.5f, 0.5f, 0.5f)};
    const WallBake::Placing still{QSizeF(2, 2), QPointF(0, 0), 1};
    const QImage baked = WallBake::bake(rgba.data(), QSize(2, 2), Qt::red, even, still);
    ASSERT_EQ(baked.size(), QSize(2, 2));
    EXPECT_EQ(at(baked, 0, 0), qRgb(128, 128, 128));
    // 64 of the grey, and the red ground through the rest (1 − 128/255), halved by the shade.
    EXPECT_EQ(at(baked, 1, 0), qRgb(96, 32, 32));
    EXPECT_EQ(at(baked, 0, 1), qRgb(128, 0, 0));

    // A white row, 4 points wide, drifted twice its size about its left end: its texels' centres lie at page
    // x = 1, 3, 5, 7 on a shade that runs from 1 at x = 0 through 0.5 at x = 4 to nothing at x = 8.
    const std::vector<uchar> white(4 * 4, 255);
    const WallBake::Shade across{QPointF(0, 0), QPointF(8, 0), QVector3D(1, 0.5f, 0)};
    const QImage drifted =
        WallBake::bake(white.data(), QSize(4, 1), Qt::black, across, {QSizeF(4, 1), QPointF(0, 0.5), 2});
    const int expected[] = {32, 96, 159, 223};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(qRed(drifted.pixel(i, 0)), expected[i]) << i;
}

// A picture baked at one scale of the drift holds the shade where it lay then; it is good until the shade
// would be off by two levels of 255 somewhere over it.
TEST(WallBake, BakesAgainOnceTheShadeWouldBeSeenToMove) {
    // The page's shade: 0.78 to 0.2 over the first half of a line ~1056 points long.
    const WallBake::Shade shade{QPointF(0, 800), QPointF(896, 240), QVector3D(0.78f, 0.2f, 0)};
    EXPECT_NEAR(shade.steepest(), 0.58 * 2 / 1056.6, 1e-5);
    const double leeway = WallBake::shadeLeeway(shade);
    EXPECT_NEAR(leeway, 2 / 255.0 / shade.steepest(), 1e-9);
    // The picture's far corner from the origin (768, 320) is its bottom left, ~905.7 points away.
    const WallBake::Placing at{QSizeF(1280, 800), QPointF(768, 320), 1.04};
    const double room = leeway / std::hypot(768.0, 480.0);
    struct Case {
        double baked;
        bool good;
    } cases[] = {{1.04, true},
                 {1.04 - room * 0.9, true},
                 {1.04 + room * 0.9, true},
                 {1.04 - room * 1.1, false},
                 {1.04 + room * 1.1, false}};
    for (const Case c : cases)
        EXPECT_EQ(WallBake::stillShaded(c.baked, shade, at), c.good) << c.baked;
    // Baked ahead along the drift's way, the picture stays good from where it is baked until the drift has
    // gone nearly twice the leeway; without a known way, where the drift stands.
    EXPECT_EQ(WallBake::driftToBake(0, shade, at), 1.04);
    for (const int way : {1, -1}) {
        const double baked = WallBake::driftToBake(way, shade, at);
        EXPECT_NEAR(baked, 1.04 + way * 0.9 * room, 1e-9);
        for (const auto& [gone, good] : {std::pair{0.0, true}, {1.8, true}, {1.95, false}, {-0.2, false}}) {
            WallBake::Placing later = at;
            later.drift = 1.04 + way * gone * room;
            EXPECT_EQ(WallBake::stillShaded(baked, shade, later), good) << way << " " << gone;
        }
    }
    // An even shade looks the same wherever it lies.
    const WallBake::Shade even{QPointF(0, 800), QPointF(896, 240), QVector3D(0.3f, 0.3f, 0.3f)};
    EXPECT_TRUE(WallBake::stillShaded(1.0, even, at));
}

// A tile drawn on its own changes the texels whose centres lie inside its place; baked again, only those
// change, as a whole bake of the changed picture would have them.
TEST(WallBake, BakesAgainOnlyWhatATileChanged) {
    struct Case {
        QRectF place;
        QSizeF size;
        QSize texels;
        QRect expected;
    } cases[] = {
        {QRectF(200, 120, 80, 80), QSizeF(400, 300), QSize(400, 300), QRect(200, 120, 80, 80)},
        // Edges between texels' centres: a centre on the left or top edge is inside, on the right not.
        {QRectF(1.5, 0.4, 2, 1.2), QSizeF(8, 4), QSize(8, 4), QRect(QPoint(1, 0), QPoint(2, 1))},
        {QRectF(1, 1, 2, 2), QSizeF(8, 4), QSize(16, 8), QRect(2, 2, 4, 4)},
        // Cut to the picture; none for a place beside it.
        {QRectF(6, -2, 10, 4), QSizeF(8, 4), QSize(8, 4), QRect(QPoint(6, 0), QPoint(7, 1))},
        {QRectF(9, 0, 2, 2), QSizeF(8, 4), QSize(8, 4), QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WallBake::texelsOf(c.place, c.size, c.texels), c.expected)
            << c.place.x() << "," << c.place.y();

    const QSize texels(8, 4);
    std::vector<uchar> rgba(size_t(texels.width()) * texels.height() * 4, 40);
    const WallBake::Shade shade{QPointF(0, 4), QPointF(6, 0), QVector3D(0.8f, 0.3f, 0.1f)};
    const WallBake::Placing placing{QSizeF(8, 4), QPointF(5, 2), 1.05};
    QImage baked = WallBake::bake(rgba.data(), texels, Qt::darkBlue, shade, placing);
    const QRect tile(2, 1, 3, 2);
    for (int j = tile.top(); j <= tile.bottom(); ++j)
        for (int i = tile.left(); i <= tile.right(); ++i)
            for (int c = 0; c < 4; ++c)
                rgba[(size_t(j) * texels.width() + i) * 4 + c] = uchar(c == 3 ? 255 : 90 * c);
    const QImage whole = WallBake::bake(rgba.data(), texels, Qt::darkBlue, shade, placing);
    const QImage before = baked.copy();
    ASSERT_TRUE(WallBake::bakeInto(baked, tile, rgba.data(), texels, Qt::darkBlue, shade, placing));
    for (int y = 0; y < texels.height(); ++y)
        for (int x = 0; x < texels.width(); ++x)
            EXPECT_EQ(baked.pixel(x, y), (tile.contains(x, y) ? whole : before).pixel(x, y)) << x << "," << y;
    EXPECT_NE(whole.pixel(3, 2), before.pixel(3, 2));
    // Into a picture of another size or kind nothing is baked.
    QImage small(4, 4, QImage::Format_RGB32);
    EXPECT_FALSE(WallBake::bakeInto(small, tile, rgba.data(), texels, Qt::darkBlue, shade, placing));
}
