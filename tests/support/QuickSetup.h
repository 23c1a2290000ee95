#pragma once

#include <QObject>
#include <memory>

class AccentStore;
class AppStores;
class ArtworkCache;
class QQmlEngine;
class SystemAppearance;
class TamskApp;
class TestHome;

// What every Quick Test's setup does with a test file's engine: the program's QML modules are imported from
// the resources, and the stores, looks and covers it is given are handed over as the program hands them.
// Any of them may be null: a setup gives only what its views read.
void exposeToQuickTest(QQmlEngine& engine, AppStores* stores, AccentStore* accent = nullptr,
                       SystemAppearance* appearance = nullptr, ArtworkCache* artwork = nullptr);

// A Quick Test setup over the whole application, as a user starts it but in a home and on a session bus of
// the test's own. The application is made once, for the first test file, and every file's engine gets it.
// A test's setup derives from this one and adds what its files need.
class AppQuickSetup : public QObject {
    Q_OBJECT
public:
    AppQuickSetup();
    ~AppQuickSetup() override;

public slots:
    void qmlEngineAvailable(QQmlEngine* engine);

protected:
    // Before the application starts: what it should find in its home (a library cache, music).
    virtual void prepare(TestHome& home);
    // The application itself; the program's own by default.
    virtual std::unique_ptr<TamskApp> start();
    // Once it runs, before the first engine.
    virtual void started();
    // Each test file's engine, after the application was handed to it.
    virtual void expose(QQmlEngine& engine);

    TestHome& home() const { return *m_home; }
    TamskApp& app() const { return *m_app; }

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<TamskApp> m_app;
};
