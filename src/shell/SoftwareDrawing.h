#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>
#include <utility>

class QQuickWindow;

// Whether a window's frames are drawn by the CPU: Mesa's software rasterisers (virtual machines, remote
// desktops, machines without a GPU driver) or Qt's own software scene graph. Qt Quick then draws the
// whole window for every frame, all of it on the CPU, so what animates for as long as music plays (the
// light band) asks for fewer frames there.
namespace SoftwareDrawing {

// Whether the renderer a GL driver names (GL_RENDERER) rasterises in software.
bool isSoftwareRenderer(QByteArrayView glRenderer);

// Calls `found` on `receiver`'s thread once `window`'s scene graph is up, with whether it draws in
// software; at once when it is up already. Nothing is called after `receiver` goes.
void whenKnown(QQuickWindow* window, QObject* receiver, std::function<void(bool)> found);

// What the start can tell before any window exists, without a GL context of its own (which would load the
// driver once more and slow the start): that Mesa's software rasteriser will draw. The environment says so
// (LIBGL_ALWAYS_SOFTWARE on, GALLIUM_DRIVER naming a software driver), or the machine has no GPU device a GL
// driver could use. Reads `variable` for the environment; `gpuDevice` says whether such a device is there.
bool surelySoftware(const std::function<std::optional<QByteArray>(const char*)>& variable, bool gpuDevice);

// The environment the program's windows are to start with, as (name, value) pairs to set, given the
// environment (`variable`) and whether the machine has a GPU device. A variable the user set is left as it
// is.
// - Mesa's software rasteriser splits each frame among as many threads as there are cores; for frames of a
//   window's size the threads cost more to hand the work out and gather it than they save: two draw a frame
//   of the pages in less CPU than six (and no slower). Only llvmpipe reads it.
// - Where the drawing is surely software, Qt Quick draws without a depth buffer: on a GPU it saves drawing
//   what opaque items hide, but on the CPU testing and writing the depth of every pixel costs more than it
//   saves. What is drawn is the same (the items are then drawn back to front); 3-D scenes have buffers of
//   their own.
// - There the window goes without a stencil buffer too: with one, llvmpipe never takes its fast path for
//   plain pictures (the Now Playing wall is drawn as one in software). Qt Quick needs a stencil only to clip
//   an item turned in 3-D, and nothing turned clips: a cropped picture crops itself.
QList<std::pair<QByteArray, QByteArray>>
startEnvironment(const std::function<std::optional<QByteArray>(const char*)>& variable, bool gpuDevice);

// Whether the machine has a device a GL driver can draw on a GPU with (/dev/dri, NVIDIA's /dev/nvidia*).
bool hasGpuDevice();

// Sets `startEnvironment` for this process: first in main, before the application object and any window.
void prepareStart();

} // namespace SoftwareDrawing
