#include "shell/SoftwareDrawing.h"

#include <gtest/gtest.h>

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
