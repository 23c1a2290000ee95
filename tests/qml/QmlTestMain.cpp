/*
 * Sets up each QML test engine with a motion rig, a defaults store, the system appearance on the
 * session bus and an accent store built on those defaults, then hands the accent and appearance to
 * exposeToQuickTest. Each engine gets new defaults, appearance and accent objects, while the
 * motion rig and the temporary folder last as long as Setup.
 */
#include "core/Defaults.h"
#include "platform/portal/SystemAppearance.h"
#include "shell/look/AccentStore.h"
#include "support/MotionRig.h"
#include "support/QuickSetup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

// Gives each test engine the look's stores, as the application object does, with a private settings file.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->rootContext()->setContextProperty(QStringLiteral("motionRig"), &m_motion);
        // The defaults file sits in the temporary folder, so no test reads or writes the user's
        // real settings file.
        m_defaults = std::make_unique<Defaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        m_appearance = std::make_unique<SystemAppearance>(QDBusConnection::sessionBus());
        m_accent = std::make_unique<AccentStore>(*m_defaults);
        exposeToQuickTest(*engine, nullptr, m_accent.get(), m_appearance.get());
    }
    // Runs after the last test case: it releases the motion rig and drops the accent and
    // appearance stores, while the defaults and folder stay until Setup is destroyed.
    void cleanupTestCase() {
        m_motion.release();
        m_accent.reset();
        m_appearance.reset();
    }

private:
    QTemporaryDir m_dir;
    MotionRig m_motion;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<SystemAppearance> m_appearance;
    std::unique_ptr<AccentStore> m_accent;
};

QUICK_TEST_MAIN_WITH_SETUP(velto_qml, Setup)

#include "QmlTestMain.moc"
