#include "shell/TamskApp.h"
#include "support/QuickSetup.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

// Gives each test engine the application's stores, as the program's own engine gets them, in a private
// home and on a private session bus.
class Setup : public AppQuickSetup {
    Q_OBJECT
protected:
    // A small music folder for the tests that play: a tagged tone and a file that only looks like music.
    void started() override {
        m_music = home().dataHome() + QStringLiteral("/test-music");
        QDir().mkpath(m_music);
        QFile::copy(QStringLiteral(VELTO_FIXTURES_DIR "/tone.wav"), m_music + QStringLiteral("/tone.wav"));
        QFile::copy(QStringLiteral(VELTO_FIXTURES_DIR "/garbage.m4a"),
                    m_music + QStringLiteral("/garbage.m4a"));
    }
    void expose(QQmlEngine& engine) override {
        engine.rootContext()->setContextProperty(QStringLiteral("testMusicFolder"), m_music);
    }

private:
    QString m_music;
};

QUICK_TEST_MAIN_WITH_SETUP(velto_window, Setup)

#include "WindowTestMain.moc"
