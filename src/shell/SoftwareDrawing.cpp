#include "SoftwareDrawing.h"

#include "core/HandOff.h"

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

} // namespace SoftwareDrawing
