#pragma once

#include <QByteArrayView>
#include <QObject>
#include <functional>

class QQuickWindow;

// Whether a window's frames are drawn by the CPU: Mesa's software rasterisers (virtual machines, remote
// desktops, machines without a GPU driver) or Qt's own software scene graph. Qt Quick then draws the
// whole window for every frame, all of it on the CPU, so what animates for as long as music plays (the
// light band) asks for fewer frames there.
namespace SoftwareDrawing {

// Whether the renderer a GL driver names (GL_RENDERER) rasterises in software.
bool isSoftwareRenderer(QByteArrayView glRenderer);

// Calls `found` on `receiver`'s thread once `window`'s scene graph is up, with whether it draws in
// software; at once when it is up already. Nothing is called after `receiver` goes.
void whenKnown(QQuickWindow* window, QObject* receiver, std::function<void(bool)> found);

} // namespace SoftwareDrawing
