#pragma once

#include <QString>

// The name of the OpenGL renderer the program's windows will draw with, as the driver gives it (for example
// "llvmpipe (LLVM 15.0.6, 256 bits)" for Mesa's software rasteriser); empty when no GL context can be made.
// It makes a GL context of its own for the question, so it is asked once, before the first window.
namespace GlRenderer {
QString name();
}
