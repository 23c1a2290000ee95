#pragma once

#include "SettingsPortal.h"

#include <QAnimationDriver>
#include <QObject>
#include <QVariantAnimation>
#include <memory>

// An animation clock that moves only when a test steps it, so a test can look at an animation at a chosen
// moment.
class SteppedClock : public QAnimationDriver {
    Q_OBJECT
public:
    using QAnimationDriver::QAnimationDriver;
    // Moves the clock on by `ms` milliseconds in frames of at most 16 ms, as a display would.
    void step(int ms);
    qint64 elapsed() const override { return m_now; }
    // A frame at the present time, once the animations started so far have joined the clock.
    void settle();

protected:
    void start() override;

private:
    qint64 m_now = 0;
};

// The stepped clock as a Quick Test uses it. A test of reduce motion runs in a process started with
// VELTO_REDUCE_MOTION=1, or turns the desktop's animations off and on while it runs with
// setDesktopAnimations(), which announces the change as the desktop portal does. That announcement reaches
// every program on the bus: only a test program on a bus of its own (usePrivateBus()) may make it.
class MotionRig : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // take() puts the stepped clock in charge of every animation; release() gives it back to real time.
    // While the clock is taken it keeps running, held by an animation of its own, and it starts with one
    // frame that moves no time: Qt hands the time between the last frame of the clock it replaces and the
    // first frame of this one to the animations of that first frame, and reads the real time for an
    // animation started while its clock stands stopped. Either way, on a slow machine an entrance that
    // began before the first step would start tens of milliseconds into its delay.
    Q_INVOKABLE void take() {
        if (!m_taken) {
            m_clock.install();
            m_keepRunning.setDuration(1000);
            m_keepRunning.setLoopCount(-1);
            m_keepRunning.setStartValue(0.0);
            m_keepRunning.setEndValue(1.0);
            m_keepRunning.start();
            m_clock.settle();
        }
        m_taken = true;
    }
    Q_INVOKABLE void release() {
        if (m_taken) {
            m_keepRunning.stop();
            m_clock.uninstall();
        }
        m_taken = false;
    }
    Q_INVOKABLE void step(int ms) { m_clock.step(ms); }
    Q_INVOKABLE void setDesktopAnimations(bool on);

private:
    SteppedClock m_clock;
    QVariantAnimation m_keepRunning;
    std::unique_ptr<PortalOnItsOwnThread> m_portal;
    bool m_taken = false;
};
