#pragma once

#include <functional>

class QOpenGLFunctions;
class QQuickWindow;

// Runs `use` with the OpenGL functions of the context `window` draws with, on the thread that draws it, as
// commands of our own among the scene graph's: those it recorded so far are carried out first, and it takes
// nothing for granted of the OpenGL state after. Returns what `use` returns; false, without calling it,
// where the window draws without OpenGL.
bool withWindowGl(QQuickWindow* window, const std::function<bool(QOpenGLFunctions&)>& use);

class QSGTexture;
class QSGTextureProvider;
class QSize;

// Reads `texture` (`texels` large) back into `out` as RGBA bytes, rows top first as the scene graph draws a
// layer. On the thread that draws `window`, while it records a frame (a node's preprocess). False where the
// texture is not OpenGL's or cannot be read.
bool readTexture(QQuickWindow* window, QSGTexture& texture, QSize texels, unsigned char* out);

// The texture `provider` holds, drawn now if it is a layer that changed; `redrawn` says whether it was.
QSGTexture* drawnLayer(QSGTextureProvider* provider, bool* redrawn);
