#include "MotionRig.h"

#include <QCoreApplication>
#include <algorithm>

void SteppedClock::step(int ms) {
    while (ms > 0) {
        const int frame = std::min(ms, 16);
        // Animations started since the last frame join the clock through queued calls.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        ms -= frame;
        // Time stands still while no animation runs, as it does for the animations.
        if (!isRunning()) continue;
        m_now += frame;
        advance();
    }
}

void SteppedClock::start() {
    // The animation timer reads the clock from the moment it starts it.
    m_now = 0;
    QAnimationDriver::start();
}
