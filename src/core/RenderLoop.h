#pragma once

// Which of Qt Quick's render loops draws the program's windows, chosen once at the start of main, before the
// application object and any window exist. The program and the benchmarks that start it whole both call
// `choose`, so what a benchmark measures is what a user runs.
namespace RenderLoop {

// The loop the program asks for when the user asked for none: "basic", one thread (the GUI thread) drawing
// every window in turn.
//
// Qt's threaded loop gives each window a render thread and a GL context of its own. With the mini player
// open, two threads then draw and swap at the same time, and Mesa's software rasteriser (llvmpipe, swrast:
// virtual machines, remote desktops, machines without a GPU driver) is not safe for that: the program died
// inside the frame's end within minutes. Which driver Qt will get is only known once a GL context exists,
// after the loop is chosen, and the mini window can open at any time, so the one loop that is safe
// everywhere is used everywhere. It costs the GUI thread the frame's drawing calls (the rasterising itself
// runs on the driver's threads or the GPU): scrolling the album grid took 2.6–2.9 ms of GUI time a frame at
// the median and under 5 ms at the 95th percentile, against 0.5–0.6 and 2.4 ms threaded, well inside a frame
// (bench/AlbumsBench, which starts the program with this loop).
inline constexpr const char* program = "basic";

// Sets QSG_RENDER_LOOP to `program` unless the user set it: a user's own choice (say "threaded" on a GPU)
// stands.
void choose();

} // namespace RenderLoop
