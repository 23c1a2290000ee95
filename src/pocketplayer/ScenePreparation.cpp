#include "ScenePreparation.h"

#include "IvraModel.h"
#include "IvraScreen.h"
#include "IvraStage.h"
#include "core/LoadableModules.h"
#include "library/LibraryStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <optional>

#include <csignal>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

ScenePreparation* ScenePreparation::startOnceSettled(QQuickWindow* window, LibraryStore& library,
                                                     int settleMs, int niceness) {
    auto* preparation = new ScenePreparation(window, library, settleMs, niceness);
    preparation->setObjectName(QStringLiteral("scenePreparation"));
    return preparation;
}

ScenePreparation::ScenePreparation(QQuickWindow* window, LibraryStore& library, int settleMs, int niceness)
    : QObject(window), m_window(window), m_library(library), m_settleMs(settleMs), m_niceness(niceness) {
    connect(&library, &LibraryStore::loadedChanged, this, &ScenePreparation::whenSettled);
    connect(&library, &LibraryStore::scanningChanged, this, &ScenePreparation::whenSettled);
    whenSettled();
}

// The start has settled when the library is read and no scan runs; a scan that starts within the pause
// puts the helper off until it is over.
void ScenePreparation::whenSettled() {
    if (m_process || m_done) return;
    if (!m_library.loaded() || m_library.scanning()) {
        m_waiting = false;
        return;
    }
    if (m_waiting) return;
    m_waiting = true;
    QTimer::singleShot(m_settleMs, this, [this] {
        if (!m_waiting) return;
        m_waiting = false;
        start();
    });
}

void ScenePreparation::start() {
    QQuickWindow* window = m_window;
    const QString helper = helperProgram();
    // What the window draws with is known once its scene graph is up.
    if (window && !window->isSceneGraphInitialized()) {
        connect(window, &QQuickWindow::sceneGraphInitialized, this, &ScenePreparation::start,
                Qt::SingleShotConnection);
        return;
    }
    const QSGRendererInterface::GraphicsApi api =
        window ? window->rendererInterface()->graphicsApi() : QSGRendererInterface::Unknown;
    const bool threeD = QSGRendererInterface::isApiRhiBased(api);
    if (!threeD || !QFileInfo(helper).isExecutable()) {
        finish();
        return;
    }
    m_process = new QProcess(this);
    m_process->setProgram(helper);
    m_process->setArguments({LoadableModules::folder()});
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // At its priority (the lowest, but in tests): the helper takes only what the program and the desktop
    // leave (its driver's threads inherit it). And it ends with the program: a quit within seconds of a first
    // start leaves nothing drawing behind (it notes nothing then, and the next start prepares the scenes
    // again).
    const pid_t program = ::getpid();
    m_process->setChildProcessModifier([program, niceness = m_niceness] {
        ::setpriority(PRIO_PROCESS, 0, niceness);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != program) ::_exit(0);
    });
    connect(m_process, &QProcess::finished, this, &ScenePreparation::finish);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) finish();
    });
    m_process->start();
}

void ScenePreparation::finish() {
    if (m_done) return;
    m_done = true;
    emit doneChanged();
}

QString ScenePreparation::helperProgram() {
    const QString name = QStringLiteral("velto-prepare-scene");
    const QString program = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    const QString build = QFileInfo(QStringLiteral(VELTO_BUILD_FOLDER)).canonicalFilePath();
    if (!build.isEmpty() && (program == build || program.startsWith(build + QLatin1Char('/'))))
        return build + QLatin1Char('/') + name;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(VELTO_HELPERS_FROM_PROGRAM) + QLatin1Char('/') + name);
}

QString ScenePreparation::stampFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/VELTO/scene-prepared");
}

namespace {

struct GlNames {
    QString renderer, version;
};

// The names of the GL the scenes are drawn with, from a context made as Qt Quick makes its own.
std::optional<GlNames> glNames() {
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    if (!context.create()) return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) return std::nullopt;
    QOpenGLFunctions* gl = context.functions();
    const auto text = [gl](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(gl->glGetString(name));
        return s ? QString::fromUtf8(s) : QString();
    };
    GlNames names{text(GL_RENDERER), text(GL_VERSION)};
    context.doneCurrent();
    return names;
}

QString helperIdentity() {
    const QFileInfo self(QCoreApplication::applicationFilePath());
    return self.canonicalFilePath() + u' ' + QString::number(self.size()) + u' ' +
           QString::number(self.lastModified().toMSecsSinceEpoch());
}

// What the helper prepared the scenes with. When any of it changes (another build of the helper, another Qt,
// another GL driver or version) the driver's cache holds none of what the scenes need now.
QString stampFor(const GlNames& gl) {
    return QStringList{helperIdentity(), QString::fromLatin1(qVersion()), gl.renderer, gl.version}.join(
               u'\n') +
           u'\n';
}

} // namespace

int ScenePreparation::prepare(const QString& modulesFolder) {
    const std::optional<GlNames> gl = glNames();
    if (!gl) {
        qWarning("velto-prepare-scene: no GL context");
        return 1;
    }
    const QString stamp = stampFor(*gl);
    QFile kept(stampFile());
    if (kept.open(QIODevice::ReadOnly) && QString::fromUtf8(kept.readAll()) == stamp) return 0;
    kept.close();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImportPath(modulesFolder);
    QQmlComponent component(&engine);
    component.setData("import Velto.PocketPlayer\nIvraScene {}\n", QUrl());
    if (component.isError()) {
        qWarning() << "velto-prepare-scene:" << component.errors();
        return 1;
    }
    // Never shown: each frame is drawn off-screen, into a texture of its own (QQuickWindow::grabWindow).
    QQuickWindow window;
    window.resize(240, 400);
    window.create();
    for (IvraModel model : Ivra::allModels()) {
        std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem*>(component.create()));
        auto* stage = scene ? scene->property("stage").value<IvraStage*>() : nullptr;
        if (!stage) {
            qWarning("velto-prepare-scene: the scene could not be made");
            return 1;
        }
        scene->setProperty("model", Ivra::rawValue(model));
        scene->setProperty("finish", QVariant::fromValue(Ivra::signature(model)));
        scene->setSize(window.size());
        scene->setParentItem(window.contentItem());
        // As a page draws it: first with a dark display, until the player's screen is rendered; then with
        // the screen glowing in it (another shader of the display).
        (void)window.grabWindow();
        QImage screen(IvraScreen::pixelSize(model), QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::black);
        stage->setScreen(screen);
        (void)window.grabWindow();
        scene->setParentItem(nullptr);
    }

    QDir().mkpath(QFileInfo(stampFile()).path());
    QSaveFile out(stampFile());
    if (!out.open(QIODevice::WriteOnly) || out.write(stamp.toUtf8()) < 0 || !out.commit()) return 1;
    return 0;
}
