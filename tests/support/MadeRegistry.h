#pragma once

#include <QByteArray>
#include <QtGlobal>

// GStreamer's plugin registry as a machine that played music before has it, made once by the audio fixtures
// (tests/fixtures/make-fixtures.sh), rather than rebuilt in each test's fresh cache folder. The program loads
// GStreamer once its start's scan is done; a rebuild took seconds below the window's priority (minutes on a
// busy machine), outlived a short test and wrote into the home the test was taking down. Every test program
// calls this first; a test that needs the rebuild unsets GST_REGISTRY before GStreamer is loaded.
inline void useMadeGstRegistry() {
    if (!qEnvironmentVariableIsSet("GST_REGISTRY"))
        qputenv("GST_REGISTRY", VELTO_BUILD_DIR "/gst-registry.bin");
}
