/*
 * Prepares the QML engine of each Quick Test file: the free function adds the import paths and
 * hands over whichever of the stores, looks and covers it is given. The setup class makes a home,
 * a private bus and the application once, on the first engine. Every engine after that gets the
 * same import paths, that one application and the subclass's own additions.
 */
#include "QuickSetup.h"

#include "core/LoadableModules.h"
#include "shell/AppStores.h"
#include "shell/TamskApp.h"
#include "shell/artwork/ArtworkCache.h"
#include "shell/artwork/ArtworkImageProvider.h"
#include "shell/look/ShellObjects.h"
#include "support/PrivateBus.h"
#include "support/TestHome.h"

#include <QQmlEngine>

void exposeToQuickTest(QQmlEngine& engine, AppStores* stores, AccentStore* accent,
                       SystemAppearance* appearance, ArtworkCache* artwork) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImportPath(LoadableModules::folder());
    if (stores) stores->installIn(engine);
    if (accent || appearance) ShellObjects::install(engine, accent, appearance);
    if (artwork) ArtworkSources::exposeTo(engine, artwork);
}

AppQuickSetup::AppQuickSetup() = default;
AppQuickSetup::~AppQuickSetup() = default;

void AppQuickSetup::qmlEngineAvailable(QQmlEngine* engine) {
    // Only the first engine builds the application. The private bus comes before the application
    // is made, because the program takes its bus name when it is made. The home is prepared before
    // start, so the application finds its files already there.
    if (!m_app) {
        usePrivateBus();
        m_home = std::make_unique<TestHome>();
        prepare(*m_home);
        m_app = start();
        started();
    }
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->addImportPath(LoadableModules::folder());
    m_app->exposeTo(*engine);
    expose(*engine);
}

void AppQuickSetup::prepare(TestHome&) {}

std::unique_ptr<TamskApp> AppQuickSetup::start() {
    return std::make_unique<TamskApp>();
}

void AppQuickSetup::started() {}

void AppQuickSetup::expose(QQmlEngine&) {}
