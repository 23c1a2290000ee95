#pragma once

#include <QtGlobal>
#include <functional>

class QObject;

// The program's time: a monotonic reading and calls made later. Everything that animates, waits or measures
// a pause reads time here, so a test can hand a class its own clock and step it by hand instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds on a monotonic scale; only differences between readings mean anything.
    virtual double now() const { return seconds(); }
    // Calls `action` on `context`'s thread after `seconds`, unless `context` is gone by then.
    virtual void after(double seconds, QObject* context, std::function<void()> action);

    // The process's own: the system's monotonic clock and the event loop's timers.
    static Clock& system();

    // The system's monotonic clock (CLOCK_MONOTONIC), the default reading of classes that take one as a
    // function. Its values match other processes' readings, so start-up timings can be compared with a
    // script's.
    static double seconds();
    static qint64 milliseconds();
};
