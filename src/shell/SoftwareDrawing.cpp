#include "SoftwareDrawing.h"

#include "core/HandOff.h"

#include <QDir>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <memory>

namespace SoftwareDrawing {

bool isSoftwareRenderer(QByteArrayView glRenderer) {
    // Mesa's llvmpipe and softpipe, and the older swrast, name themselves so.
    const QByteArray name = glRenderer.toByteArray().toLower();
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.contains(software)) return true;
    return false;
}

namespace {
// Asked on the thread that draws the window, with its context current.
bool drawsInSoftware(QQuickWindow* window) {
    const QSGRendererInterface* renderer = window->rendererInterface();
    if (!renderer) return false;
    if (renderer->graphicsApi() == QSGRendererInterface::Software) return true;
    if (renderer->graphicsApi() != QSGRendererInterface::OpenGL) return false;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) return false;
    const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    return name && isSoftwareRenderer(name);
}
} // namespace

void whenKnown(QQuickWindow* window, QObject* receiver, std::function<void(bool)> found) {
    if (!window) return;
    static constexpr const char* known = "velto.softwareDrawing";
    const QVariant answer = window->property(known);
    if (answer.isValid()) {
        found(answer.toBool());
        return;
    }
    // Asked once the scene graph is up, or at the next frame of a window whose scene graph is up already,
    // on the thread that draws; the answer is kept on the window, so its other items need not ask.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto ask = [window, receiver = QPointer<QObject>(receiver), found = std::move(found), connection] {
        QObject::disconnect(*connection);
        const bool software = drawsInSoftware(window);
        QMetaObject::invokeMethod(window, handOff([window, receiver, found, software] {
                                      window->setProperty(known, software);
                                      if (receiver) found(software);
                                  }),
                                  Qt::QueuedConnection);
    };
    if (window->isSceneGraphInitialized()) {
        *connection =
            QObject::connect(window, &QQuickWindow::beforeRendering, window, ask, Qt::DirectConnection);
        window->update();
    } else {
        *connection =
            QObject::connect(window, &QQuickWindow::sceneGraphInitialized, window, ask, Qt::DirectConnection);
    }
}

namespace {
// Mesa's reading of a Boolean variable.
bool mesaOn(const std::optional<QByteArray>& value) {
    if (!value) return false;
    const QByteArray v = value->trimmed().toLower();
    return v == "1" || v == "true" || v == "y" || v == "yes";
}

constexpr const char* rasterThreads = "LP_NUM_THREADS";
constexpr const char* fewerRasterThreads = "2";
constexpr const char* noDepth = "QSG_NO_DEPTH_BUFFER";
constexpr const char* noStencil = "QSG_NO_STENCIL_BUFFER";
} // namespace

bool surelySoftware(const std::function<std::optional<QByteArray>(const char*)>& variable, bool gpuDevice) {
    if (mesaOn(variable("LIBGL_ALWAYS_SOFTWARE"))) return true;
    if (const std::optional<QByteArray> driver = variable("GALLIUM_DRIVER"))
        if (isSoftwareRenderer(*driver)) return true;
    return !gpuDevice;
}

QList<std::pair<QByteArray, QByteArray>>
startEnvironment(const std::function<std::optional<QByteArray>(const char*)>& variable, bool gpuDevice) {
    QList<std::pair<QByteArray, QByteArray>> set;
    if (!variable(rasterThreads))
        set.append(std::pair<QByteArray, QByteArray>(rasterThreads, fewerRasterThreads));
    if (surelySoftware(variable, gpuDevice))
        for (const char* buffer : {noDepth, noStencil})
            if (!variable(buffer)) set.append(std::pair<QByteArray, QByteArray>(buffer, "1"));
    return set;
}

bool hasGpuDevice() {
    // Mesa's hardware drivers open a node of /dev/dri; NVIDIA's own driver, /dev/nvidia0 and its kin.
    if (!QDir(QStringLiteral("/dev/dri"))
             .entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)
             .isEmpty())
        return true;
    return !QDir(QStringLiteral("/dev"))
                .entryList({QStringLiteral("nvidia*")}, QDir::System | QDir::Files)
                .isEmpty();
}

void prepareStart() {
    const auto variable = [](const char* name) -> std::optional<QByteArray> {
        if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
        return qgetenv(name);
    };
    for (const auto& [name, value] : startEnvironment(variable, hasGpuDevice()))
        qputenv(name.constData(), value);
}

} // namespace SoftwareDrawing
