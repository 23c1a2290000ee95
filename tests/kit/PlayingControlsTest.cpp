#include "kit/Controls.h"
#include "kit/DigitsText.h"
#include "kit/PlayingSong.h"
#include "kit/SeekBarModel.h"
#include "kit/VolumeRules.h"
#include "kit/VolumeWaves.h"
#include "playback/PlayerRig.h"
#include "shell/FrameBeat.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {
// A seek bar over a song of 100 s at 20 s, paused, 100 px wide, on a clock stepped by hand.
class SeekBar : public testing::Test {
protected:
    void SetUp() override {
        bar.setClock([this] { return now; });
        bar.setLiveTime([this] { return live; });
        bar.setHasSong(true);
        bar.setDuration(100);
        bar.setPosition(20);
        bar.setWidth(100);
        QObject::connect(&bar, &SeekBarModel::scrubRequested, [this](double s) { scrubs.push_back(s); });
        QObject::connect(&bar, &SeekBarModel::seekRequested, [this](double s) { seeks.push_back(s); });
    }
    double at(double t) {
        now = t;
        bar.refresh();
        return bar.fraction();
    }

    SeekBarModel bar;
    double now = 10;
    double live = 0;
    std::vector<double> scrubs, seeks;
};
} // namespace

TEST_F(SeekBar, ClickGlidesThenHoldsUntilThePlayerCatchesUp) {
    EXPECT_DOUBLE_EQ(at(10), 0.2);
    bar.press(80, 9);
    bar.release(80, 100);
    EXPECT_EQ(seeks, std::vector<double>{80});
    EXPECT_TRUE(bar.gliding());
    EXPECT_TRUE(bar.animating());
    EXPECT_DOUBLE_EQ(at(10), 0.2);
    EXPECT_NEAR(at(10.2), 0.2 + 0.6 * (1 - std::pow(0.5, 3.5)), 1e-9);
    EXPECT_NEAR(at(10.2), 0.747, 5e-4);
    // The glide is over; the player still says 20 s, so the bar holds the sought point.
    EXPECT_DOUBLE_EQ(at(10.4), 0.8);
    EXPECT_FALSE(bar.gliding());
    EXPECT_FALSE(bar.animating());
    EXPECT_DOUBLE_EQ(at(10.9), 0.8);
    // A second after the release the player's word counts again.
    EXPECT_DOUBLE_EQ(at(11.0), 0.2);
}

TEST_F(SeekBar, HoldEndsWhenThePlayerCatchesUp) {
    bar.setReduceMotion(true); // no glide: straight to the hold
    bar.press(50, 9);
    bar.release(50, 100);
    EXPECT_FALSE(bar.gliding());
    EXPECT_DOUBLE_EQ(at(10.1), 0.5);
    bar.setPosition(50.5);
    EXPECT_DOUBLE_EQ(at(10.2), 0.505);
}

TEST_F(SeekBar, PlayingFollowsTheLiveTimeUnlessMotionIsReduced) {
    bar.setIsPlaying(true);
    live = 33;
    EXPECT_DOUBLE_EQ(at(10), 0.33);
    EXPECT_TRUE(bar.animating());
    bar.setReduceMotion(true);
    EXPECT_DOUBLE_EQ(at(10), 0.2);
    EXPECT_FALSE(bar.animating());
    bar.setReduceMotion(false);
    // Past the end, before the start and not a number.
    live = 130;
    EXPECT_DOUBLE_EQ(at(10), 1);
    live = -3;
    EXPECT_DOUBLE_EQ(at(10), 0);
    live = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DOUBLE_EQ(at(10), 0);
    bar.setDuration(0);
    live = 30;
    EXPECT_DOUBLE_EQ(at(10), 0);
}

// Playing, the bar is refreshed when it would show something new, not at every display frame: the played
// part half a point on, or the next second of a shown time; a bar nobody sees, a paused bar and a glide
// (drawn frame by frame by the view) wait for no refresh.
TEST_F(SeekBar, PlayingRefreshesWhenSomethingNewShows) {
    struct Case {
        double duration, width, live;
        SeekBarModel::Times times;
        double expected;
    };
    const Case cases[] = {
        // 100 s over 100 points: half a point is half a second, unless a shown time turns sooner.
        {100, 100, 33, SeekBarModel::NoTimes, 0.5},
        {100, 100, 33.3, SeekBarModel::Remaining, 0.5},
        {100, 100, 33.8, SeekBarModel::Remaining, 0.2},
        // The remaining time of a song of 100.3 s turns 0.3 s out of step with the elapsed one; a bar that
        // shows
        // the total has only the elapsed time turning.
        {100.3, 1000, 33.9, SeekBarModel::NoTimes, 0.05},
        {100.3, 10, 33.9, SeekBarModel::Remaining, 0.1},
        {100.3, 10, 33.2, SeekBarModel::Total, 0.8},
        // A five-minute song over 400 points: a refresh every 0.375 s, not sixty a second.
        {300, 400, 10.1, SeekBarModel::NoTimes, 0.375},
        // A short song across a wide bar moves on at most once a display frame; an hour-long one over a
        // narrow bar still shows its second.
        {10, 2000, 1, SeekBarModel::NoTimes, SeekBarModel::fastestRefresh},
        {3600, 100, 1.5, SeekBarModel::NoTimes, SeekBarModel::slowestRefresh},
    };
    bar.setIsPlaying(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s over " << c.width << " at " << c.live);
        bar.setDuration(c.duration);
        bar.setWidth(c.width);
        bar.setTimes(c.times);
        live = c.live;
        at(10);
        EXPECT_NEAR(bar.playingRefreshIn(), c.expected, 0.003);
    }

    // Only a shown, playing bar waits for its next refresh.
    EXPECT_FALSE(bar.pendingRefreshIn());
    bar.setShown(true);
    ASSERT_TRUE(bar.pendingRefreshIn());
    EXPECT_LE(*bar.pendingRefreshIn(), 1.0);
    bar.setIsPlaying(false);
    EXPECT_FALSE(bar.pendingRefreshIn());
    bar.setIsPlaying(true);
    EXPECT_TRUE(bar.pendingRefreshIn());
    bar.press(80, 9);
    bar.release(80, 100);
    EXPECT_TRUE(bar.gliding());
    EXPECT_FALSE(bar.pendingRefreshIn());
    at(10.5);
    EXPECT_FALSE(bar.gliding());
    EXPECT_TRUE(bar.pendingRefreshIn());
    bar.setShown(false);
    EXPECT_FALSE(bar.pendingRefreshIn());
}

// Playing, the bar follows the engine's live time in its own steps: the player's reports of its position
// (four a second) move it only when the song jumped, not each time it is where the clock has taken it.
TEST_F(SeekBar, PlayingReportsOfThePositionMoveTheBarOnlyAfterAJump) {
    bar.setShown(true);
    bar.setIsPlaying(true);
    live = 33;
    EXPECT_DOUBLE_EQ(at(10), 0.33);
    now = 10.25;
    live = 33.25;
    bar.setPosition(33.25);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.33) << "the report shows nothing new before the step";
    // A seek from the keyboard or the media keys: the bar is there at once.
    now = 10.5;
    live = 60;
    bar.setPosition(60);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.6);
    // Paused, the position is all there is.
    bar.setIsPlaying(false);
    bar.setPosition(61);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0.61);
}

// While something in the window draws frames for as long as music plays (the light band), the bar moves on
// in the first of its frames after a step is due rather than in a frame of its own; when no frame comes for
// a while, or the beat ends, its own timer moves it.
TEST_F(SeekBar, PlayingMovesOnInTheFramesOfALiveBeat) {
    FrameBeat beat;
    QObject band;
    bar.setBeat(&beat);
    bar.setShown(true);
    bar.setIsPlaying(true);
    live = 33;
    EXPECT_DOUBLE_EQ(at(10), 0.33);
    // 100 s over 100 points, no times: the next step is due in half a second.
    ASSERT_TRUE(bar.pendingRefreshIn());
    EXPECT_NEAR(*bar.pendingRefreshIn(), 0.5, 0.01);
    beat.setLive(&band, true);
    ASSERT_TRUE(bar.pendingRefreshIn());
    EXPECT_NEAR(*bar.pendingRefreshIn(), 0.5 + FrameBeat::longestWait, 0.01) << "waits for a frame";

    int moves = 0;
    QObject::connect(&bar, &SeekBarModel::fractionChanged, [&] { ++moves; });
    now = 10.3;
    live = 33.3;
    beat.beat();
    EXPECT_EQ(moves, 0) << "a frame before the step is due moves nothing";
    now = 10.52;
    live = 33.52;
    beat.beat();
    EXPECT_EQ(moves, 1);
    EXPECT_NEAR(bar.fraction(), 0.3352, 1e-12);
    beat.beat();
    EXPECT_EQ(moves, 1) << "the next step is not due yet";

    // The beat ends: the bar keeps its own pace again.
    beat.setLive(&band, false);
    ASSERT_TRUE(bar.pendingRefreshIn());
    EXPECT_LE(*bar.pendingRefreshIn(), 0.51);
    // A source that goes stops beating.
    {
        QObject gone;
        beat.setLive(&gone, true);
        EXPECT_TRUE(beat.live());
    }
    EXPECT_FALSE(beat.live());
}

TEST_F(SeekBar, PressBecomesADragOnlyAfterTwoPixelsSideways) {
    struct Case {
        double dx, dy;
        bool drags;
    };
    for (const Case c :
         {Case{2, 0, false}, Case{-2, 1, false}, Case{3, 0, true}, Case{-3, 0, true}, Case{0, 40, false}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        seeks.clear();
        scrubs.clear();
        now += 5;
        bar.press(50, 9);
        bar.move(50 + c.dx, 9 + c.dy, 100);
        EXPECT_EQ(bar.dragging(), c.drags);
        EXPECT_EQ(scrubs.size(), c.drags ? 1u : 0u);
        bar.release(50 + c.dx, 100);
        // A click glides; a drag lands without one.
        EXPECT_EQ(bar.gliding(), !c.drags);
        ASSERT_EQ(seeks.size(), 1u);
        EXPECT_DOUBLE_EQ(seeks[0], 50 + c.dx);
        now += 5;
        bar.refresh();
    }
}

TEST_F(SeekBar, DragPinsAtTheEndsAndThrottlesScrubs) {
    bar.press(50, 9);
    bar.move(-40, 9, 100);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0);
    EXPECT_EQ(bar.reading(100), "0:00");
    now += 0.1;
    bar.move(180, 9, 100);
    EXPECT_DOUBLE_EQ(bar.fraction(), 1);
    EXPECT_EQ(bar.reading(100), "1:40");
    EXPECT_EQ(scrubs, (std::vector<double>{0, 100}));
    // Ten moves within 0.08 s: one scrub; the position is never touched during a drag.
    scrubs.clear();
    now += 0.1;
    for (int i = 0; i < 10; ++i) {
        bar.move(10 + i, 9, 100);
        now += 0.007;
    }
    EXPECT_EQ(scrubs.size(), 1u);
    EXPECT_DOUBLE_EQ(bar.position(), 20);
    EXPECT_FALSE(bar.animating());
    bar.release(37.5, 100);
    EXPECT_EQ(seeks, std::vector<double>{37.5});
    EXPECT_FALSE(bar.dragging());
}

TEST_F(SeekBar, ReadingAndTimeRow) {
    EXPECT_EQ(bar.reading(100), "");
    bar.hover(25);
    EXPECT_EQ(bar.reading(100), "0:25");
    bar.hover(140);
    EXPECT_EQ(bar.reading(100), "1:40");
    EXPECT_DOUBLE_EQ(bar.pointerX(100), 100);
    bar.leave();
    EXPECT_EQ(bar.reading(100), "");

    bar.setTimes(SeekBarModel::Remaining);
    EXPECT_EQ(bar.elapsedText(), "0:20");
    EXPECT_EQ(bar.endText(), "-1:20");
    bar.setTimes(SeekBarModel::Total);
    EXPECT_EQ(bar.endText(), "1:40");

    // Without a song: an empty bar, zero times, no reading.
    bar.setHasSong(false);
    bar.hover(40);
    EXPECT_DOUBLE_EQ(bar.fraction(), 0);
    EXPECT_EQ(bar.reading(100), "");
    EXPECT_EQ(bar.elapsedText(), "0:00");
    EXPECT_EQ(bar.endText(), "0:00");
    bar.setTimes(SeekBarModel::Remaining);
    EXPECT_EQ(bar.endText(), "-0:00");
}

TEST_F(SeekBar, ScreenReaderStepsTenSecondsWithinTheSong) {
    bar.increase();
    bar.setPosition(95);
    bar.increase();
    bar.setPosition(4);
    bar.decrease();
    EXPECT_EQ(seeks, (std::vector<double>{30, 100, 0}));
    bar.setHasSong(false);
    bar.increase();
    EXPECT_EQ(seeks.back(), 0);
}

TEST(ScrubTitle, ReadingsAndTotals) {
    EXPECT_EQ(Controls::readingTotal(245), "of 4:05");
    EXPECT_EQ(Controls::readingTotal(0), "of 0:00");
    EXPECT_EQ(Controls::firstReading({"", "1:10", "2:20"}), "1:10");
    EXPECT_EQ(Controls::firstReading({"", ""}), "");
    EXPECT_EQ(Controls::playSymbol(false), "play.fill");
    EXPECT_EQ(Controls::playLabel(false), "Play");
    EXPECT_EQ(Controls::playSymbol(true), "pause.fill");
}

TEST(Volume, Wheel) {
    struct Case {
        double volume;
        QPointF pixels, angle;
        bool inverted;
        double expected;
    };
    const Case cases[] = {
        {0.5, {0, 10}, {0, 0}, false, 0.54},  // trackpad
        {0.5, {0, 0}, {0, 120}, false, 0.53}, // one notch
        {0.5, {0, 10}, {0, 120}, true, 0.46}, // inverted device
        {0.5, {0, 0}, {0, 120}, true, 0.47},  //
        {0.99, {0, 0}, {0, 360}, false, 1},   // clamped at the top
        {0.01, {0, -50}, {0, 0}, false, 0},   // and at the bottom
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VolumeRules::afterWheel(c.volume, c.pixels, c.angle, c.inverted), c.expected, 1e-9)
            << c.volume << " " << c.pixels.y() << " " << c.angle.y() << " " << c.inverted;
}

TEST(Volume, SliderReadoutAndWords) {
    EXPECT_EQ(VolumeRules::sliderVolume(-5, 84), 0);
    EXPECT_DOUBLE_EQ(VolumeRules::sliderVolume(42, 84), 0.5);
    EXPECT_EQ(VolumeRules::sliderVolume(100, 84), 1);
    EXPECT_DOUBLE_EQ(VolumeRules::readoutVolume(0.5, 70), 1);
    EXPECT_DOUBLE_EQ(VolumeRules::readoutVolume(0.5, -70), 0);
    EXPECT_DOUBLE_EQ(VolumeRules::readoutVolume(0.5, 14), 0.6);
    EXPECT_FALSE(VolumeRules::readoutDragging(2, 0));
    EXPECT_TRUE(VolumeRules::readoutDragging(3, 0));
    // The readout says 76 (rounded); a screen reader hears 75 (the fraction dropped).
    EXPECT_EQ(VolumeRules::accessiblePercent(0.756), 75);
    EXPECT_EQ(VolumeRules::accessiblePercent(0.29), 29);
    EXPECT_EQ(VolumeRules::readoutAccessibleValue(0), "Muted");
    EXPECT_EQ(VolumeRules::readoutAccessibleValue(0.756), "75");
    EXPECT_EQ(VolumeRules::speakerHint(0), "Unmute");
    EXPECT_EQ(VolumeRules::speakerHint(0.3), "Mute");
}

TEST(Volume, CrossDrawsOneDiagonalAfterTheOther) {
    struct Case {
        double drawn, first, second;
    };
    for (const Case c :
         {Case{0, 0, 0}, Case{0.25, 0.5, 0}, Case{0.5, 1, 0}, Case{0.75, 1, 0.5}, Case{1, 1, 1}}) {
        const CrossStrokes s = VolumeRules::cross(c.drawn);
        EXPECT_DOUBLE_EQ(s.first, c.first) << c.drawn;
        EXPECT_DOUBLE_EQ(s.second, c.second) << c.drawn;
    }
}

TEST(DigitsText, EveryDigitTakesTheWidestDigitsCell) {
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(11);
    // Same number of digits, same width, whatever the digits.
    EXPECT_DOUBLE_EQ(DigitsText::measure("1:11", font), DigitsText::measure("8:08", font));
    EXPECT_DOUBLE_EQ(DigitsText::measure("-0:11", font), DigitsText::measure("-9:48", font));
    // The letters keep their own widths: a caption is measured upper-cased.
    QFont caps = font;
    caps.setCapitalization(QFont::AllUppercase);
    EXPECT_GT(DigitsText::measure("volume 1", caps), DigitsText::measure("volume 1", font));
}

TEST(PlayingSong, FollowsTheQueueAndTheIndex) {
    PlayerRig rig;
    PlayingSong song;
    song.setPlayer(rig.player.get());
    EXPECT_FALSE(song.present());
    EXPECT_EQ(song.duration(), 0);
    rig->play(songs(3), 1);
    EXPECT_TRUE(song.present());
    EXPECT_EQ(song.title(), "S1");
    EXPECT_EQ(song.artist(), "Singer 1");
    EXPECT_EQ(song.albumArtist(), "Artist 1");
    EXPECT_EQ(song.duration(), 180);
    EXPECT_EQ(song.path(), "/music/s1.mp3");
    // Without a library the song's own file is where its picture is looked for.
    EXPECT_EQ(song.artwork(), QUrl::fromLocalFile("/music/s1.mp3"));
    rig->next(false);
    EXPECT_EQ(song.title(), "S2");
    rig->setQueue({});
    EXPECT_FALSE(song.present());
    EXPECT_EQ(song.title(), "");
}

// The speaker's three waves follow the level in thirds; muted, none shows.
TEST(VolumeRules, SpeakerWavesFollowTheLevel) {
    const struct {
        double volume;
        double waves[3];
    } cases[] = {
        {0, {0, 0, 0}},     {0.05, {1, 0.3, 0.3}}, {1.0 / 3, {1, 0.3, 0.3}}, {0.34, {1, 1, 0.3}},
        {0.6, {1, 1, 0.3}}, {0.7, {1, 1, 1}},      {1, {1, 1, 1}},
    };
    for (const auto& c : cases)
        for (int wave = 1; wave <= 3; ++wave)
            EXPECT_DOUBLE_EQ(VolumeRules::waveOpacity(c.volume, wave), c.waves[wave - 1])
                << "volume " << c.volume << " wave " << wave;
}

// The painted waves light each arc as the rule says, on the arc itself and nowhere near the cone: a wave
// drawn at the wrong radius, the wrong side or the wrong strength shows here.
TEST(VolumeWaves, PaintsEachWaveAtItsRadiusAndStrength) {
    constexpr int scale = 4; // the item is small; drawn four times over so one pixel sits inside a stroke
    const auto alphaAt = [](const QImage& image, double x, double y) {
        return qAlpha(image.pixel(int(x * scale), int(y * scale)));
    };
    for (double volume : {0.0, 0.05, 0.34, 1.0}) {
        QImage image(18 * scale, 14 * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.scale(scale, scale);
            VolumeWaves::paintWaves(p, volume, Qt::white);
        }
        for (int wave = 1; wave <= 3; ++wave) {
            const double r = VolumeWaves::firstRadius + VolumeWaves::radiusStep * (wave - 1);
            const int expected = int(std::lround(255 * VolumeRules::waveOpacity(volume, wave)));
            // Straight ahead of the cone, and at both ends of the arc (just inside the round caps).
            const double inside = r - 0.2;
            EXPECT_NEAR(alphaAt(image, VolumeWaves::centreX + r, VolumeWaves::centreY), expected, 12)
                << "volume " << volume << " wave " << wave;
            EXPECT_NEAR(alphaAt(image, VolumeWaves::centreX + inside * M_SQRT1_2,
                                VolumeWaves::centreY - inside * M_SQRT1_2),
                        expected, 40)
                << "volume " << volume << " wave " << wave << " upper end";
            EXPECT_NEAR(alphaAt(image, VolumeWaves::centreX + inside * M_SQRT1_2,
                                VolumeWaves::centreY + inside * M_SQRT1_2),
                        expected, 40)
                << "volume " << volume << " wave " << wave << " lower end";
        }
        // Between the first two waves, and behind the cone's mouth, nothing is drawn.
        const double between = VolumeWaves::firstRadius + VolumeWaves::radiusStep / 2;
        EXPECT_EQ(alphaAt(image, VolumeWaves::centreX + between, VolumeWaves::centreY), 0) << volume;
        EXPECT_EQ(alphaAt(image, VolumeWaves::centreX - 2, VolumeWaves::centreY), 0) << volume;
    }
}
