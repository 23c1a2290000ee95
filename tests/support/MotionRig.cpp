#include "MotionRig.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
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

void SteppedClock::settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (isRunning()) advance();
}

void SteppedClock::start() {
    // The animation timer reads the clock from the moment it starts it.
    m_now = 0;
    QAnimationDriver::start();
}

void MotionRig::setDesktopAnimations(bool on) {
    if (!m_portal) {
        m_portal = std::make_unique<PortalOnItsOwnThread>(QVariantMap{});
        // One call to it from the program's own connection before its first announcement: until the bus
        // has seen the two talk, a signal sent at once can be lost.
        QDBusMessage call = QDBusMessage::createMethodCall(
            PortalOnItsOwnThread::service(), PortalOnItsOwnThread::path(),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("ReadOne"));
        call << desktopInterfaceGroup << animationsSetting;
        QDBusConnection::sessionBus().call(call);
    }
    m_portal->change(desktopInterfaceGroup, animationsSetting, on);
}
