#include "MadeRegistry.h"
#include "core/RenderLoop.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // A test that draws on a display draws with the program's own render loop, as its main chooses it: the
    // frames, the threads that draw them and the animations' pace are those a user gets. (Qt's default on an
    // X display is another loop; offscreen tests draw in software either way.)
    RenderLoop::choose();
    // Test discovery runs without a display; tests that need one set QT_QPA_PLATFORM themselves.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's screen is 800 × 800 unless it is told otherwise, and the program's main window
    // fits the screen it opens on: the tests' screen is as large as the test display's, where the window has
    // its designed size.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELTO_OFFSCREEN_SCREEN);
    useMadeGstRegistry();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
