#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class LibraryStore;
class QProcess;
class QQuickWindow;

// Has the GL driver compile the 3-D player's shaders before the user first opens a player page, so that
// opening one does not hold the window.
//
// The one-thread render loop draws on the GUI thread, and a scene's first frame there has the driver compile
// every shader the scene needs. On Mesa's software rasterisers (llvmpipe) that is a JIT compile of each
// shader variant and held the window over a second after the page showed; a GPU driver takes less, but also
// on the GUI thread. Mesa keeps what it compiled in its on-disk shader cache, keyed by the shader and the
// state it was compiled for, and a later draw of the same scene in any process finds it there. So, once the
// start has settled, a helper program (velto-prepare-scene) draws both players' scenes off-screen in a
// process of its own at the lowest CPU priority, and the program's own first draw then finds the scenes'
// shaders compiled. The helper notes what it prepared them for (itself, Qt and the GL driver) beside the
// program's other caches, and exits at once while that still holds; a driver cache emptied by hand (without
// the program's) costs one slow first visit, as before.
class ScenePreparation : public QObject {
    Q_OBJECT
    // The helper has ended (or was not started: no GL, or no helper installed).
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)

public:
    // The helper's CPU priority (nice): the lowest, so that it takes only what the program and the desktop
    // leave. On a machine kept busy it may then take minutes, which a user never waits for.
    static constexpr int lowestPriority = 19;

    // Starts the helper for `window` once the library's start-up scan is over and `settleMs` more have
    // passed, where the window draws with a GPU API (the software scene graph draws no 3-D). Owned by the
    // window; found by its object name "scenePreparation". Tests that wait for the helper on a loaded
    // machine run it at a `niceness` other than the lowest.
    static ScenePreparation* startOnceSettled(QQuickWindow* window, LibraryStore& library,
                                              int settleMs = 2000, int niceness = lowestPriority);

    // The helper program: beside the program in the build, with the program's installed helpers otherwise.
    static QString helperProgram();

    // Where the helper notes what it prepared the scenes for, in the program's cache folder.
    static QString stampFile();

    // The helper's whole work, with the folder of the program's loadable QML modules (LoadableModules, as
    // the program found it: the helper lives elsewhere); returns its exit status. Needs a QGuiApplication.
    static int prepare(const QString& modulesFolder);

    bool done() const { return m_done; }

signals:
    void doneChanged();

private:
    ScenePreparation(QQuickWindow* window, LibraryStore& library, int settleMs, int niceness);
    void whenSettled();
    void start();
    void finish();

    QPointer<QQuickWindow> m_window;
    LibraryStore& m_library;
    int m_settleMs;
    int m_niceness;
    bool m_waiting = false;
    bool m_done = false;
    QProcess* m_process = nullptr;
};
