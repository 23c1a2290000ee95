#include "core/RenderLoop.h"

#include <gtest/gtest.h>

// A loop the user asks for stands where it is safe, a hardware GL; on a software GL, or one that cannot be
// told, two windows are drawn from one thread.
TEST(RenderLoop, AnAskedLoopStandsOnlyOnAHardwareGl) {
    struct Case {
        const char* asked;
        const char* renderer;
        const char* loop;
        bool noted;
    } cases[] = {
        {"", "llvmpipe (LLVM 15.0.6, 256 bits)", "basic", false},
        {"basic", "llvmpipe (LLVM 15.0.6, 256 bits)", "basic", false},
        {"threaded", "llvmpipe (LLVM 15.0.6, 256 bits)", "basic", true},
        {"Threaded ", "softpipe", "basic", true},
        {"threaded", "Software Rasterizer", "basic", true},
        {"threaded", "Mesa DRI swrast", "basic", true},
        {"threaded", "", "basic", true},
        {"threaded", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", "threaded", false},
        {"threaded", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "threaded", false},
        {"threaded", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", "threaded", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + " on " + c.renderer);
        const RenderLoop::Decision decision = RenderLoop::decide(QString::fromUtf8(c.asked), c.renderer);
        EXPECT_EQ(decision.loop, QString::fromUtf8(c.loop));
        EXPECT_EQ(!decision.note.isEmpty(), c.noted) << decision.note.toStdString();
    }
}

// Settling asks the GL only for a loop other than the one-thread loop, and changes the environment Qt
// Quick reads its loop from once, before the first window.
TEST(RenderLoop, SettlingChangesOnlyAnUnsafeChoice) {
    struct Case {
        const char* asked;
        const char* renderer;
        const char* after;
        bool probed;
    } cases[] = {
        {"basic", "llvmpipe", "basic", false},
        {"threaded", "llvmpipe", "basic", true},
        {"threaded", "AMD Radeon RX 6600", "threaded", true},
    };
    const QByteArray before = qgetenv("QSG_RENDER_LOOP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        qputenv("QSG_RENDER_LOOP", c.asked);
        bool probed = false;
        RenderLoop::settle([&] {
            probed = true;
            return QString::fromUtf8(c.renderer);
        });
        EXPECT_EQ(qgetenv("QSG_RENDER_LOOP"), QByteArray(c.after));
        EXPECT_EQ(probed, c.probed);
    }
    qputenv("QSG_RENDER_LOOP", before);
}
