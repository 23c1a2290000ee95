/*
 * Tests the tile view-model, the round action buttons, the click/double-click splitter, the like
 * button model and the heart painter, all without showing a window. The TileModel tests set
 * properties by name and read the derived values back, so they pin down how hover, cursor,
 * selection and size turn into what is drawn. Taps and LikeModel get a hand-driven clock, so time
 * is stepped by changing a variable and then calling poll or refresh; only one Taps test waits on
 * a real timer. The heart tests paint into 60×60 images and count the pixels with nonzero alpha.
 */
#include "kit/Heart.h"
#include "kit/LikeModel.h"
#include "kit/Taps.h"
#include "kit/TileModel.h"
#include "playback/PlayerRig.h"
#include "shell/look/Symbols.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
// One row of expectations: the tile size and action count go in; the number of actions shown, the
// button size and the inset come out.
struct ActionCase {
    double width, height;
    int actions;
    int shown;
    double size, inset;
};
} // namespace

TEST(TileModel, ActionRowBySizeAndCount) {
    // Read together, the rows make 99 versus 100 the edge: 99×99 shows two of four actions at size
    // 22 and inset 5, while 100×100 shows all four at 26 and 7. Width alone does not decide, since
    // 200×99 still gets the small row and 100×180 the large one.
    const std::vector<ActionCase> cases = {
        {99, 99, 4, 2, 22, 5}, {100, 100, 4, 4, 26, 7}, {99, 99, 2, 2, 22, 5},
        {99, 99, 1, 1, 22, 5}, {200, 99, 3, 2, 22, 5},  {100, 180, 3, 3, 26, 7},
    };
    for (const ActionCase& c : cases) {
        TileModel tile;
        tile.setProperty("width", c.width);
        tile.setProperty("height", c.height);
        tile.setProperty("actionCount", c.actions);
        // Hovered is set in every row so that the row is shown, because its geometry is only
        // checked while it is visible.
        tile.setProperty("hovered", true);
        // The trace labels a failure with its case, because all the rows share one test.
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " with " << c.actions);
        EXPECT_TRUE(tile.actionsShown());
        EXPECT_EQ(tile.shownActions(), c.shown);
        EXPECT_EQ(tile.actionSize(), c.size);
        EXPECT_EQ(tile.actionInset(), c.inset);
    }
}

TEST(TileModel, ActionsShowOnlyUnderPointerOrCursorAndOnlyWhenThereAreSome) {
    TileModel tile;
    tile.setProperty("width", 150);
    tile.setProperty("height", 150);
    // Neither hovered nor under the cursor, and no actions yet: no row.
    EXPECT_FALSE(tile.actionsShown());
    tile.setProperty("hovered", true);
    EXPECT_FALSE(tile.actionsShown()) << "no actions: no row, hovered or not";
    // Two actions with the tile hovered is the first point where the row appears, so both
    // conditions are needed.
    tile.setProperty("actionCount", 2);
    EXPECT_TRUE(tile.actionsShown());
    tile.setProperty("hovered", false);
    EXPECT_FALSE(tile.actionsShown());
    // With hovered false, the cursor property alone brings the row back.
    tile.setProperty("cursor", true);
    EXPECT_TRUE(tile.actionsShown());
}

TEST(TileModel, CaptionByModeHoverAndCursor) {
    struct Case {
        TileModel::Label label;
        bool hovered, cursor, shown;
    };
    // Always ignores hover and cursor and Never ignores both. OnHover shows the caption when
    // either hovered or cursor is true.
    const std::vector<Case> cases = {
        {TileModel::Always, false, false, true},   {TileModel::Always, true, false, true},
        {TileModel::OnHover, false, false, false}, {TileModel::OnHover, true, false, true},
        {TileModel::OnHover, false, true, true},   {TileModel::Never, true, true, false},
        {TileModel::Never, false, false, false},
    };
    for (const Case& c : cases) {
        TileModel tile;
        // The mode goes through the property system as its int value.
        tile.setProperty("label", int(c.label));
        tile.setProperty("hovered", c.hovered);
        tile.setProperty("cursor", c.cursor);
        EXPECT_EQ(tile.captionShown(), c.shown)
            << c.label << " hovered " << c.hovered << " cursor " << c.cursor;
    }
}

TEST(TileModel, RingShadeAndLift) {
    const QColor accent(0x33, 0x99, 0xff);
    struct Case {
        bool selected, ring, cursor, hovered;
        double width;
        QColor color;
        double shade;
    };
    // In these rows the cursor forces a white ring of width 2, whatever the selection. A selection
    // without the ring flag has width 0. Only the hovered, cursor-free row darkens, by 0.28.
    const std::vector<Case> cases = {
        {true, true, false, false, 2, accent, 0},     // the selection's ring
        {true, false, false, false, 0, accent, 0},    // selected without the ring
        {false, false, true, false, 2, Qt::white, 0}, // the cursor rings white
        {true, true, true, false, 2, Qt::white, 0},   // even on the selection; and never darkens
        {false, true, false, true, 0, accent, 0.28},  // the pointer darkens
    };
    for (const Case& c : cases) {
        TileModel tile;
        tile.setProperty("accentText", accent);
        tile.setProperty("selected", c.selected);
        tile.setProperty("ring", c.ring);
        tile.setProperty("cursor", c.cursor);
        tile.setProperty("hovered", c.hovered);
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " ring " << c.ring << " cursor "
                                        << c.cursor << " hovered " << c.hovered);
        EXPECT_EQ(tile.ringWidth(), c.width);
        // The colour is compared only when a ring is drawn, because at width zero it cannot be
        // seen.
        if (c.width > 0) {
            EXPECT_EQ(tile.ringColor(), c.color);
        }
        EXPECT_EQ(tile.shade(), c.shade);
    }

    TileModel tile;
    // Lift is the scale the tile reaches under the cursor. Without the cursor the scale stays at 1
    // and the brightness at 0.
    tile.setProperty("lift", 1.06);
    EXPECT_EQ(tile.scale(), 1);
    EXPECT_EQ(tile.brightness(), 0);
    tile.setProperty("cursor", true);
    EXPECT_EQ(tile.scale(), 1.06);
    EXPECT_EQ(tile.brightness(), 0.04);
    EXPECT_TRUE(tile.lifted());
    // Reduce motion cancels only the growth: the 0.04 brightening and the lifted flag stay.
    tile.setProperty("reduceMotion", true);
    EXPECT_EQ(tile.scale(), 1) << "reduce motion keeps the size";
    EXPECT_EQ(tile.brightness(), 0.04) << "but still brightens";
    EXPECT_TRUE(tile.lifted()) << "and still rises above its neighbours";
}

namespace {
// The contrast ratio of two opaque colours, as the web's accessibility guidelines define it.
double contrast(const QColor& a, const QColor& b) {
    // Relative luminance: each channel in 0..1 is linearised (linear below the threshold, a power
    // curve above it), then weighted towards green. White gives 1 and black gives 0.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The result
    // runs from 1 for equal colours to (1 + 0.05) / (0 + 0.05) = 21 for white on black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

// The cursor's ring stands out from the page it lies on as well on the light page as on the dark one: white
// on the dark page, the page's own text colour on the light one; the selection keeps the accent.
TEST(TileModel, TheCursorRingStandsOutOnEitherPage) {
    const QColor accent(0x33, 0x99, 0xff);
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark page" : "light page");
        TileModel tile;
        tile.setProperty("accentText", accent);
        tile.setProperty("dark", dark);
        tile.setProperty("selected", true);
        tile.setProperty("ring", true);
        // Before the cursor arrives, the selection's ring is the accent on either page.
        EXPECT_EQ(tile.ringColor(), accent);
        tile.setProperty("cursor", true);
        // Theme::baseColor.resolve gives the page colour for the chosen theme, and the ring must
        // reach a contrast of at least 7 against it.
        const QColor page = Theme::baseColor.resolve(dark);
        EXPECT_GE(contrast(tile.ringColor(), page), 7) << tile.ringColor().name().toStdString();
        if (dark) {
            EXPECT_EQ(tile.ringColor(), QColor(Qt::white));
        }
    }
}

// The tooltip joins title and subtitle with a middle dot and the accessible name joins them with a
// comma. An empty subtitle drops the separator from both.
TEST(TileModel, TooltipAndAccessibleLabel) {
    TileModel tile;
    tile.setProperty("title", "Blue Hours");
    tile.setProperty("subtitle", "Tova Lind");
    EXPECT_EQ(tile.tooltip(), QString::fromUtf8("Blue Hours · Tova Lind"));
    EXPECT_EQ(tile.accessibleName(), "Blue Hours, Tova Lind");
    tile.setProperty("subtitle", "");
    EXPECT_EQ(tile.tooltip(), "Blue Hours");
    EXPECT_EQ(tile.accessibleName(), "Blue Hours");
}

TEST(RoundActions, Looks) {
    const QColor scrim(0, 0, 0, 120), soft(200, 200, 200, 150);
    // The first flag selects the bare style. Framed at rest means a white icon and a white ring on
    // the scrim disc.
    const CircleLook framed = RoundActions::look(false, false, scrim, soft);
    EXPECT_EQ(framed.icon, QColor(Qt::white));
    EXPECT_EQ(framed.disc, scrim);
    EXPECT_EQ(framed.ring, QColor(Qt::white));
    // Hovering a framed button inverts it: a dark icon on a white disc.
    const CircleLook framedHover = RoundActions::look(false, true, scrim, soft);
    EXPECT_EQ(framedHover.icon, QColor(0x11, 0x11, 0x11));
    EXPECT_EQ(framedHover.disc, QColor(Qt::white));
    // Bare buttons use the soft colour on a fully transparent disc, and turn the icon white on
    // hover.
    const CircleLook bare = RoundActions::look(true, false, scrim, soft);
    EXPECT_EQ(bare.icon, soft);
    EXPECT_EQ(bare.disc.alpha(), 0);
    EXPECT_EQ(RoundActions::look(true, true, scrim, soft).icon, QColor(Qt::white));
    // Icon sizes for the two styles at their button sizes: framed at 30 gives 12, bare at 22 gives
    // 11. The spacing is 6 framed and 2 bare, and only the framed style puts its hint below.
    EXPECT_EQ(RoundActions::iconSize(false, 30), 12);
    EXPECT_EQ(RoundActions::iconSize(true, 22), 11);
    EXPECT_EQ(RoundActions::spacing(false), 6);
    EXPECT_EQ(RoundActions::spacing(true), 2);
    EXPECT_TRUE(RoundActions::hintBelow(false));
    EXPECT_FALSE(RoundActions::hintBelow(true));
}

namespace {
class TapsTest : public testing::Test {
protected:
    void SetUp() override {
        // The clock lambda reads now at each call, so a test moves time by adding to now and then
        // calling poll.
        taps.setClock([this] { return now; });
        // A 400 ms window for the second click. Signals are logged in order as 's' for single and
        // 'd' for double.
        taps.setInterval(400);
        QObject::connect(&taps, &Taps::single, [this] { events.push_back('s'); });
        QObject::connect(&taps, &Taps::doubled, [this] { events.push_back('d'); });
    }
    Taps taps;
    qint64 now = 1000;
    std::vector<char> events;
};
} // namespace

// Without hasDouble there is nothing to wait for, so each click emits single at once.
TEST_F(TapsTest, WithoutDoubleActionAClickActsAtOnce) {
    taps.click();
    taps.click();
    EXPECT_EQ(events, (std::vector<char>{'s', 's'}));
}

TEST_F(TapsTest, SingleWaitsOutTheInterval) {
    taps.setProperty("hasDouble", true);
    taps.click();
    // At 399 ms nothing has fired; at 401 the single fires, and a further poll does not repeat it.
    now += 399;
    taps.poll();
    EXPECT_TRUE(events.empty());
    now += 2;
    taps.poll();
    EXPECT_EQ(events, std::vector<char>{'s'});
    taps.poll();
    EXPECT_EQ(events, std::vector<char>{'s'}) << "one click, one action";
}

TEST_F(TapsTest, DoubleClickRunsOnlyTheDoubleAction) {
    taps.setProperty("hasDouble", true);
    taps.click();
    now += 250;
    // A second click 250 ms later turns the pair into one double, and the pending single never
    // fires, even after 1000 ms.
    taps.click();
    now += 1000;
    taps.poll();
    EXPECT_EQ(events, std::vector<char>{'d'});
    // Two clicks further apart than the interval are two single clicks, even before the timer ran.
    taps.click();
    now += 500;
    // 500 ms exceeds the 400 ms window, so the second click does not pair with the first.
    taps.click();
    now += 500;
    taps.poll();
    EXPECT_EQ(events, (std::vector<char>{'d', 's', 's'}));
}

TEST_F(TapsTest, ACancelledClickActsNeitherAloneNorAsHalfADouble) {
    taps.setProperty("hasDouble", true);
    taps.click();
    now += 100;
    // Cancel drops the pending click, so neither a single nor a later pairing comes from it.
    taps.cancel();
    now += 1000;
    taps.poll();
    EXPECT_TRUE(events.empty());
    // The next click starts afresh: with another soon after, a double click.
    taps.click();
    now += 100;
    taps.cancel();
    // After the cancel this click starts a new pair. The double is emitted inside the next click
    // itself, with no poll.
    taps.click();
    now += 100;
    taps.click();
    EXPECT_EQ(events, std::vector<char>{'d'});
}

TEST_F(TapsTest, TheTimerDeliversTheSingleClick) {
    // This instance has no injected clock, so it runs on its own timer, and the signal needs the
    // event loop to be processed.
    Taps real;
    real.setProperty("hasDouble", true);
    real.setInterval(30);
    int singles = 0;
    QObject::connect(&real, &Taps::single, [&] { ++singles; });
    // Counted from before the click: the wait runs from the click itself, so a clock started after it could
    // read a millisecond short.
    QElapsedTimer waited;
    waited.start();
    real.click();
    // With hasDouble the click itself never emits single.
    EXPECT_EQ(singles, 0);
    // The loop is capped at 2000 ms so that a timer that never fires fails the test instead of
    // hanging it.
    while (singles == 0 && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_EQ(singles, 1);
    EXPECT_GE(waited.elapsed(), 30);
}

namespace {
class LikeTest : public testing::Test {
protected:
    void SetUp() override {
        // Here the clock counts in seconds: now starts at 10 and the tests step it by hundredths.
        like.setClock([this] { return now; });
        like.setPlayer(rig.player.get());
    }
    // Moves the clock to t, lets the model advance its animation, and returns the fill reached.
    double at(double t) {
        now = t;
        like.refresh();
        return like.fill();
    }
    // Toggles a like through the player rather than the model, to check that the model follows
    // changes it did not make.
    void likeElsewhere(const QString& path) {
        Song song;
        song.url = FileUrl::fromPath(path);
        rig->toggleLike(std::optional<Song>(song));
    }

    PlayerRig rig;
    LikeModel like;
    double now = 10;
    const QString one = QStringLiteral("/music/s1.mp3");
    const QString two = QStringLiteral("/music/s2.mp3");
};
} // namespace

TEST_F(LikeTest, WithoutASongItIsAnEmptyDisabledLike) {
    EXPECT_FALSE(like.hasSong());
    EXPECT_FALSE(like.liked());
    EXPECT_EQ(like.fill(), 0);
    EXPECT_EQ(like.accessibleName(), "Like");
    // With no song, toggle leaves the player's likes empty.
    like.toggle();
    EXPECT_TRUE(rig->likes().isEmpty());
}

TEST_F(LikeTest, LikeFillsAndPopsThenUnlikeDrainsWithoutPop) {
    like.setSong(one);
    like.toggle();
    EXPECT_TRUE(rig->likes().contains(one));
    EXPECT_TRUE(like.liked());
    EXPECT_EQ(like.accessibleName(), "Liked");
    EXPECT_EQ(like.hintText(), "Unlike");
    EXPECT_EQ(like.pops(), 1);
    EXPECT_TRUE(like.animating());
    // Peak starts at 1 because popScale rests at 1 between pops.
    double last = 0, peak = 1;
    // The bound sits just past 10.2, so the last step is still included despite rounding in the
    // repeated additions.
    for (double t = 10; t <= 10.2001; t += 0.02) {
        const double f = at(t);
        EXPECT_GE(f, last);
        last = f;
        peak = std::max(peak, like.popScale());
    }
    // The like fills over 0.2 s. At the midpoint 10.1 the pop is at its 1.35 peak, and by 10.3 it
    // has settled back to 1.
    EXPECT_GT(at(10.1), 0.5) << "ease-out: more than half way at half time";
    EXPECT_NEAR(like.popScale(), 1.35, 1e-6);
    EXPECT_EQ(at(10.2), 1);
    EXPECT_GT(peak, 1.3);
    at(10.3);
    EXPECT_EQ(like.popScale(), 1);
    EXPECT_FALSE(like.animating());

    // The unlike starts after the like's animation has ended. It drains in 0.12 s and adds no pop,
    // so pops stays 1.
    now = 20;
    like.toggle();
    EXPECT_FALSE(like.liked());
    EXPECT_EQ(like.pops(), 1);
    // 0.06 is half of the 0.12 s drain; a fill above 0.5 means less than half has drained.
    const double half = at(20.06);
    EXPECT_GT(half, 0.5) << "ease-in: less than half drained at half time";
    EXPECT_LT(half, 1);
    EXPECT_EQ(like.popScale(), 1);
    EXPECT_EQ(at(20.12), 0);
    EXPECT_FALSE(like.animating());
}

TEST_F(LikeTest, ALikeFromElsewhereAnimatesTheSame) {
    like.setSong(one);
    // A like for a song other than the shown one changes neither liked nor the animation.
    likeElsewhere(two);
    EXPECT_FALSE(like.liked());
    EXPECT_FALSE(like.animating()) << "another song's like changes nothing here";
    likeElsewhere(one);
    EXPECT_TRUE(like.liked());
    EXPECT_EQ(like.pops(), 1);
    // The animation starts at the current clock value of 10, so the fill is still 0 there and full
    // by 10.3.
    EXPECT_EQ(at(10), 0);
    EXPECT_GT(at(10.1), 0);
    EXPECT_GT(like.popScale(), 1);
    EXPECT_EQ(at(10.3), 1);
}

TEST_F(LikeTest, AChangeOfSongSnapsWithoutPop) {
    likeElsewhere(two);
    // Changing the song sets fill straight to the new song's state, 0 or 1, with no pop. An empty
    // path clears it.
    like.setSong(one);
    EXPECT_EQ(like.fill(), 0);
    like.setSong(two);
    EXPECT_TRUE(like.liked());
    EXPECT_EQ(like.fill(), 1);
    EXPECT_EQ(like.popScale(), 1);
    EXPECT_EQ(like.pops(), 0);
    EXPECT_FALSE(like.animating());
    like.setSong(QString());
    EXPECT_FALSE(like.liked());
    EXPECT_EQ(like.fill(), 0);
}

TEST_F(LikeTest, ReduceMotionSnaps) {
    // Reduce motion makes colorMs zero, and each toggle sets the fill outright with no pop or
    // animation.
    like.setProperty("reduceMotion", true);
    like.setSong(one);
    EXPECT_EQ(like.colorMs(), 0);
    like.toggle();
    EXPECT_EQ(like.fill(), 1);
    EXPECT_EQ(like.pops(), 0);
    EXPECT_FALSE(like.animating());
    like.toggle();
    EXPECT_EQ(like.fill(), 0);
}

TEST(LikeLooks, BareAndRound) {
    const QColor primary(Qt::white), secondary(Qt::gray), inverse(Qt::black), from(Qt::red);
    // The first flag selects the bare look, a fixed 20×20 frame with an 11 glyph whatever the
    // size. At rest its outline uses the secondary colour on a transparent disc.
    for (double size : {20.0, 26.0, 60.0}) {
        const LikeLook bare =
            LikeModel::look(true, false, false, size, 44, primary, secondary, inverse, from);
        EXPECT_EQ(bare.glyph, 11) << size;
        EXPECT_EQ(bare.frameWidth, 20);
        EXPECT_EQ(bare.frameHeight, 20);
        EXPECT_EQ(bare.outline, secondary);
        EXPECT_EQ(bare.disc.alpha(), 0);
    }
    // The third flag alone gives the primary outline, and together with the second flag the
    // outline becomes the from colour.
    EXPECT_EQ(LikeModel::look(true, false, true, 26, 44, primary, secondary, inverse, from).outline, primary);
    EXPECT_EQ(LikeModel::look(true, true, true, 26, 44, primary, secondary, inverse, from).outline, from);

    // Round at size 30 and height 44 gives a 36-wide frame, while size 50 and height 60 gives
    // 50×60.
    const LikeLook rest = LikeModel::look(false, false, false, 30, 44, primary, secondary, inverse, from);
    EXPECT_EQ(rest.glyph, 12);
    EXPECT_EQ(rest.outline, primary);
    EXPECT_EQ(rest.disc.alpha(), 0);
    EXPECT_EQ(rest.frameWidth, 36);
    EXPECT_EQ(rest.frameHeight, 44);
    // A liked round button draws the inverse outline on a primary disc. The third flag alone also
    // fills the disc with primary.
    const LikeLook liked = LikeModel::look(false, true, false, 50, 60, primary, secondary, inverse, from);
    EXPECT_EQ(liked.outline, inverse);
    EXPECT_EQ(liked.disc, primary);
    EXPECT_EQ(liked.frameWidth, 50);
    EXPECT_EQ(liked.frameHeight, 60);
    EXPECT_EQ(LikeModel::look(false, false, true, 50, 60, primary, secondary, inverse, from).disc, primary);
}

namespace {
// The heart drawn with an invisible outline, so that only the filled part shows.
QImage heartAt(double fill) {
    // The image starts fully transparent, so any pixel with nonzero alpha was painted by the
    // heart.
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The heart sits in a 40 box centred on the 60×60 image. The last two colours are the ends of
    // its fill gradient.
    Heart::paintHeart(p, QRectF(0, 0, 60, 60), 40, fill, Qt::transparent, Qt::red, Qt::blue);
    return image;
}
// Counts painted pixels whose centre lies within maxRadius of the image centre (30, 30). The
// default radius counts them all.
int inked(const QImage& image, double maxRadius = 1e9) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0 && std::hypot(x + 0.5 - 30, y + 0.5 - 30) <= maxRadius) ++n;
    return n;
}
} // namespace

TEST(Heart, FillShowsAGrowingCentredDisc) {
    // The test needs the symbol font; without it, no glyph is drawn and the pixel counts would
    // mean nothing.
    ASSERT_FALSE(Symbols::fontFamily().isEmpty());
    QImage whole(60, 60, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        QPainter p(&whole);
        // The reference is the full glyph in the same 40 box at the same place, and its painted
        // pixels become the target for a fill of 1.
        Symbols::paint(p, QStringLiteral("heart.fill"), QRectF(10, 10, 40, 40), Qt::white);
    }
    const int all = inked(whole);
    // More than 400 painted pixels confirms that the glyph actually drew.
    ASSERT_GT(all, 400);

    // A fill of zero paints nothing at all.
    EXPECT_EQ(inked(heartAt(0)), 0);

    // At half the disc is 0.5 × 1.5 × 40 = 30 across: everything inked lies within it, and the heart
    // reaches beyond it.
    const QImage half = heartAt(0.5);
    // A radius of 16, one more than the disc's 15, takes in the antialiased edge pixels.
    EXPECT_EQ(inked(half, 16), inked(half));
    EXPECT_GT(inked(half), all / 4);
    EXPECT_LT(inked(half), all);
    EXPECT_GT(qAlpha(half.pixel(30, 30)), 200) << "the disc grows from the centre";

    EXPECT_EQ(inked(heartAt(1)), all);
    // The gradient runs from the top left to the bottom right.
    const QImage full = heartAt(1);
    // (22, 22) lies towards the top left, so red dominates there, while (30, 44) lies lower down,
    // where blue dominates.
    EXPECT_GT(qRed(full.pixel(22, 22)), qBlue(full.pixel(22, 22)));
    EXPECT_LT(qRed(full.pixel(30, 44)), qBlue(full.pixel(30, 44)));
}
