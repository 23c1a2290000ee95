#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// A live layer (a ShaderEffectSource) asks its window for a frame whenever what it holds changes, also when
// the change reaches the scene during the sync of a frame that draws the layer anew anyway: a tile of the
// wall gets its new picture in that sync, the layer is drawn again in the same frame's render, and the frame
// it asked for draws the whole window once more with nothing changed (drawn in software: a window's worth of
// CPU after each redraw of the wall). Quieted, the layer asks for no frame of its own: every change in what
// it holds comes from an item of its source, which asks for its frame itself, and the layer is drawn anew in
// that frame.
class QuietLayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The ShaderEffectSource to quiet.
    Q_PROPERTY(QQuickItem* layer READ layer WRITE setLayer NOTIFY layerChanged)
public:
    explicit QuietLayer(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* layer() const { return m_layer; }
    void setLayer(QQuickItem* layer);

signals:
    void layerChanged();

private:
    void follow(QQuickWindow* window);
    // On the scene graph's thread, after a sync: the layer's texture is made then, or made anew.
    void quiet();

    QPointer<QQuickItem> m_layer;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowChanged, m_synced;
    // The texture last quieted; a new one (the scene graph made again) is quieted in its turn.
    QPointer<QObject> m_quieted;
};
