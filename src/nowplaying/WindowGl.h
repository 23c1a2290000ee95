#pragma once

#include <functional>

class QOpenGLFunctions;
class QQuickWindow;

// Runs `use` with the OpenGL functions of the context `window` draws with, on the thread that draws it, as
// commands of our own among the scene graph's: those it recorded so far are carried out first, and it takes
// nothing for granted of the OpenGL state after. Returns what `use` returns; false, without calling it,
// where the window draws without OpenGL.
bool withWindowGl(QQuickWindow* window, const std::function<bool(QOpenGLFunctions&)>& use);
