#include "shell/look/Motion.h"
#include "shell/look/Entrance.h"

#include <gtest/gtest.h>

TEST(Motion, CurvesRunFromZeroToOneThroughTheirControlPoints) {
    for (const QEasingCurve& c : {Motion::enterCurve(), Motion::hoverCurve(), Motion::tamskCurve(),
                                  Motion::easeInOutCurve(), Motion::pressCurve()}) {
        EXPECT_NEAR(c.valueForProgress(0), 0, 1e-6);
        EXPECT_NEAR(c.valueForProgress(1), 1, 1e-6);
    }
    // Values of the cubic timing curves worked out independently (bisection on x(t)).
    EXPECT_NEAR(Motion::enterCurve().valueForProgress(0.2), 0.79439, 1e-3);
    EXPECT_NEAR(Motion::hoverCurve().valueForProgress(0.2), 0.30837, 1e-3);
    EXPECT_NEAR(Motion::tamskCurve().valueForProgress(0.5), 0.94765, 1e-3);
    EXPECT_NEAR(Motion::easeInOutCurve().valueForProgress(0.25), 0.12916, 1e-3);
    EXPECT_NEAR(Motion::easeInOutCurve().valueForProgress(0.5), 0.5, 1e-3);
}

TEST(Motion, PressSpringOvershootsAndSettles) {
    // Response 0.22 s, damping 0.6: an underdamped swing past the target, then rest.
    double peak = 0;
    for (int i = 0; i <= 1000; ++i)
        peak = std::max(peak, Motion::springAt(i * 0.001, 0.22, 0.6));
    EXPECT_NEAR(peak, 1.095, 0.01);
    EXPECT_NEAR(Motion::springAt(0.4, 0.22, 0.6), 1, 0.002);
    EXPECT_GT(Motion::pressMs(), 300);
    EXPECT_LT(Motion::pressMs(), 500);
    EXPECT_GT(Motion::pressCurve().valueForProgress(0.25), 1.0); // the overshoot survives as easing
    EXPECT_NEAR(Motion::springAt(1.0, 0.22, 1.0), 1, 1e-6);      // critically damped never passes 1
}

TEST(Motion, PageTransition) {
    struct Case {
        bool forward, reduce;
        double inX, outX;
    } cases[] = {{true, false, 80, -48}, {false, false, -80, 48}, {true, true, 0, 0}, {false, true, 0, 0}};
    for (const Case& c : cases) {
        const PageTransition t = Motion::page(c.forward, c.reduce);
        EXPECT_EQ(t.insertFrom.x, c.inX) << c.forward << c.reduce;
        EXPECT_EQ(t.removeTo.x, c.outX) << c.forward << c.reduce;
        EXPECT_EQ(t.insertFrom.opacity, 0); // both pages fade, with or without the slide
        EXPECT_EQ(t.removeTo.opacity, 0);
    }
}

// A view exchange: where the arriving view starts and where the leaving one ends. With reduce motion
// nothing moves, and the views still fade.
TEST(Motion, ViewExchanges) {
    struct Case {
        Motion::ExchangeWay way;
        bool reduce;
        PageSlide in, out;
    } cases[] = {
        {Motion::InPlace, false, {0, 0}, {0, 0}},
        {Motion::InPlace, true, {0, 0}, {0, 0}},
        {Motion::FromRight, false, {30, 0}, {30, 0}},
        {Motion::FromRight, true, {0, 0}, {0, 0}},
        // A line's newcomer is drawn at rest: its own staggered entrance brings it in.
        {Motion::ToLeft, false, {0, 1}, {-40, 0}},
        {Motion::ToLeft, true, {0, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        const PageTransition t = Motion::exchange(c.way, c.reduce);
        EXPECT_EQ(t.insertFrom, c.in) << c.way << c.reduce;
        EXPECT_EQ(t.removeTo, c.out) << c.way << c.reduce;
        EXPECT_EQ(t.insertFrom.atRest(), c.way == Motion::ToLeft) << c.way << c.reduce;
    }
}

TEST(Motion, EntranceHoverAndPressRules) {
    EXPECT_DOUBLE_EQ(Motion::staggerDelayMs(11), 660);
    EXPECT_DOUBLE_EQ(Motion::staggerDelayMs(0), 0);
    EXPECT_DOUBLE_EQ(Motion::staggerDelayMs(-3), 0);
    // Not shown, full motion: the offsets; shown or reduced: none.
    EXPECT_EQ(Motion::staggerOffset(false, false), 40);
    EXPECT_EQ(Motion::riseOffset(false, false), 24);
    EXPECT_EQ(Motion::arriveOffset(false, false), 30);
    for (bool shown : {true, false}) {
        EXPECT_EQ(Motion::staggerOffset(shown, true), 0);
        EXPECT_EQ(Motion::riseOffset(shown, true), 0);
        EXPECT_EQ(Motion::arriveOffset(shown, true), 0);
    }
    EXPECT_EQ(Motion::staggerOffset(true, false), 0);
    EXPECT_EQ(Motion::hoverScale(true, 1.05, false), 1.05);
    EXPECT_EQ(Motion::hoverScale(true, 1.05, true), 1);
    EXPECT_EQ(Motion::hoverScale(false, 1.05, false), 1);
    EXPECT_EQ(Motion::pressScale(true, 0.92, false), 0.92);
    EXPECT_EQ(Motion::pressScale(true, 0.92, true), 1);
}

TEST(Motion, MovesGapsAndRemovalsStopWithReduceMotion) {
    struct Case {
        bool reduce;
        int move;
    } cases[] = {{false, 450}, {true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Motion::moveMs(c.reduce), c.move) << c.reduce;
    // Rows closing up over a removed one: the hover curve, or with reduce motion held until the fade ends.
    EXPECT_NEAR(Motion::closeUpCurve(false).valueForProgress(0.2), Motion::hoverCurve().valueForProgress(0.2),
                1e-9);
    for (double p : {0.0, 0.5, 0.99})
        EXPECT_EQ(Motion::closeUpCurve(true).valueForProgress(p), 0) << p;
    EXPECT_EQ(Motion::closeUpCurve(true).valueForProgress(1), 1);
    EXPECT_EQ(Motion::dropGapMs(true), 0);
    // The gap's spring is nearly critically damped: it settles without a visible swing past the gap.
    EXPECT_EQ(Motion::dropGapMs(false), Motion::springMs(0.28, 0.85));
    const QEasingCurve gap = Motion::dropGapCurve();
    double peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, gap.valueForProgress(i / 100.0));
    EXPECT_LT(peak, 1.01);
    EXPECT_NEAR(gap.valueForProgress(0.5),
                Motion::springAt(0.5 * Motion::springSettleSeconds(0.28, 0.85), 0.28, 0.85), 1e-9);
    // A wall staggers its first twelve cells; the thirteenth and later arrive together with the twelfth step.
    EXPECT_EQ(Motion::wallStaggerIndex(0), 0);
    EXPECT_EQ(Motion::wallStaggerIndex(11), 11);
    EXPECT_EQ(Motion::wallStaggerIndex(12), 12);
    EXPECT_EQ(Motion::wallStaggerIndex(500), 12);
}

TEST(Entrance, PlaysOnceWhenFirstOnScreen) {
    Entrance e;
    int plays = 0;
    QObject::connect(&e, &Entrance::play, [&] { ++plays; });
    // Made hidden: nothing yet.
    e.setShowing(false);
    EXPECT_EQ(plays, 0);
    EXPECT_FALSE(e.played());
    e.setShowing(true);
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(e.played());
    // Hidden and shown again (a section behind another and back): no replay.
    e.setShowing(false);
    e.setShowing(true);
    EXPECT_EQ(plays, 1);
}
