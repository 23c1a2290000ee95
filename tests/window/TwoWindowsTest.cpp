#include "core/RenderLoop.h"
#include "platform/gl/GlRenderer.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "support/MadeRegistry.h"
#include "support/SampleProgram.h"
#include "support/Waits.h"

#include <QGuiApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

// The whole program on the X display with both of its windows open, as a user has them: music playing,
// Now Playing in the main window and the mini player beside it. The program's own render loop is chosen
// as its main chooses it.
namespace {

// The frames a window has swapped, and the thread that drew the last of them (frames are drawn off the GUI
// thread by some loops, so both are atomic).
struct FrameCount {
    std::atomic<int> frames{0};
    std::atomic<QThread*> thread{nullptr};
    explicit FrameCount(QQuickWindow* window) {
        QObject::connect(
            window, &QQuickWindow::afterRendering, window,
            [this] {
                thread = QThread::currentThread();
                ++frames;
            },
            Qt::DirectConnection);
    }
};

// Both windows open over a playing list that never runs out (the sample songs last a second each, so the
// song changes every second and both windows follow it).
struct BothWindows : SampleProgram {
    QQuickWindow* mini = nullptr;
    std::unique_ptr<FrameCount> mainFrames, miniFrames;
    BothWindows() {
        Player& player = app.player();
        player.setRepeatAll(true);
        player.play(app.library().songs());
        EXPECT_TRUE(QTest::qWaitFor([&] { return player.isPlaying(); }, soonMs));
        app.app().go(Nav::Page::nowPlaying);
        EXPECT_TRUE(app.showMiniWindow());
        mini = app.miniWindow();
        EXPECT_TRUE(mini && QTest::qWaitForWindowExposed(mini, 30000));
        mainFrames = std::make_unique<FrameCount>(window);
        miniFrames = std::make_unique<FrameCount>(mini);
    }
};

} // namespace

// One thread draws both windows: two threads drawing at once is what a software GL driver does not survive.
TEST(TwoWindows, OneThreadDrawsBothWindows) {
    BothWindows p;
    ASSERT_NE(p.mini, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return p.mainFrames->frames > 2 && p.miniFrames->frames > 2; }, soonMs));
    EXPECT_EQ(p.mainFrames->thread.load(), p.miniFrames->thread.load());
}

// A minute of music with both windows shown: the program lives, and neither window stops drawing. Each
// song change (every second) redraws both, so after every ten seconds of it each window draws again; the
// deadline only bounds a failure, and a machine busy with other work draws late, not never.
TEST(TwoWindows, BothKeepDrawingForAMinute) {
    BothWindows p;
    ASSERT_NE(p.mini, nullptr);
    for (int span = 0; span < 6; ++span) {
        QTest::qWait(10000);
        const int main0 = p.mainFrames->frames, mini0 = p.miniFrames->frames;
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.mainFrames->frames > main0 + 2; }, 60000))
            << "main window, span " << span;
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.miniFrames->frames > mini0; }, 60000))
            << "mini player, span " << span;
        EXPECT_TRUE(p.app.player().isPlaying()) << "span " << span;
    }
    EXPECT_EQ(p.app.app().page(), Nav::Page::nowPlaying);
    EXPECT_TRUE(p.window->isVisible());
    EXPECT_TRUE(p.mini->isVisible());
}

int main(int argc, char** argv) {
    // As the program's main does, before the application (and so any window) is made.
    RenderLoop::choose();
    useMadeGstRegistry();
    QGuiApplication app(argc, argv);
    RenderLoop::settle(GlRenderer::name);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
