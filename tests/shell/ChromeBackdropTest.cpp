#include "shell/look/ChromeBackdrop.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct BackdropCase {
    QSizeF size;
    bool dark;
    double wash;
    QPointF centre;
};
void PrintTo(const BackdropCase& c, std::ostream* os) {
    *os << c.size.width() << "x" << c.size.height() << (c.dark ? " dark" : " light") << " wash " << c.wash
        << " centre " << c.centre.x() << "," << c.centre.y();
}

// The colour the scene graph gives a point inside triangle (a, b, c): the corners' colours weighted by
// where the point lies between them; none when it lies outside.
std::optional<std::array<double, 3>> blended(const ChromeBackdrop::Point& a, const ChromeBackdrop::Point& b,
                                             const ChromeBackdrop::Point& c, QPointF p) {
    const double det =
        (b.at.y() - c.at.y()) * (a.at.x() - c.at.x()) + (c.at.x() - b.at.x()) * (a.at.y() - c.at.y());
    if (det == 0) return std::nullopt;
    const double wa =
        ((b.at.y() - c.at.y()) * (p.x() - c.at.x()) + (c.at.x() - b.at.x()) * (p.y() - c.at.y())) / det;
    const double wb =
        ((c.at.y() - a.at.y()) * (p.x() - c.at.x()) + (a.at.x() - c.at.x()) * (p.y() - c.at.y())) / det;
    const double wc = 1 - wa - wb;
    constexpr double edge = -1e-9;
    if (wa < edge || wb < edge || wc < edge) return std::nullopt;
    auto channel = [&](int (QColor::*get)() const) {
        return wa * (a.color.*get)() + wb * (b.color.*get)() + wc * (c.color.*get)();
    };
    return std::array<double, 3>{channel(&QColor::red), channel(&QColor::green), channel(&QColor::blue)};
}

class BackdropGrid : public ::testing::TestWithParam<BackdropCase> {};

// The grid blended between its points looks as the gradients painted pixel by pixel: within two levels
// of 255 everywhere, the wash, the centre off the item and a window smaller than a grid step included.
TEST_P(BackdropGrid, LooksAsThePaintedGradients) {
    const BackdropCase& c = GetParam();
    QImage painted(c.size.toSize(), QImage::Format_RGB32);
    {
        QPainter p(&painted);
        ChromeBackdrop::paint(p, c.size, c.dark, c.wash, c.centre);
    }
    const ChromeBackdrop::Grid grid = ChromeBackdrop::grid(c.size, c.dark, c.wash, c.centre);
    ASSERT_FALSE(grid.triangles.empty());
    ASSERT_EQ(grid.triangles.size() % 3, 0u);

    // Pixel centres on a lattice, each looked up in the triangle that holds it.
    double worst = 0;
    int sampled = 0;
    for (int y = 0; y < painted.height(); y += 5) {
        for (int x = 0; x < painted.width(); x += 7) {
            const QPointF at(x + 0.5, y + 0.5);
            std::optional<std::array<double, 3>> drawn;
            for (size_t t = 0; t < grid.triangles.size() && !drawn; t += 3)
                drawn = blended(grid.points[size_t(grid.triangles[t])],
                                grid.points[size_t(grid.triangles[t + 1])],
                                grid.points[size_t(grid.triangles[t + 2])], at);
            ASSERT_TRUE(drawn) << "nothing drawn at " << x << "," << y;
            const QColor want = painted.pixelColor(x, y);
            worst = std::max({worst, std::abs((*drawn)[0] - want.red()), std::abs((*drawn)[1] - want.green()),
                              std::abs((*drawn)[2] - want.blue())});
            ++sampled;
        }
    }
    EXPECT_GT(sampled, 0);
    EXPECT_LE(worst, 2.0) << "largest difference in levels of 255";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackdropGrid,
    ::testing::Values(
        BackdropCase{{1280, 800}, true, 0, {0.5, 0.42}}, BackdropCase{{1280, 800}, false, 0, {0.5, 0.42}},
        BackdropCase{{1280, 800}, true, 1, {0.5, 0.42}}, BackdropCase{{1280, 800}, true, 0.4, {0.5, 0.42}},
        BackdropCase{{2560, 1440}, true, 1, {0.5, 0.42}}, BackdropCase{{400, 260}, true, 1, {0.3, 0.6}},
        // A view over the window backdrop whose gradient centre lies far off the view.
        BackdropCase{{300, 60}, true, 0, {-1.2, 4.5}}, BackdropCase{{37, 19}, true, 1, {0.5, 0.42}}));

// The triangles cover the item once: no gap shows what lies under it, no overlap is drawn twice.
TEST(BackdropGrid, CoversTheItemOnce) {
    for (const QSizeF size : {QSizeF(1280, 800), QSizeF(333.5, 41), QSizeF(1, 1)}) {
        const ChromeBackdrop::Grid grid = ChromeBackdrop::grid(size, true, 0, {0.5, 0.42});
        double area = 0;
        for (size_t t = 0; t < grid.triangles.size(); t += 3) {
            const QPointF a = grid.points[size_t(grid.triangles[t])].at,
                          b = grid.points[size_t(grid.triangles[t + 1])].at,
                          c = grid.points[size_t(grid.triangles[t + 2])].at;
            area += std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
        }
        EXPECT_NEAR(area, size.width() * size.height(), 1e-6) << size.width() << "x" << size.height();
    }
    EXPECT_TRUE(ChromeBackdrop::grid(QSizeF(0, 800), true, 0, {0.5, 0.42}).triangles.empty());
}

} // namespace
