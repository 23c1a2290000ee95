/*
 * Gives code on the scene graph's render thread direct use of the window's OpenGL context.
 * withWindowGl fetches the context from the renderer interface and runs a callback between
 * beginExternalCommands and endExternalCommands. readTexture builds on it to read a texture back
 * through a framebuffer of its own, and drawnLayer brings a layer's texture up to date before it
 * is used or read.
 */
#include "WindowGl.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGDynamicTexture>
#include <QSGRendererInterface>
#include <QSGTextureProvider>

bool withWindowGl(QQuickWindow* window, const std::function<bool(QOpenGLFunctions&)>& use) {
    if (!window) return false;
    // Every path after this must reach endExternalCommands, so the callback's result is kept in
    // `done` rather than returned early, and a missing context skips `use` but still ends the
    // commands.
    window->beginExternalCommands();
    auto* context = static_cast<QOpenGLContext*>(
        window->rendererInterface()->getResource(window, QSGRendererInterface::OpenGLContextResource));
    const bool done = context && use(*context->functions());
    window->endExternalCommands();
    return done;
}

bool readTexture(QQuickWindow* window, QSGTexture& texture, QSize texels, unsigned char* out) {
    const auto* gl = texture.nativeInterface<QNativeInterface::QSGOpenGLTexture>();
    if (!gl || texels.isEmpty()) return false;
    // Read straight from the texture: the scene graph's commands recorded so far are carried out first, so
    // a layer holds what this frame drew into it.
    return withWindowGl(window, [&](QOpenGLFunctions& f) {
        GLint before = 0;
        // The framebuffer bound before is saved here and bound again at the end, so the scene
        // graph goes on drawing into its own target.
        f.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
        GLuint reading = 0;
        f.glGenFramebuffers(1, &reading);
        f.glBindFramebuffer(GL_FRAMEBUFFER, reading);
        f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl->nativeTexture(), 0);
        const bool complete = f.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            // RGBA rows of 4 × width bytes need no padding at alignment 4, so `out` must hold
            // width × height × 4 bytes.
            f.glPixelStorei(GL_PACK_ALIGNMENT, 4);
            f.glReadPixels(0, 0, texels.width(), texels.height(), GL_RGBA, GL_UNSIGNED_BYTE, out);
        }
        f.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(before));
        f.glDeleteFramebuffers(1, &reading);
        return complete;
    });
}

QSGTexture* drawnLayer(QSGTextureProvider* provider, bool* redrawn) {
    *redrawn = false;
    if (!provider) return nullptr;
    // updateTexture draws the layer only if it changed and returns whether it did; any other
    // texture is returned as it is, with `redrawn` false.
    if (auto* layer = qobject_cast<QSGDynamicTexture*>(provider->texture()))
        *redrawn = layer->updateTexture();
    return provider->texture();
}
