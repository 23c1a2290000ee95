#include "nowplaying/WallBake.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y);
}
} // namespace

// The washed picture comes premultiplied, its rows as the texture was read back; the ground shows through
// what the picture does not cover, and the shade darkens each point where the drift puts it on the page.
TEST(WallBake, LaysThePictureOnTheGroundUnderTheShade) {
    // 2 × 2 texels, bottom row first: clear below; opaque white and half-covered grey above.
    const std::vector<uchar> rgba = {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 64, 64, 64, 128};
    const WallBake::Shade even{QPointF(0, 0), QPointF(2, 0), QVector3D(0.5f, 0.5f, 0.5f)};
    const WallBake::Placing still{QSizeF(2, 2), QPointF(0, 0), 1};
    const QImage baked = WallBake::bake(rgba.data(), QSize(2, 2), true, Qt::red, even, still);
    ASSERT_EQ(baked.size(), QSize(2, 2));
    EXPECT_EQ(at(baked, 0, 0), qRgb(128, 128, 128));
    // 64 of the grey, and the red ground through the rest (1 − 128/255), halved by the shade.
    EXPECT_EQ(at(baked, 1, 0), qRgb(96, 32, 32));
    EXPECT_EQ(at(baked, 0, 1), qRgb(128, 0, 0));
    // Read top row first, the same texels give the rows the other way up.
    const QImage topFirst = WallBake::bake(rgba.data(), QSize(2, 2), false, Qt::red, even, still);
    EXPECT_EQ(at(topFirst, 0, 1), qRgb(128, 128, 128));

    // A white row, 4 points wide, drifted twice its size about its left end: its texels' centres lie at page
    // x = 1, 3, 5, 7 on a shade that runs from 1 at x = 0 through 0.5 at x = 4 to nothing at x = 8.
    const std::vector<uchar> white(4 * 4, 255);
    const WallBake::Shade across{QPointF(0, 0), QPointF(8, 0), QVector3D(1, 0.5f, 0)};
    const QImage drifted = WallBake::bake(white.data(), QSize(4, 1), false, Qt::black, across,
                                          {QSizeF(4, 1), QPointF(0, 0.5), 2});
    const int expected[] = {32, 96, 159, 223};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(qRed(drifted.pixel(i, 0)), expected[i]) << i;
}

// A picture baked at one scale of the drift holds the shade where it lay then; it is good until the shade
// would be off by a level of 255 somewhere over it.
TEST(WallBake, BakesAgainOnceTheShadeWouldBeSeenToMove) {
    // The page's shade: 0.78 to 0.2 over the first half of a line ~1056 points long.
    const WallBake::Shade shade{QPointF(0, 800), QPointF(896, 240), QVector3D(0.78f, 0.2f, 0)};
    EXPECT_NEAR(shade.steepest(), 0.58 * 2 / 1056.6, 1e-5);
    const double leeway = WallBake::shadeLeeway(shade);
    EXPECT_NEAR(leeway, 1 / 255.0 / shade.steepest(), 1e-9);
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
