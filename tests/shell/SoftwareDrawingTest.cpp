#include "shell/SoftwareDrawing.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

// What Mesa's and the GPU drivers' GL_RENDERER strings look like, and which of them draw on the CPU.
TEST(SoftwareDrawing, TellsSoftwareRasterisersFromGpus) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
        {"virgl (Mesa Intel(R) Xe Graphics)", false},
        {"", false},
    };
    for (const auto& [name, software] : cases)
        EXPECT_EQ(SoftwareDrawing::isSoftwareRenderer(name), software) << name;
}

// Before the first window: Mesa's software rasteriser gets two threads unless the user chose a number, and a
// drawing that is surely software (said by the environment, or a machine without a GPU device) goes without
// Qt Quick's depth and stencil buffers, each unless the user said otherwise.
TEST(SoftwareDrawing, StartEnvironmentLeavesTheUsersChoices) {
    using Env = std::map<std::string, QByteArray>;
    using Set = QList<std::pair<QByteArray, QByteArray>>;
    const std::pair<QByteArray, QByteArray> two{"LP_NUM_THREADS", "2"}, noDepth{"QSG_NO_DEPTH_BUFFER", "1"},
        noStencil{"QSG_NO_STENCIL_BUFFER", "1"};
    struct Case {
        const char* what;
        Env env;
        bool gpuDevice;
        Set expected;
    };
    const Case cases[] = {
        {"a GPU, nothing set", {}, true, {two}},
        {"no GPU device", {}, false, {two, noDepth, noStencil}},
        {"software asked for", {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, true, {two, noDepth, noStencil}},
        {"software asked for in words", {{"LIBGL_ALWAYS_SOFTWARE", "true"}}, true, {two, noDepth, noStencil}},
        {"software turned off", {{"LIBGL_ALWAYS_SOFTWARE", "0"}}, true, {two}},
        {"llvmpipe named", {{"GALLIUM_DRIVER", "llvmpipe"}}, true, {two, noDepth, noStencil}},
        {"a GPU driver named", {{"GALLIUM_DRIVER", "radeonsi"}}, true, {two}},
        {"the user's thread count", {{"LP_NUM_THREADS", "8"}}, false, {noDepth, noStencil}},
        {"the user's thread count, even empty", {{"LP_NUM_THREADS", ""}}, true, {}},
        {"the user's depth choice", {{"QSG_NO_DEPTH_BUFFER", ""}}, false, {two, noStencil}},
        {"the user's stencil choice", {{"QSG_NO_STENCIL_BUFFER", ""}}, true, {two}},
        {"the user's stencil choice in software", {{"QSG_NO_STENCIL_BUFFER", ""}}, false, {two, noDepth}},
    };
    for (const Case& c : cases) {
        const auto variable = [&](const char* name) -> std::optional<QByteArray> {
            const auto found = c.env.find(name);
            if (found == c.env.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(SoftwareDrawing::startEnvironment(variable, c.gpuDevice), c.expected) << c.what;
    }
}
