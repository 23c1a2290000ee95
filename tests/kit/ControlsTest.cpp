#include "kit/Controls.h"
#include "MenuRig.h"
#include "kit/DropMenu.h"
#include "kit/HelpText.h"
#include "kit/HoverHint.h"
#include "shell/look/ColorMath.h"
#include "shell/look/Theme.h"

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {
const QColor primary(0xFFFFFF), inverse(0x111111), on(0xFF2D95);
const QVariant absent, onState(true), offState(false);
} // namespace

TEST(CircleButton, HitFrameAndRing) {
    // Small circles still take clicks in 36 by 44; bigger ones as wide as they are.
    EXPECT_EQ(Controls::circleHitSize(26), QSizeF(36, 44));
    EXPECT_EQ(Controls::circleHitSize(36), QSizeF(36, 44));
    EXPECT_EQ(Controls::circleHitSize(40), QSizeF(40, 44));
    EXPECT_EQ(Controls::ringWidth(30), 1.5);
    EXPECT_EQ(Controls::ringWidth(30.5), 2);
}

// A ring keeps its colour where it stands out from the page by 3:1 at least, in both appearances; else it
// takes the page's text colour, which always does.
TEST(CircleButton, ARingStandsOutFromThePageInBothAppearances) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QColor base = Theme::baseColor.resolve(dark);
        const QColor text = Theme::primaryColor.resolve(dark);
        const QColor ring = Controls::ringOn(Qt::white, base, text);
        EXPECT_GE(ColorMath::contrast(ring, base), Controls::ringContrast);
        EXPECT_EQ(ring, dark ? QColor(Qt::white) : text);
    }
    // The cut-off itself: a grey of exactly 3:1 on white is kept.
    EXPECT_EQ(Controls::ringOn(QColor(148, 148, 148), Qt::white, Qt::black), QColor(148, 148, 148));
    EXPECT_EQ(Controls::ringOn(QColor(150, 150, 150), Qt::white, Qt::black), QColor(Qt::black));
}

TEST(CircleButton, LookByFilledAndHovered) {
    struct Row {
        bool filled, hovered;
        QVariant isOn;
        QColor icon, disc, ring;
        double brightness;
    };
    const QColor none(Qt::transparent);
    const Row rows[] = {
        {false, false, absent, primary, none, primary, 0},
        {false, false, onState, on, none, on, 0},
        {false, true, onState, inverse, primary, primary, 0},
        {true, false, offState, inverse, primary, primary, 0},
        // A filled button that is on keeps its ring in the on colour until hovered.
        {true, false, onState, inverse, primary, on, 0},
        {true, true, onState, Controls::brightened(inverse, -0.12), Controls::brightened(primary, -0.12),
         Controls::brightened(primary, -0.12), -0.12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.filled << r.hovered << r.isOn.toString().toStdString());
        const CircleLook look = Controls::circleLook(r.filled, r.hovered, r.isOn, primary, inverse, on);
        EXPECT_EQ(look.icon, r.icon);
        EXPECT_EQ(look.disc.alpha() == 0, r.disc.alpha() == 0);
        if (r.disc.alpha()) {
            EXPECT_EQ(look.disc, r.disc);
        }
        EXPECT_EQ(look.ring, r.ring);
        EXPECT_DOUBLE_EQ(look.brightness, r.brightness);
    }
    // Darkening takes the same amount off every component.
    EXPECT_EQ(Controls::brightened(QColor(255, 255, 255), -0.12).red(), 224);
}

TEST(CircleButton, HintAndAccessibleValue) {
    EXPECT_EQ(Controls::hintText("Shuffle", offState), "Shuffle off");
    EXPECT_EQ(Controls::accessibleValue(offState), "Off");
    EXPECT_EQ(Controls::hintText("Shuffle", onState), "Shuffle on");
    EXPECT_EQ(Controls::accessibleValue(onState), "On");
    EXPECT_EQ(Controls::hintText("Shuffle", absent), "Shuffle");
    EXPECT_EQ(Controls::accessibleValue(absent), "");
    // An icon button's symbol is dimmed at rest, full on hover, the on colour when on.
    EXPECT_EQ(Controls::iconColor(false, absent, primary, on).alphaF(), 0.8f);
    EXPECT_EQ(Controls::iconColor(true, offState, primary, on), primary);
    EXPECT_EQ(Controls::iconColor(false, onState, primary, on), on);
}

TEST(PillButton, OutlinedFillsOnHoverAndKeepsItsBorder) {
    const QColor color(0x4080FF);
    const PillLook rest = Controls::pillLook(false, false, color, inverse);
    EXPECT_EQ(rest.fill.alpha(), 0);
    EXPECT_EQ(rest.text, color);
    EXPECT_NEAR(rest.border.alphaF(), 0.85, 0.01);

    const PillLook hovered = Controls::pillLook(false, true, color, inverse);
    EXPECT_EQ(hovered.fill, color);
    EXPECT_EQ(hovered.text, inverse);
    EXPECT_EQ(hovered.border, rest.border);
    EXPECT_EQ(hovered.brightness, 0);

    // A filled pill has no border and only darkens under the pointer.
    const PillLook filled = Controls::pillLook(true, false, color, inverse);
    EXPECT_EQ(filled.border.alpha(), 0);
    EXPECT_EQ(filled.fill, color);
    const PillLook filledHover = Controls::pillLook(true, true, color, inverse);
    EXPECT_EQ(filledHover.border.alpha(), 0);
    EXPECT_EQ(filledHover.brightness, -0.1);
    EXPECT_EQ(filledHover.fill, Controls::brightened(color, -0.1));

    // A disabled pill is dimmed and does not answer the pointer.
    EXPECT_EQ(rest.opacity, 1);
    for (const bool fill : {false, true}) {
        const PillLook off = Controls::pillLook(fill, true, color, inverse, false);
        const PillLook offRest = Controls::pillLook(fill, false, color, inverse);
        EXPECT_LT(off.opacity, 0.5) << fill;
        EXPECT_EQ(off.fill, offRest.fill) << fill;
        EXPECT_EQ(off.text, offRest.text) << fill;
        EXPECT_EQ(off.brightness, 0) << fill;
    }
}

TEST(CapsuleMask, RoundEndsLetThePointerThrough) {
    const QSizeF pill(100, 30);
    EXPECT_TRUE(CapsuleMask::inCapsule(pill, {50, 15}));
    EXPECT_TRUE(CapsuleMask::inCapsule(pill, {2, 15}));
    EXPECT_FALSE(CapsuleMask::inCapsule(pill, {1, 1}));
    EXPECT_FALSE(CapsuleMask::inCapsule(pill, {99, 29}));
    EXPECT_FALSE(CapsuleMask::inCapsule(pill, {101, 15}));
}

TEST(Segmented, SelectionAndHover) {
    EXPECT_FALSE(Controls::isSelected(QString("dark"), QString("sepia")));
    EXPECT_TRUE(Controls::isSelected(QString("dark"), QString("dark")));
    EXPECT_FALSE(Controls::isSelected(QVariant(), QVariant()));
    // Leaving a segment clears the hover only while it is still that segment's.
    EXPECT_EQ(Controls::hoverAfterExit(1, 0), 1);
    EXPECT_EQ(Controls::hoverAfterExit(1, 1), -1);
}

TEST(SettingsSectionList, ArrowKeys) {
    const QVariantList sections{"music", "playback", "theme"};
    // Held Down: one step per repeat, stopping at the last.
    QVariant selection = "music";
    std::vector<QString> seen;
    for (int i = 0; i < 4; ++i) {
        const SectionStep step = Controls::sectionStep(sections, selection, Qt::Key_Down, Qt::NoModifier);
        ASSERT_TRUE(step.handled);
        selection = sections[step.index];
        seen.push_back(selection.toString());
    }
    EXPECT_EQ(seen, (std::vector<QString>{"playback", "theme", "theme", "theme"}));
    EXPECT_EQ(Controls::sectionStep(sections, "music", Qt::Key_Up, Qt::NoModifier).index, 0);

    struct Case {
        int modifiers;
        bool handled;
    };
    for (const Case c :
         {Case{Qt::ControlModifier, false}, Case{Qt::AltModifier, false}, Case{Qt::MetaModifier, false},
          Case{Qt::ShiftModifier, true}, Case{Qt::ShiftModifier | Qt::KeypadModifier, true}}) {
        const SectionStep step = Controls::sectionStep(sections, "playback", Qt::Key_Up, c.modifiers);
        EXPECT_EQ(step.handled, c.handled) << c.modifiers;
        if (c.handled) {
            EXPECT_EQ(step.index, 0);
        }
    }
    // A selection that is not a section makes both arrows inert; other keys are never taken.
    EXPECT_FALSE(Controls::sectionStep(sections, "shortcuts", Qt::Key_Down, Qt::NoModifier).handled);
    EXPECT_FALSE(Controls::sectionStep(sections, "shortcuts", Qt::Key_Up, Qt::NoModifier).handled);
    EXPECT_FALSE(Controls::sectionStep(sections, "music", Qt::Key_Left, Qt::NoModifier).handled);
}

TEST(BalancedText, Widths) {
    // A line that fits in a third is given that third, rounded up, plus 4.
    EXPECT_EQ(Controls::balancedWidth("Short help.", 12, 420), 145);
    // A line that needs every bit of the width (within 4 px) is given all of it, never more.
    const double oneLine = Controls::textHeight("m", 12, 420);
    QString full;
    for (const QString piece : {"m", "i"})
        while (Controls::textHeight(full + piece, 12, 420) == oneLine)
            full += piece;
    EXPECT_EQ(Controls::balancedWidth(full, 12, 420), 420);
    // A paragraph narrows without gaining a line.
    const QString paragraph = "Songs you drop on the window are copied into the music folder, sorted by "
                              "artist and album. The files you dropped stay where they were.";
    const double width = Controls::balancedWidth(paragraph, 12, 420);
    EXPECT_LT(width, 420);
    EXPECT_GT(width, 140);
    EXPECT_LE(Controls::textHeight(paragraph, 12, width), Controls::textHeight(paragraph, 12, 420) + 0.5);
    EXPECT_GT(Controls::textHeight(paragraph, 12, width - 8), Controls::textHeight(paragraph, 12, 420) + 0.5);
    EXPECT_EQ(Controls::balancedWidth("", 12, 0), 0);

    // A settings row's help takes the room beside the control: in a 760 row with a 120 control, a help
    // 500 wide stands on one line instead of two lines of 250.
    EXPECT_EQ(Controls::helpWidth(760, 120), 616);
    QString help = "Help";
    while (Controls::textHeight(help + " help", 12, 500) == oneLine)
        help += " help";
    ASSERT_GT(Controls::textHeight(help, 12, 420), oneLine);
    EXPECT_EQ(
        Controls::textHeight(help, 12, Controls::balancedWidth(help, 12, Controls::helpWidth(760, 120))),
        oneLine);
    EXPECT_EQ(Controls::helpWidth(0, 120), 420);
    // A control that leaves less than 420 beside it goes under the help, which then takes the whole row:
    // no help runs under a control.
    struct Case {
        double row, control;
        bool below;
        double help;
    };
    for (const Case& c : {Case{760, 120, false, 616}, Case{564, 120, false, 420}, Case{563, 120, true, 563},
                          Case{500, 200, true, 500}, Case{600, 420, true, 600}}) {
        EXPECT_EQ(Controls::controlBelow(c.row, c.control), c.below) << c.row << " " << c.control;
        EXPECT_EQ(Controls::helpWidth(c.row, c.control), c.help) << c.row << " " << c.control;
    }
}

class HoverHintWait : public testing::Test {
protected:
    void SetUp() override {
        DropMenu::of(&engine)->setClock(&clock);
        QQmlEngine::setContextForObject(&control, engine.rootContext());
        hint = new HoverHint(&control);
        hint->setText("Previous");
    }
    QQmlEngine engine;
    FakeMenuClock clock;
    QQuickItem control;
    HoverHint* hint = nullptr;
};

TEST_F(HoverHintWait, EveryEntryWaitsTheWholeWait) {
    hint->setHovering(true);
    clock.advance(0.29);
    hint->setHovering(false);
    clock.advance(0.5);
    EXPECT_FALSE(hint->shown());
    hint->setHovering(true);
    clock.advance(0.29);
    EXPECT_FALSE(hint->shown());
    clock.advance(0.011);
    EXPECT_TRUE(hint->shown());
    // A new text replaces the shown one; leaving hides it at once.
    hint->setText("Next");
    EXPECT_TRUE(hint->shown());
    hint->setHovering(false);
    EXPECT_FALSE(hint->shown());
}

// A menu that opens puts the shown bubble away, and nothing shows while a menu is open; after the menu
// has closed, the bubble waits for the pointer to leave the control and come back.
TEST_F(HoverHintWait, AMenuPutsItAwayUntilTheNextEntry) {
    FakeMenuHost host;
    DropMenu* menus = DropMenu::of(&engine);
    hint->setHovering(true);
    clock.advance(0.3);
    ASSERT_TRUE(hint->shown());
    menus->show(pageOf({2}), QRectF(100, 100, 40, 20), false, &host);
    ASSERT_TRUE(menus->isOpen());
    EXPECT_FALSE(hint->shown());
    menus->close();
    clock.advance(1);
    EXPECT_FALSE(hint->shown()) << "back with the pointer still on the control";

    // Onto the control while a menu is open: nothing, then or after it closes.
    hint->setHovering(false);
    menus->show(pageOf({2}), QRectF(100, 100, 40, 20), false, &host);
    hint->setHovering(true);
    clock.advance(1);
    EXPECT_FALSE(hint->shown());
    menus->close();
    clock.advance(1);
    EXPECT_FALSE(hint->shown());

    hint->setHovering(false);
    hint->setHovering(true);
    clock.advance(0.3);
    EXPECT_TRUE(hint->shown());

    // The menu's layer takes the pointer from the control while the menu is open; that is no leave. Closed
    // with the pointer elsewhere (no window has seen it on the control), the next entry is a new one.
    menus->show(pageOf({2}), QRectF(100, 100, 40, 20), false, &host);
    hint->setHovering(false);
    menus->close();
    hint->setHovering(true);
    clock.advance(0.3);
    EXPECT_TRUE(hint->shown());
}

// A drag over the window, whether it starts at the control or comes from elsewhere, puts the bubble away
// until the pointer leaves the control and comes back.
TEST_F(HoverHintWait, ADragPutsItAwayUntilTheNextEntry) {
    QQuickWindow window;
    window.resize(400, 300);
    control.setParentItem(window.contentItem());
    control.setSize({40, 40});
    const auto drag = [&](QEvent::Type type) {
        QMimeData data;
        data.setText("a pick");
        QDragMoveEvent event(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier, type);
        QCoreApplication::sendEvent(&window, &event);
    };
    for (const QEvent::Type type : {QEvent::DragEnter, QEvent::DragMove}) {
        hint->setHovering(true);
        clock.advance(0.3);
        ASSERT_TRUE(hint->shown());
        drag(type);
        EXPECT_FALSE(hint->shown()) << type;
        clock.advance(1);
        EXPECT_FALSE(hint->shown()) << type;
        hint->setHovering(false);
    }
    // Leaving first: a drag then over the window no longer concerns it.
    hint->setHovering(true);
    clock.advance(0.3);
    ASSERT_TRUE(hint->shown());
    hint->setHovering(false);
    drag(QEvent::DragMove);
    hint->setHovering(true);
    clock.advance(0.3);
    EXPECT_TRUE(hint->shown());
    control.setParentItem(nullptr);
}

// A bubble never leaves the window: past the top or the bottom it goes to the control's other edge, past a
// side it is shifted in, 4 px clear of the edge.
TEST(HoverHintPlacement, StaysInsideTheWindowAtEveryEdge) {
    const QRectF window(0, 0, 1040, 700);
    const struct {
        const char* where;
        QRectF control;
        HoverHint::Edge edge;
        QRectF bubble;
    } cases[] = {
        {"middle", {500, 300, 36, 44}, HoverHint::Top, {458, 274, 120, 22}},
        {"left", {28, 300, 44, 50}, HoverHint::Top, {4, 274, 120, 22}},
        {"right", {1010, 300, 30, 44}, HoverHint::Top, {916, 274, 120, 22}},
        {"top", {500, 0, 36, 30}, HoverHint::Top, {458, 34, 120, 22}},
        {"bottom", {500, 660, 36, 40}, HoverHint::Bottom, {458, 634, 120, 22}},
        {"top left", {0, 0, 36, 30}, HoverHint::Top, {4, 34, 120, 22}},
        {"bottom right", {1004, 656, 36, 44}, HoverHint::Bottom, {916, 630, 120, 22}},
    };
    for (const auto& c : cases) {
        const QRectF frame = HoverHint::bubbleFrame(c.control, 120, c.edge, window);
        EXPECT_EQ(frame, c.bubble) << c.where;
        EXPECT_TRUE(window.contains(frame)) << c.where;
    }
    // Wider than the window: it starts at the left margin rather than losing its start.
    EXPECT_EQ(HoverHint::bubbleFrame({500, 300, 36, 44}, 1100, HoverHint::Top, window).left(), 4);
}

// A help text lies below its control, above it where the window ends below, and is shifted in from the sides.
TEST(HelpTextPlacement, BelowAboveAndInside) {
    const QRectF window(0, 0, 1280, 800);
    const QSizeF size(280, 36);
    EXPECT_EQ(HelpText::frame({500, 300, 40, 40}, size, window), QRectF(380, 346, 280, 36));
    // The footer's pocket player: 28 px from the left, near the bottom.
    const QRectF pocket(28, 716, 44, 50);
    const QRectF above = HelpText::frame(pocket, size, window);
    EXPECT_EQ(above, QRectF(4, 674, 280, 36));
    EXPECT_TRUE(window.contains(above));
    EXPECT_EQ(HelpText::frame({1250, 100, 30, 30}, size, window), QRectF(996, 136, 280, 36));
}

// A bubble that must leave things uncovered (its control's own caption, the buttons beside it) stays on
// its side and moves on past them, 'gap' clear; where that side has no room in the window it tries the
// other side; with no room on either it has no place, and waits.
TEST(HoverHintPlacement, MovesClearOfWhatItMustNotCover) {
    const QRectF window(0, 0, 1040, 700);
    // An album cell: the cover, then its title and artist lines under it.
    const QRectF cover(100, 100, 200, 200);
    const QRectF title(100, 307, 200, 18);
    const QRectF artist(100, 328, 200, 16);
    // An album's header: the cover, and the row of buttons 10 px under it.
    const QRectF detailCover(700, 80, 132, 132);
    const QRectF buttons(696, 222, 186, 44);
    const struct {
        const char* what;
        QRectF frame;
        QRectF control;
        QList<QRectF> clear;
        std::optional<QRectF> placed;
    } cases[] = {
        {"nothing in the way", {60, 306, 280, 36}, cover, {}, QRectF(60, 306, 280, 36)},
        {"beside the bubble, not under it",
         {60, 306, 280, 36},
         cover,
         {{400, 300, 50, 50}},
         QRectF(60, 306, 280, 36)},
        {"past the cell's title and artist",
         {60, 306, 280, 36},
         cover,
         {title, artist},
         QRectF(60, 350, 280, 36)},
        {"listed in any order", {60, 306, 280, 36}, cover, {artist, title}, QRectF(60, 350, 280, 36)},
        {"past the album's buttons", {626, 218, 280, 36}, detailCover, {buttons}, QRectF(626, 272, 280, 36)},
        {"a hint above, past the caption over it",
         {140, 64, 120, 22},
         cover,
         {{100, 70, 200, 26}},
         QRectF(140, 42, 120, 22)},
        {"no room below in the window: above",
         {60, 646, 280, 36},
         {100, 440, 200, 200},
         {{100, 647, 200, 40}},
         QRectF(60, 398, 280, 36)},
        {"no room above in the window: below",
         {140, 4, 120, 22},
         {100, 30, 200, 100},
         {{100, 0, 200, 28}},
         QRectF(140, 136, 120, 22)},
        {"no room on either side: it waits",
         {60, 306, 280, 36},
         {100, 60, 200, 240},
         {{0, 0, 1040, 60}, {0, 300, 1040, 400}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QRectF> placed = HoverHint::clearFrame(c.frame, c.control, c.clear, window, 6);
        EXPECT_EQ(placed.has_value(), c.placed.has_value()) << c.what;
        if (!placed || !c.placed) continue;
        EXPECT_EQ(*placed, *c.placed) << c.what;
        EXPECT_FALSE(placed->intersects(c.control)) << c.what;
        for (const QRectF& r : c.clear)
            EXPECT_FALSE(placed->intersects(r)) << c.what;
        EXPECT_TRUE(window.contains(*placed)) << c.what;
    }
}

TEST(HoverHintPlacement, AboveOrBelowItsControl) {
    const QRectF control(100, 200, 36, 44);
    EXPECT_EQ(HoverHint::bubbleFrame(control, 60, HoverHint::Top), QRectF(88, 174, 60, 22));
    // Its bottom 26 below the control's: 4 px clear of it.
    EXPECT_EQ(HoverHint::bubbleFrame(control, 60, HoverHint::Bottom), QRectF(88, 248, 60, 22));
}

// The playing song's line "title · artist": what fits is whole; short of room the title yields first but
// keeps half the line, and the artist is cut at its end.
TEST(TitleLine, TheTitleKeepsItsRoom) {
    const struct {
        const char* what;
        double available, title, separator, artist;
        QSizeF widths;
    } cases[] = {
        {"both fit", 230, 80, 10, 100, {80, 100}},
        {"long title, short artist", 230, 300, 10, 60, {160, 60}},
        {"short title, long artist", 230, 40, 10, 400, {40, 180}},
        {"both long", 230, 300, 10, 400, {110, 110}},
        {"no artist", 230, 300, 0, 0, {230, 0}},
        {"no room", 0, 50, 10, 50, {0, 0}},
    };
    for (const auto& c : cases) {
        const QSizeF w = Controls::titleLine(c.available, c.title, c.separator, c.artist);
        EXPECT_EQ(w, c.widths) << c.what;
        EXPECT_LE(w.width() + (c.artist > 0 ? c.separator : 0) + w.height(),
                  std::max(c.available, c.separator))
            << c.what;
    }
}
