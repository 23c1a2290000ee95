#include "platform/portal/SystemAppearance.h"
#include "support/SettingsPortal.h"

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
    SystemAppearance a;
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
    SystemAppearance a;
    EXPECT_TRUE(a.isDark());
    EXPECT_TRUE(a.reduceMotion());

    QSignalSpy darkChanged(&a, &SystemAppearance::isDarkChanged);
    portal.change(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(2))); // prefer light
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a.isDark(); }, 3000));
    portal.change(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(0))); // no preference
    portal.change(appearance, QStringLiteral("other-key"), QVariant::fromValue(uint(1)));
    portal.change(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(1)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return a.isDark(); }, 3000));
    // Light → (light again: no news) → dark: two notices, not three.
    EXPECT_EQ(darkChanged.count(), 2);

    portal.change(desktop, QStringLiteral("enable-animations"), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a.reduceMotion(); }, 3000));
}

static void olderPortalAndTheMotionOverride() {
    PortalOnItsOwnThread portal({{appearance + "/color-scheme", QVariant::fromValue(uint(1))},
                                 {desktop + "/enable-animations", true}},
                                /*readOneMissing=*/true);
    ASSERT_TRUE(portal.registered);
    qputenv(SystemAppearance::reduceMotionVariable, "1");
    SystemAppearance a;
    qunsetenv(SystemAppearance::reduceMotionVariable);
    EXPECT_TRUE(a.isDark()); // through Read
    EXPECT_TRUE(a.reduceMotion());
    // The override also outlasts the desktop's changes.
    portal.change(desktop, QStringLiteral("enable-animations"), false);
    portal.change(desktop, QStringLiteral("enable-animations"), true);
    QTest::qWait(100);
    EXPECT_TRUE(a.reduceMotion());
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
}
