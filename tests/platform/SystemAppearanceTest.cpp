#include "platform/portal/SystemAppearance.h"
#include "support/PrivateBus.h"
#include "support/SettingsPortal.h"
#include "support/Waits.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString desktop = QStringLiteral("org.gnome.desktop.interface");

} // namespace

// One test program holds the portal's name at a time, so the cases run in order within one test: ctest
// runs test cases as parallel processes on the same session bus.
static void noPortalMeansLightAndFullMotion() {
    qunsetenv(SystemAppearance::reduceMotionVariable);
    SystemAppearance a(QDBusConnection::sessionBus());
    EXPECT_FALSE(a.isDark());
    EXPECT_FALSE(a.reduceMotion());
    // And no bus at all is the same.
    SystemAppearance none(QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(none.isDark());
}

static void readsThePortalAtStartAndFollowsItLive() {
    qunsetenv(SystemAppearance::reduceMotionVariable);
    PortalOnItsOwnThread portal({{appearance + "/color-scheme", QVariant::fromValue(uint(1))},
                                 {desktop + "/enable-animations", false}});
    ASSERT_TRUE(portal.registered);
    SystemAppearance a(QDBusConnection::sessionBus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return a.isDark() && a.reduceMotion(); }, soonMs));

    QSignalSpy darkChanged(&a, &SystemAppearance::isDarkChanged);
    portal.change(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(2))); // prefer light
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a.isDark(); }, soonMs));
    portal.change(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(0))); // no preference
    portal.change(appearance, QStringLiteral("other-key"), QVariant::fromValue(uint(1)));
    portal.change(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(1)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return a.isDark(); }, soonMs));
    // Light → (light again: no news) → dark: two notices, not three.
    EXPECT_EQ(darkChanged.count(), 2);

    portal.change(desktop, QStringLiteral("enable-animations"), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a.reduceMotion(); }, soonMs));
}

static void olderPortalAndTheMotionOverride() {
    PortalOnItsOwnThread portal({{appearance + "/color-scheme", QVariant::fromValue(uint(1))},
                                 {desktop + "/enable-animations", true}},
                                /*readOneMissing=*/true);
    ASSERT_TRUE(portal.registered);
    qputenv(SystemAppearance::reduceMotionVariable, "1");
    SystemAppearance a(QDBusConnection::sessionBus());
    qunsetenv(SystemAppearance::reduceMotionVariable);
    EXPECT_TRUE(QTest::qWaitFor([&] { return a.isDark(); }, soonMs)); // through Read
    EXPECT_TRUE(a.reduceMotion());
    // The override also outlasts the desktop's changes.
    portal.change(desktop, QStringLiteral("enable-animations"), false);
    portal.change(desktop, QStringLiteral("enable-animations"), true);
    QTest::qWait(100);
    EXPECT_TRUE(a.reduceMotion());
}

// A portal that starts with the session answers seconds late. Making the appearance never waits for it; its
// answer is taken when it comes, whenever that is.
static void aLateAnswerIsTakenWhenItComes() {
    qunsetenv(SystemAppearance::reduceMotionVariable);
    PortalOnItsOwnThread portal(
        [](SettingsPortal& p) {
            p.values = {{appearance + "/color-scheme", QVariant::fromValue(uint(1))},
                        {desktop + "/enable-animations", false}};
            p.answerAfterMs = 3000;
        },
        {});
    ASSERT_TRUE(portal.registered);
    SystemAppearance a(QDBusConnection::sessionBus());
    EXPECT_EQ(portal.read([](SettingsPortal& p) { return p.answered; }), 0) << "it waited for the portal";
    EXPECT_FALSE(a.isDark());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return portal.read([](SettingsPortal& p) { return p.asked; }) == 2; }, soonMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return a.isDark() && a.reduceMotion(); }, soonMs));
}

TEST(SystemAppearance, FollowsTheDesktopPortal) {
    {
        SCOPED_TRACE("no portal");
        noPortalMeansLightAndFullMotion();
    }
    {
        SCOPED_TRACE("portal");
        readsThePortalAtStartAndFollowsItLive();
    }
    {
        SCOPED_TRACE("older portal");
        olderPortalAndTheMotionOverride();
    }
    {
        SCOPED_TRACE("late portal");
        aLateAnswerIsTakenWhenItComes();
    }
}

// A bus that goes away while the portal has not answered ends the read: nothing waits on it, the appearance
// stays as it was, and the program goes on.
TEST(SystemAppearance, ABusThatGoesAwayEndsTheRead) {
    PrivateBus dying(/*asSession=*/false);
    ASSERT_TRUE(dying.ok());
    auto portal = std::make_unique<PortalOnItsOwnThread>(
        [](SettingsPortal& p) {
            p.values = {{appearance + "/color-scheme", QVariant::fromValue(uint(1))}};
            p.answerAfterMs = -1;
        },
        QString::fromUtf8(dying.address()));
    ASSERT_TRUE(portal->registered);
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(dying.address()), "dying-bus");
    ASSERT_TRUE(bus.isConnected());
    {
        SystemAppearance a(bus);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return portal->read([](SettingsPortal& p) { return p.asked; }) > 0; }, soonMs));
        dying.end();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !bus.isConnected(); }, soonMs));
        QTest::qWait(200);
        EXPECT_FALSE(a.isDark());
    }
    portal.reset();
    QDBusConnection::disconnectFromBus("dying-bus");
}
