#pragma once

#include <QString>
#include <functional>

// Which of Qt Quick's render loops draws the program's windows, chosen at the start of main, before the
// application object and any window exist, and settled once the application object is there. The program
// and the benchmarks that start it whole both do this, so what a benchmark measures is what a user runs.
namespace RenderLoop {

// The loop the program asks for when the user asked for none: "basic", one thread (the GUI thread) drawing
// every window in turn.
//
// Qt's threaded loop gives each window a render thread and a GL context of its own. With the mini player
// open, two threads then draw and swap at the same time, and Mesa's software rasterisers (llvmpipe,
// softpipe, swrast: virtual machines, remote desktops, machines without a GPU driver) are not safe for that:
// the program died inside the frame's end within minutes. It costs the GUI thread the frame's drawing calls
// (the rasterising itself runs on the driver's threads or the GPU): scrolling the album grid took 2.6–2.9 ms
// of GUI time a frame at the median and under 5 ms at the 95th percentile, against 0.5–0.6 and 2.4 ms
// threaded, well inside a frame (bench/AlbumsBench, which starts the program with this loop).
inline constexpr const char* program = "basic";

// Sets QSG_RENDER_LOOP to `program` unless the user set it.
void choose();

// What the loop is to be, given the loop asked for (empty when none) and the name of the GL renderer (empty
// when it could not be learnt). A user's own choice stands where it is safe: on a hardware GL. Where the GL
// is a software one, or unknown, two render threads are not safe, and the one-thread loop is used instead;
// `note` then says so, for the log.
struct Decision {
    QString loop;
    QString note;
};
Decision decide(const QString& asked, const QString& glRenderer);

// Checks a loop the user asked for against the GL the windows will get, and changes it to the safe one where
// it is not safe, saying so once in the log. `glRenderer` names the GL renderer (it makes a GL context, so it
// is called only when the loop asked for is not the one-thread loop). Call after the application object is
// made and before the first window.
void settle(const std::function<QString()>& glRenderer);

} // namespace RenderLoop
