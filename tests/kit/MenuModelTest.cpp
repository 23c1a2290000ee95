/*
 * Tests how a DropMenuPage flattens its sections into one row list and how MenuLevel lays that
 * list out, finds rows under a point and keeps its height. The parameterised cases check the
 * section starts, the height estimate and the content height together, and also that the drawn
 * height equals the estimate. The expected numbers follow rows of 28, headings of 20, dividers of
 * 11, padding of 6 and a scroll area of 348.
 */
#include "MenuRig.h"
#include "kit/MenuLevel.h"

#include <gtest/gtest.h>

TEST(DropMenuPage, EmptySectionsAreDroppedAndRowsAreFlat) {
    std::vector<DropMenuSection> sections(3);
    sections[0].items = {plain("a"), plain("b")};
    sections[1].title = QStringLiteral("gone");
    sections[2].title = QStringLiteral("kept");
    sections[2].items = {plain("c"), plain("d"), plain("e")};
    const DropMenuPage page(std::move(sections));
    ASSERT_EQ(page.sections().size(), 2u);
    EXPECT_EQ(page.sections()[1].title, QStringLiteral("kept"));
    ASSERT_EQ(page.items().size(), 5u);
    EXPECT_EQ(page.items()[2].title, "c");
    // The section titled "gone" is dropped for having no rows, so the two kept sections start at
    // flat rows 0 and 2.
    EXPECT_EQ(MenuLevel::starts(page), (std::vector<int>{0, 2}));
    EXPECT_NE(page.items()[0].id, page.items()[1].id);
}

TEST(DropMenuPage, OpensRunsEachTimeItsSubPageOpens) {
    FakeMenuClock clock;
    FakeMenuHost host;
    int built = 0;
    DropMenuPage page({DropMenuSection{std::nullopt,
                                       {leading("more",
                                                [&] {
                                                    ++built;
                                                    return pageOf({2});
                                                }),
                                        plain("plain")}}});
    MenuController menu(std::move(page), {100, 100, 40, 20}, false, &host, clock, {});
    EXPECT_EQ(built, 0); // never in advance
    menu.choose(0, menu.levels()[0]);
    EXPECT_EQ(built, 1);
    // Left closes the sub-page, so choosing row 0 again builds its page anew.
    menu.key(Qt::Key_Left);
    menu.choose(0, menu.levels()[0]);
    EXPECT_EQ(built, 2);
}

struct LayoutCase {
    const char* name;
    std::vector<int> sizes;
    bool titled;
    std::vector<int> starts;
    double estimate;
    double content;
};

// Printed as its name: gtest lists the printed case beside the name, and would print the bytes otherwise.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}
class MenuLayout : public ::testing::TestWithParam<LayoutCase> {};
// In ThreeSections, seven rows (196) and two dividers (22) make 218, and the two paddings bring it
// to 230. In TwentyRowsScroll the 560 of content is capped at the 348 area, giving 360.
TEST_P(MenuLayout, StartsEstimateAndDrawnHeight) {
    const LayoutCase& c = GetParam();
    const DropMenuPage page = pageOf(c.sizes, c.titled);
    EXPECT_EQ(MenuLevel::starts(page), c.starts);
    EXPECT_DOUBLE_EQ(MenuLevel::estimate(page), c.estimate);
    MenuLevel level(page, 0);
    EXPECT_DOUBLE_EQ(level.contentHeight(), c.content);
    // The laid-out height is what the estimate promised, so a panel is not re-placed after drawing.
    const double drawn = level.scrollHeight() + 2 * MenuLevel::padding;
    EXPECT_DOUBLE_EQ(drawn, c.estimate);
}
INSTANTIATE_TEST_SUITE_P(Cases, MenuLayout,
                         ::testing::Values(LayoutCase{"ThreeSections", {2, 1, 4}, false, {0, 2, 3}, 230, 218},
                                           LayoutCase{"TwentyRowsScroll", {20}, false, {0}, 360, 560},
                                           LayoutCase{"OneTitledSection", {3}, true, {0}, 116, 104},
                                           LayoutCase{"NoRows", {0}, false, {}, 12, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuLevel, RowFramesFollowTheLayoutAndTheScroll) {
    // Two titled sections: heading, 2 rows, divider, heading, 1 row.
    MenuLevel level(pageOf({2, 1}, true), 0);
    EXPECT_EQ(level.rowFrame(0), QRectF(0, 26, 240, 28));
    // 6 padding, 20 heading, two rows (56), an 11 divider and the second heading put row 2 at 113.
    EXPECT_EQ(level.rowFrame(2), QRectF(0, 6 + 20 + 56 + 11 + 20, 240, 28));
    EXPECT_EQ(level.row({10, 27}), 0);
    // Row 0 ends at 54, so 55 falls inside row 1.
    EXPECT_EQ(level.row({10, 54 + 1}), 1);
    EXPECT_EQ(level.row({10, 15}), std::nullopt); // the heading
    // Row 1 ends at 82, and the divider covers 82 to 93.
    EXPECT_EQ(level.row({10, 84}), std::nullopt); // the divider
    // The rows are 240 wide, so x 250 misses every row.
    EXPECT_EQ(level.row({250, 27}), std::nullopt);
}

TEST(MenuLevel, OnlyRowsShownInTheScrollAreaAreUnderThePointer) {
    MenuLevel level(pageOf({20}), 0);
    // Row 12 lies below the 348-px area until the list scrolls.
    EXPECT_EQ(level.row({10, 6 + 12 * 28 + 5}), 12);
    // Row 12 runs from 342 to 370, but the area ends at 354.
    EXPECT_EQ(level.row({10, 6 + 348 + 2}), std::nullopt); // the bottom padding, over row 12's rest
    level.setScrollY(28 * 5);
    EXPECT_EQ(level.row({10, 6 + 1}), 5);
    EXPECT_EQ(level.rowFrame(5).top(), 6);
    EXPECT_EQ(level.row({10, 3}), std::nullopt); // the top padding, over row 4
}

// 12 is the height of a panel that is only its two paddings, as in the NoRows case.
TEST(MenuLevel, HeightsOfTwelveOrLessAreNotTaken) {
    MenuLevel level(pageOf({3}, true), 0);
    EXPECT_EQ(level.height(), 116);
    level.measured(12);
    EXPECT_EQ(level.height(), 116);
    level.measured(118);
    EXPECT_EQ(level.height(), 118);
}
