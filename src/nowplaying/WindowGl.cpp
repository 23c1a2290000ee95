#include "WindowGl.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

bool withWindowGl(QQuickWindow* window, const std::function<bool(QOpenGLFunctions&)>& use) {
    if (!window) return false;
    window->beginExternalCommands();
    auto* context = static_cast<QOpenGLContext*>(
        window->rendererInterface()->getResource(window, QSGRendererInterface::OpenGLContextResource));
    const bool done = context && use(*context->functions());
    window->endExternalCommands();
    return done;
}
