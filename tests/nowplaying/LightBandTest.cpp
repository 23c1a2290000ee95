#include "nowplaying/BandMotion.h"
#include "nowplaying/LightBandRenderer.h"
#include "nowplaying/VisualizerGlow.h"
#include "playback/PlayerRig.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A source whose media time and levels the test sets; it records every window asked for.
struct FakeSource final : BandSource {
    double time = 0;
    std::optional<BandMotion::Levels> next; // what the next read writes; none: nothing in the window
    std::vector<std::pair<double, double>> reads;
    int timeAsks = 0;
    double liveTime() override {
        ++timeAsks;
        return time;
    }
    bool levels(double from, double to, std::span<float, 32> into) override {
        reads.emplace_back(from, to);
        if (!next) return false;
        std::copy(next->begin(), next->end(), into.begin());
        return true;
    }
};

BandMotion::Levels all(float v) {
    BandMotion::Levels l;
    l.fill(v);
    return l;
}

} // namespace

TEST(BandMotion, WindowsOfMediaTime) {
    FakeSource source;
    BandMotion motion(100);
    source.time = 5;
    motion.step(source, true, 100.016);
    ASSERT_EQ(source.reads.size(), 1u);
    EXPECT_DOUBLE_EQ(source.reads[0].first, 5 - 0.02) << "a fresh start reads the last 0.02 s";
    EXPECT_DOUBLE_EQ(source.reads[0].second, 5);

    source.time = 5.19;
    motion.step(source, true, 100.2);
    EXPECT_DOUBLE_EQ(source.reads[1].first, 5) << "from where the last read ended";
    source.time = 5.19 + 0.21;
    motion.step(source, true, 100.4);
    EXPECT_DOUBLE_EQ(source.reads[2].first, source.time - 0.02) << "a jump of more than 0.2 s";
    source.time = 3;
    motion.step(source, true, 100.42);
    EXPECT_DOUBLE_EQ(source.reads[3].first, 3 - 0.02) << "a seek back";

    // Not live: the media time is not even asked for.
    const int asks = source.timeAsks;
    motion.step(source, false, 100.5);
    EXPECT_EQ(source.timeAsks, asks);
    EXPECT_EQ(motion.lastSongTime(), -1);
}

TEST(BandMotion, HalfLives) {
    struct Case {
        const char* name;
        bool live;
        float start;
        float target;
        int band;
        double halfLife;
    } cases[] = {
        {"band 0 falls", true, 1, 0, 0, 0.12},
        {"band 31 falls", true, 1, 0, 31, (1 - 31 / 32.0) * 0.07 + 0.05},
        {"rising", true, 0, 1, 5, 0.012},
        {"not live", false, 1, 0, 7, 0.22},
    };
    for (const Case& c : cases) {
        FakeSource source;
        BandMotion motion(0);
        // Reach the start level: rise fast for a while.
        source.next = all(c.start);
        for (int i = 1; i <= 60; ++i)
            motion.step(source, true, i * 0.016);
        ASSERT_NEAR(motion.values()[size_t(c.band)], c.start, 1e-3) << c.name;
        source.next = c.target > 0 ? std::optional(all(c.target)) : std::nullopt;
        // In steps short of the 0.1 s cap.
        const int steps = int(std::ceil(c.halfLife / 0.05));
        for (int i = 1; i <= steps; ++i)
            motion.step(source, c.live, 60 * 0.016 + c.halfLife * i / steps);
        EXPECT_NEAR(motion.values()[size_t(c.band)], (c.start + c.target) / 2, 1e-4) << c.name;
    }
}

TEST(BandMotion, StallsCapAndTheLowBandsLeadAndPeaksTravel) {
    FakeSource source;
    BandMotion motion(0);
    // A 5-s stall steps as 0.1 s.
    source.next = all(1);
    motion.step(source, true, 5);
    EXPECT_NEAR(motion.values()[3], 1 - std::exp2(-0.1 / 0.012), 1e-5);

    // Band 0's target is the largest of the first four.
    FakeSource low;
    BandMotion centre(0);
    BandMotion::Levels l{};
    l[2] = 0.8f;
    low.next = l;
    for (int i = 1; i <= 40; ++i)
        centre.step(low, true, i * 0.016);
    EXPECT_NEAR(centre.values()[0], 0.8, 1e-3);

    // A lone peak lights its upper neighbours on the following frames at 0.9 and 0.81 of itself.
    FakeSource peak;
    BandMotion travel(0);
    BandMotion::Levels one{};
    one[10] = 1;
    peak.next = one;
    BandMotion::Levels shown{};
    for (int i = 1; i <= 30; ++i)
        shown = travel.step(peak, true, i * 0.016);
    const float top = shown[10];
    peak.next = std::nullopt;
    const BandMotion::Levels next = travel.step(peak, true, 31 * 0.016);
    EXPECT_GE(next[11], 0.9f * top - 1e-6f);
    const BandMotion::Levels after = travel.step(peak, true, 32 * 0.016);
    EXPECT_GE(after[12], 0.81f * top - 1e-6f);
}

TEST(LightBandOutline, SymmetricSpanAndFloor) {
    BandMotion::Levels levels{};
    for (int i = 0; i < 32; ++i)
        levels[size_t(i)] = float(i % 5) / 4;
    const QSizeF size(1000, 120);
    const QPainterPath path = LightBand::outline(levels, size, 40, 0.6);
    // 66 points joined by curves: a move, 65 curves of three elements each, and the closing line.
    ASSERT_EQ(path.elementCount(), 1 + 65 * 3 + 1);
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.left(), 500 - 0.3 * 1000 - 0.08 * 600, 1e-6);
    EXPECT_NEAR(bounds.right(), 500 + 0.3 * 1000 + 0.08 * 600, 1e-6);
    // Symmetric about the centre: the level points mirror each other.
    for (int i = 0; i < 32; ++i) {
        // Level point i is the end of curve i + 1; its mirror is level point 63 − i.
        const QPointF a = path.elementAt(3 * (i + 1)), b = path.elementAt(3 * (64 - i));
        EXPECT_NEAR(a.x() + b.x(), 1000, 1e-6) << i;
        EXPECT_NEAR(a.y(), b.y(), 1e-6) << i;
        EXPECT_LE(a.y(), 120 - 2 + 1e-9) << "every level point stands 2 above the bottom";
    }
    // The level points run from 0.152 w to 0.848 w (the middle of the first and last of 64 steps over 0.6 w).
    EXPECT_NEAR(path.elementAt(3).x, 200 + 600 * 0.5 / 64, 1e-6);
    // The first curve's first control uses the first point as its own predecessor.
    const QPointF p0 = path.elementAt(0), p1 = path.elementAt(3), p2 = path.elementAt(6);
    EXPECT_NEAR(path.elementAt(1).x, p0.x() + (p1.x() - p0.x()) / 6, 1e-6);
    EXPECT_NEAR(path.elementAt(2).x, p1.x() - (p2.x() - p0.x()) / 6, 1e-6);
}

// A band at rest keeps its levels falling long after its outline is flat: a flat outline is the outline of no
// level at all, and any level that lifts a point above its floor is not flat.
TEST(LightBandOutline, FlatIsTheOutlineOfNoLevel) {
    const QSizeF size(1000, 120);
    const BandMotion::Levels none{};
    const QPainterPath floor = LightBand::outline(none, size, 40, 0.6);
    const auto all = [](float level) {
        BandMotion::Levels levels;
        levels.fill(level);
        return levels;
    };
    BandMotion::Levels centre{};
    centre[0] = 0.06f; // 38 · 0.06 = 2.28 under an envelope of nearly 1 in the middle
    struct Case {
        const char* name;
        BandMotion::Levels levels;
        bool flat;
    } cases[] = {{"none", none, true},
                 {"all just within the floor", all(0.999f * 2 / 38), true},
                 {"all far below", all(1e-6f), true},
                 {"the centre lifted", centre, false},
                 {"all lifted", all(0.3f), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LightBand::flat(c.levels, 40), c.flat);
        EXPECT_EQ(LightBand::outline(c.levels, size, 40, 0.6) == floor, c.flat);
    }
}

namespace {
QRgb premultiplied(const QImage& image, int x, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

// One premultiplied channel of the band composed by hand from the renderer's four full-resolution layers
// with the blend formula of the scheme's mode: "plus" adds, "multiply" is Sc·Dc + Sc·(1 − Da) + Dc·(1 − Sa).
double blend(const LightBandRenderer& r, QPoint at, int shift, bool dark) {
    double c = 0, a = 0;
    for (int i = 0; i < 4; ++i) {
        const QRgb p = premultiplied(r.layerImage(i), at.x(), at.y());
        const double op = LightBandRenderer::layers[size_t(i)].opacity;
        const double sc = ((p >> shift) & 0xff) / 255.0 * op, sa = qAlpha(p) / 255.0 * op;
        if (dark) {
            c = std::min(1.0, c + sc);
            a = std::min(1.0, a + sa);
        } else {
            c = sc * c + sc * (1 - a) + c * (1 - sa);
            a = sa + a - sa * a;
        }
    }
    return c * 255;
}
} // namespace

namespace {
// A pixel of the band as the scene graph shows it at one pixel a point: scaled up from the band's own
// resolution with linear filtering between pixel centres, edges clamped.
QRgb shownAt(const QImage& band, double scale, int x, int y) {
    const double u = (x + 0.5) * scale - 0.5, v = (y + 0.5) * scale - 0.5;
    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    const double fx = u - x0, fy = v - y0;
    const auto at = [&](int px, int py) {
        return premultiplied(band, std::clamp(px, 0, band.width() - 1), std::clamp(py, 0, band.height() - 1));
    };
    QRgb out = 0;
    for (int shift : {0, 8, 16, 24}) {
        const auto c = [&](QRgb p) { return double((p >> shift) & 0xff); };
        const double top = c(at(x0, y0)) * (1 - fx) + c(at(x0 + 1, y0)) * fx;
        const double bottom = c(at(x0, y0 + 1)) * (1 - fx) + c(at(x0 + 1, y0 + 1)) * fx;
        out |= QRgb(std::lround(top * (1 - fy) + bottom * fy)) << shift;
    }
    return out;
}
} // namespace

TEST(LightBandRenderer, LayersJoinWithTheSchemesBlendAndTheCoarseBandHolds) {
    BandMotion::Levels levels{};
    for (int i = 0; i < 32; ++i)
        levels[size_t(i)] = 0.3f + float(i % 4) * 0.15f;
    const QSizeF size(640, 120);
    const QPainterPath path = LightBand::outline(levels, size, 40, 0.6);
    for (bool dark : {true, false}) {
        const LightBandRenderer::Look look{QColor(255, 40, 160), QColor(255, 120, 40), QColor(255, 230, 200),
                                           dark};
        LightBandRenderer full(true);
        LightBandRenderer fast;
        const QImage& reference = full.render(path, size, 1, 40, 0.6, look);
        const QImage& quick = fast.render(path, size, 1, 40, 0.6, look);
        ASSERT_EQ(quick.size(), QSize(320, 60)) << "half a pixel a point";
        // The coarse band, scaled up as the screen shows it, stays within 3 levels of the one drawn pixel
        // for pixel.
        int worst = 0;
        for (int y = 0; y < reference.height(); y += 3)
            for (int x = 0; x < reference.width(); x += 3) {
                const QRgb a = premultiplied(reference, x, y), b = shownAt(quick, fast.scale(), x, y);
                for (int shift : {0, 8, 16, 24})
                    worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
            }
        EXPECT_LE(worst, 3) << (dark ? "dark" : "light");
        for (QPoint at :
             {QPoint(320, 110), QPoint(320, 90), QPoint(200, 100), QPoint(320, 60), QPoint(100, 118)})
            for (int shift : {0, 8, 16, 24})
                EXPECT_NEAR((premultiplied(reference, at.x(), at.y()) >> shift) & 0xff,
                            blend(full, at, shift, dark), 3)
                    << (dark ? "dark " : "light ") << at.x() << "," << at.y() << " channel " << shift;
    }
}

// A tall canvas (the chrome's band fills the window) is drawn only in its lower part: the cut part is
// transparent in the whole canvas, and the part has the whole canvas' pixels there (within a level: the
// outline's coordinates round differently in the last bit). Levels at the top of their range, alternating
// ones whose curve overshoots the points, and the floor, in both schemes.
TEST(LightBandRenderer, TheLowerPartAloneHasTheWholeCanvasPixels) {
    BandMotion::Levels top{}, alternating{}, rest{};
    top.fill(1);
    for (int i = 0; i < 32; ++i)
        alternating[size_t(i)] = float(i % 2);
    const QSizeF size(640, 803);
    for (const auto& [levels, name] : {std::pair{top, "top"}, {alternating, "alternating"}, {rest, "rest"}})
        for (bool dark : {true, false}) {
            SCOPED_TRACE(std::string(name) + (dark ? " dark" : " light"));
            const LightBandRenderer::Look look{QColor(255, 40, 160), QColor(255, 120, 40),
                                               QColor(255, 230, 200), dark};
            const QPainterPath whole = LightBand::outline(levels, size, 40, 0.6);
            const double cut = LightBandRenderer::clearAbove(whole, size.height());
            EXPECT_EQ(std::fmod(cut, 4), 0);
            EXPECT_GT(cut, 500) << "a 40-point band and its glow reach well under 300 points up";
            const QSizeF partSize(size.width(), size.height() - cut);
            LightBandRenderer a, b;
            const QImage full = a.render(whole, size, 1, 40, 0.6, look);
            const QImage part =
                b.render(LightBand::outline(levels, partSize, 40, 0.6), partSize, 1, 40, 0.6, look);
            const int offset = int(cut * a.scale());
            ASSERT_EQ(part.size(), QSize(full.width(), full.height() - offset));
            int opaqueAbove = 0, worst = 0;
            for (int y = 0; y < full.height(); ++y)
                for (int x = 0; x < full.width(); ++x) {
                    const QRgb p = full.pixel(x, y);
                    if (y < offset)
                        opaqueAbove += qAlpha(p) != 0;
                    else
                        for (int shift : {0, 8, 16, 24})
                            worst =
                                std::max(worst, std::abs(int((p >> shift) & 0xff) -
                                                         int((part.pixel(x, y - offset) >> shift) & 0xff)));
                }
            EXPECT_EQ(opaqueAbove, 0);
            EXPECT_LE(worst, 1) << "within the rounding of the outline's coordinates";
        }
}

// A band at rest lets its layers and blur buffers go; its next drawing makes them again and is the same as
// a fresh renderer's.
TEST(LightBandRenderer, DrawsTheSameAfterLettingItsScratchGo) {
    BandMotion::Levels levels{};
    for (int i = 0; i < 32; ++i)
        levels[size_t(i)] = 0.2f + float(i % 3) * 0.3f;
    const QSizeF size(640, 120);
    const QPainterPath path = LightBand::outline(levels, size, 40, 0.6);
    const LightBandRenderer::Look dark{QColor(255, 40, 160), QColor(255, 120, 40), QColor(255, 230, 200),
                                       true};
    LightBandRenderer::Look light = dark;
    light.dark = false;
    LightBandRenderer used, fresh;
    used.render(path, size, 1, 40, 0.6, dark);
    used.releaseScratch();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(used.layerImage(i).isNull());
    const QImage again = used.render(path, size, 1, 40, 0.6, light);
    EXPECT_EQ(again, fresh.render(path, size, 1, 40, 0.6, light));
}

TEST(BandSchedule, SixtyWhileLiveAndSettlingThenTen) {
    BandSchedule s;
    EXPECT_EQ(s.intervalMs(0), BandSchedule::restMs);
    s.setLive(true, 1);
    EXPECT_EQ(s.intervalMs(1), BandSchedule::liveMs);
    s.setLive(false, 2);
    EXPECT_EQ(s.intervalMs(3.59), BandSchedule::liveMs) << "falling to rest";
    EXPECT_EQ(s.intervalMs(3.61), BandSchedule::restMs);
    s.setLive(false, 2.5);
    EXPECT_EQ(s.intervalMs(3.59), BandSchedule::liveMs) << "no change of state restarts nothing";
    s.setLive(true, 4);
    s.setLive(false, 5);
    s.setLive(true, 5.5);
    EXPECT_EQ(s.intervalMs(10), BandSchedule::liveMs) << "playing again while settling";

    // Drawn in software, the moving band asks for fewer frames, fewer still under the pages; at rest it
    // ticks as before.
    s.setSoftwareDrawing(true);
    EXPECT_EQ(s.intervalMs(10), BandSchedule::softwareLiveMs);
    s.setUnderPages(true);
    EXPECT_EQ(s.intervalMs(10), BandSchedule::softwarePagesLiveMs);
    // Under the pages every frame of the band is a frame of the whole window drawn on the CPU: at most 12
    // of them a second keep playing there within its share of one core.
    EXPECT_LE(1000.0 / s.intervalMs(10), 12.05);
    s.setLive(false, 11);
    EXPECT_EQ(s.intervalMs(12), BandSchedule::softwarePagesLiveMs) << "falling to rest";
    EXPECT_EQ(s.intervalMs(13), BandSchedule::restMs);
    s.setSoftwareDrawing(false);
    s.setLive(true, 14);
    EXPECT_EQ(s.intervalMs(14), BandSchedule::liveMs) << "drawn by a GPU, the pages' band keeps 60 a second";

    // Each software rate falls on the motion's steps: a whole number of sixtieths of a second, at most
    // half a millisecond off.
    for (int ms : {BandSchedule::softwareLiveMs, BandSchedule::softwarePagesLiveMs}) {
        const double steps = ms / 1000.0 / BandMotion::stepSeconds;
        EXPECT_NEAR(steps, std::round(steps), 0.5 / 1000 / BandMotion::stepSeconds) << ms << " ms";
    }
}

// A band drawn 20 or 12 times a second (where the window is drawn in software) moves like one drawn 60
// times: the same levels at the same moments, its peaks travelling as far.
TEST(BandMotion, DrawnLessOftenMovesAsFast) {
    for (const int ms : {BandSchedule::softwareLiveMs, BandSchedule::softwarePagesLiveMs}) {
        const int stride = int(std::lround(ms / 1000.0 / BandMotion::stepSeconds));
        SCOPED_TRACE(testing::Message() << "every " << stride << " steps");
        FakeSource source;
        BandMotion every(0), fewer(0);
        BandMotion::Levels one{};
        one[4] = 1;
        one[20] = 0.6f;
        BandMotion::Levels a{}, b{}, travelled{};
        const int stop = 10 * stride;
        for (int frame = 1; frame <= stop + 24; ++frame) {
            // The music stops after a drawn frame of either band (the fake source has no past to read):
            // the peaks fall and travel up the bands.
            source.next = frame <= stop ? std::optional(one) : std::nullopt;
            source.time = frame / 60.0;
            a = every.step(source, true, frame / 60.0);
            if (frame == stop + 6) travelled = a;
            if (frame % stride != 0) continue;
            b = fewer.step(source, true, frame / 60.0);
            for (int i = 0; i < BandMotion::bands; ++i)
                ASSERT_NEAR(a[size_t(i)], b[size_t(i)], 0.02) << "frame " << frame << ", band " << i;
        }
        // A tenth of a second after the stop, the falling peak of band 4 has travelled six bands up, as the
        // band drawn less often shows it whenever it draws.
        EXPECT_GT(travelled[10], 0.4f);
    }
}

// The program's source reads the player's clock and its analyser: the window ends at the engine's time.
TEST(VisualizerGlow, FollowsThePlayerAndItsSettings) {
    PlayerRig rig;
    rig.player->play(songs(2), 0);
    rig.backend.setPosition(12.5);
    ASSERT_TRUE(rig.player->isPlaying());
    // Levels stamped around 12.49 s of media time.
    rig.player->levels().prepare(44100);
    std::vector<float> tone(4096);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.8 * std::sin(2 * M_PI * 120 * double(i) / 44100));
    rig.player->levels().analyze(tone.data(), qsizetype(tone.size()), 12.45);

    VisualizerGlow glow;
    double now = 0;
    glow.setClock([&] { return now; });
    glow.setPlayer(rig.player.get());
    glow.setSize(QSizeF(800, 120));
    glow.tick();
    EXPECT_TRUE(glow.live());
    EXPECT_EQ(glow.frameInterval(), BandSchedule::liveMs);
    // Something was read from the player's levels: the centre of the band rises over its 2-point floor.
    now += 0.05;
    glow.tick();
    const QImage& frame = glow.frame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(qAlpha(frame.pixel(int(400 * glow.frameScale()), int(80 * glow.frameScale()))), 0);

    // The setting written off elsewhere stops the band at its next frame; it settles, then rests.
    glow.setShowEqualizer(false);
    now += 0.017;
    glow.tick();
    EXPECT_FALSE(glow.live());
    EXPECT_EQ(glow.frameInterval(), BandSchedule::liveMs);
    now += 1.7;
    glow.tick();
    EXPECT_EQ(glow.frameInterval(), BandSchedule::restMs);

    // At rest an equal frame draws nothing; a new scheme, size or height does.
    for (int i = 0; i < 50; ++i) {
        now += 0.1;
        glow.tick();
    }
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"scheme", [&] { glow.setDark(false); }},
        {"size", [&] { glow.setSize(QSizeF(700, 120)); }},
        {"height", [&] { glow.setBandHeight(30); }}};
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const int renders = glow.renders();
        now += 0.1;
        glow.tick();
        EXPECT_EQ(glow.renders(), renders);
        change();
        now += 0.1;
        glow.tick();
        EXPECT_EQ(glow.renders(), renders + 1);
        EXPECT_EQ(glow.frameRect().width(), glow.width());
    }
}

// Where the window is drawn in software the pages' band asks for a frame every fifth motion step while it
// plays, Now Playing's every third; found out after the band started, the slower beat takes over at once.
// Now Playing's band ticks on its wall's beat (multiples of 50 ms on the clock), so that the wall's steps
// share its frames.
TEST(VisualizerGlow, DrawnInSoftwareThePagesBandTicksLessOften) {
    PlayerRig rig;
    rig.player->play(songs(2), 0);
    ASSERT_TRUE(rig.player->isPlaying());
    VisualizerGlow pages, nowPlaying;
    pages.setUnderPages(true);
    double now = 5.013;
    for (VisualizerGlow* glow : {&pages, &nowPlaying}) {
        glow->setClock([&now] { return now; });
        glow->setPlayer(rig.player.get());
        glow->setSize(QSizeF(800, 120));
        glow->tick();
        EXPECT_EQ(glow->frameInterval(), BandSchedule::liveMs);
        glow->setSoftwareDrawing(true);
    }
    EXPECT_EQ(pages.frameInterval(), BandSchedule::softwarePagesLiveMs);
    EXPECT_EQ(nowPlaying.frameInterval(), BandSchedule::softwareLiveMs);
    EXPECT_EQ(pages.nextTickMs(), BandSchedule::softwarePagesLiveMs);
    EXPECT_EQ(nowPlaying.nextTickMs(), 37) << "to the beat at 5.050 s";
    for (double late : {5.0504, 5.062}) {
        now = late;
        nowPlaying.tick();
        EXPECT_EQ(nowPlaying.nextTickMs(), int(std::lround(5100 - late * 1000))) << "a late tick waits less";
    }
}

// In a window the band is drawn from its latest state once the ticks that came together are in, and the
// window takes one frame for each drawing: a frame asked for before the drawing is in would draw the whole
// window again for nothing.
namespace {
// Shows `glow`, set up by the test, as a band of 400 × 120 points in `window`; the band ticks from then on.
void showBand(QQuickWindow& window, VisualizerGlow* glow) {
    window.resize(400, 200);
    glow->setSize(QSizeF(400, 120));
    glow->setParent(window.contentItem());
    glow->setParentItem(window.contentItem());
    window.show();
}
} // namespace

TEST(VisualizerGlow, OneDrawingAndOneFrameForTicksThatComeTogether) {
    QQuickWindow window;
    double now = 0;
    auto* glow = new VisualizerGlow;
    glow->setClock([&] { return now; });
    showBand(window, glow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return glow->renders() > 0; }, 2000)) << "the first frame draws";
    const int before = glow->renders();

    QTest::qWait(100);
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    // Three different states within one turn of the event loop: no frame comes in between.
    glow->setDark(false);
    glow->tick();
    glow->setBandHeight(30);
    glow->tick();
    glow->setDark(true);
    glow->tick();
    EXPECT_EQ(glow->renders(), before) << "nothing is drawn before the frame";
    ASSERT_TRUE(QTest::qWaitFor([&] { return glow->renders() > before; }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(glow->renders(), before + 1) << "one drawing for the ticks, and none while nothing changes";
    EXPECT_EQ(frames.size(), 1) << "one frame of the window for the drawing";
    EXPECT_EQ(glow->frame().size(), QSize(200, 60)) << "drawn at the item's size, half a pixel a point";
}

// A live band shown in a window beats the window's frames: each of its drawings is announced just before the
// band asks for its frame, so that what moves slowly beside it moves on in the same frame; the beat ends when
// the band is hidden or the music stops.
TEST(VisualizerGlow, ALiveBandBeatsItsWindowsFrames) {
    PlayerRig rig;
    rig.player->play(songs(2), 0);
    ASSERT_TRUE(rig.player->isPlaying());
    QQuickWindow window;
    auto* glow = new VisualizerGlow;
    glow->setPlayer(rig.player.get());
    showBand(window, glow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    FrameBeat* beat = FrameBeat::of(&window);
    ASSERT_TRUE(beat);
    EXPECT_TRUE(beat->live());

    QSignalSpy beats(beat, &FrameBeat::beaten);
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    const int before = glow->renders();
    glow->setDark(!glow->dark());
    glow->tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return glow->renders() > before && !frames.isEmpty(); }, 2000));
    EXPECT_EQ(beats.size(), glow->renders() - before) << "one beat for each drawing";

    glow->setVisible(false);
    EXPECT_FALSE(beat->live()) << "a hidden band draws no frames";
    glow->setVisible(true);
    EXPECT_TRUE(beat->live());
    rig.player->toggle();
    ASSERT_FALSE(rig.player->isPlaying());
    glow->tick();
    EXPECT_FALSE(beat->live()) << "paused, the band falls to rest and then draws nothing";
}

// A band at rest with its flat outline drawn stops ticking: a window left paused is not woken ten times a
// second for nothing. Whatever the band follows wakes it: a change of its look or size draws once more and
// rests again, the music playing makes it live, and paused it falls to rest and stops once more.
TEST(VisualizerGlow, AtRestItStopsTickingUntilSomethingItFollowsChanges) {
    PlayerRig rig;
    rig.player->play(songs(2), 0);
    rig.player->toggle();
    ASSERT_FALSE(rig.player->isPlaying());
    QQuickWindow window;
    double now = 0;
    auto* glow = new VisualizerGlow;
    glow->setClock([&] { return now; });
    glow->setPlayer(rig.player.get());
    showBand(window, glow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto rests = [&] { return QTest::qWaitFor([&] { return !glow->ticking(); }, 2000); };
    ASSERT_TRUE(rests()) << "at rest from the start";
    ASSERT_GT(glow->renders(), 0);

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"scheme", [&] { glow->setDark(!glow->dark()); }},
        {"size", [&] { glow->setSize(QSizeF(300, 120)); }},
        {"height", [&] { glow->setBandHeight(30); }},
        {"span", [&] { glow->setSpan(0.5); }}};
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const int renders = glow->renders();
        change();
        EXPECT_TRUE(glow->ticking());
        ASSERT_TRUE(QTest::qWaitFor([&] { return glow->renders() > renders; }, 2000)) << "drawn anew";
        EXPECT_TRUE(rests());
    }

    rig.player->toggle();
    ASSERT_TRUE(rig.player->isPlaying());
    EXPECT_TRUE(glow->ticking()) << "the music plays";
    EXPECT_TRUE(glow->live());
    QTest::qWait(150);
    EXPECT_TRUE(glow->ticking()) << "live, it ticks on";

    rig.player->toggle();
    now += 0.1;
    glow->tick();
    EXPECT_FALSE(glow->live());
    EXPECT_TRUE(glow->ticking()) << "falling to rest";
    now += BandSchedule::settleSeconds + 5;
    EXPECT_TRUE(rests()) << "at rest again";
}
