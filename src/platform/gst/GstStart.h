#pragma once

#include <QFuture>

// GStreamer's initialisation loads its plugin registry, which takes tens of milliseconds on a warm start and
// far longer after a plugin update (the registry is rebuilt, each plugin loaded in a helper process). It runs
// once per process on a thread of its own, begun by the first thing that needs it (a song to play, a file
// only GStreamer can read). Whatever needs GStreamer waits for it at its first use, or is told when it is
// ready.
namespace GstStart {

// Begins the initialisation if nothing has yet; returns at once. Safe from any thread.
void begin();

// Waits for the initialisation (beginning it if need be); false when GStreamer cannot be used here.
bool ready();

// The initialisation's outcome, for one that must not wait. It does not begin it: the future finishes once
// something has (begin, ready).
QFuture<bool> readiness();

// Whether the initialisation was begun.
bool begun();

} // namespace GstStart
