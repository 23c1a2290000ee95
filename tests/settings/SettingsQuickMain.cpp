#include "core/Defaults.h"
#include "shell/TamskApp.h"
#include "support/MotionRig.h"
#include "support/QuickSetup.h"
#include "support/TestHome.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

// The settings page with the application's own stores. The chosen pocket player is told by a stand-in
// for the pocket-player pages: its finish is whatever "player.finish" holds.
class Probe : public QObject {
    Q_OBJECT
public:
    // Where the views' screenshots go, beside the smoke test's.
    Q_INVOKABLE QString screenshot(const QString& name) const {
        const QString folder = QStringLiteral(VELTO_BUILD_DIR) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name + QStringLiteral(".png");
    }
};

class Setup : public AppQuickSetup {
    Q_OBJECT
protected:
    std::unique_ptr<TamskApp> start() override {
        return std::make_unique<TamskApp>([](const Defaults& defaults) {
            return PlayerLook{QStringLiteral("ivra hd"),
                              defaults.stringValue(QStringLiteral("player.finish")), QColor(Qt::red)};
        });
    }
    void expose(QQmlEngine& engine) override {
        engine.rootContext()->setContextProperty(QStringLiteral("probe"), &m_probe);
        engine.rootContext()->setContextProperty(QStringLiteral("motionRig"), &m_motion);
    }

private:
    Probe m_probe;
    MotionRig m_motion;
};

QUICK_TEST_MAIN_WITH_SETUP(velto_settings, Setup)

#include "SettingsQuickMain.moc"
