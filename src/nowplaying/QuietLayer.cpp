#include "QuietLayer.h"

#include <QQuickWindow>
#include <QSGTexture>
#include <QSGTextureProvider>

void QuietLayer::setLayer(QQuickItem* layer) {
    if (m_layer == layer) return;
    disconnect(m_windowChanged);
    m_layer = layer;
    m_quieted = nullptr;
    if (layer) m_windowChanged = connect(layer, &QQuickItem::windowChanged, this, &QuietLayer::follow);
    follow(layer ? layer->window() : nullptr);
    emit layerChanged();
}

void QuietLayer::follow(QQuickWindow* window) {
    if (window == m_window) return;
    disconnect(m_synced);
    m_window = window;
    if (window)
        m_synced = connect(window, &QQuickWindow::afterSynchronizing, this, &QuietLayer::quiet,
                           Qt::DirectConnection);
}

void QuietLayer::quiet() {
    // The GUI thread waits while the scene graph's thread runs this: the item and its texture hold still.
    if (!m_layer || !m_layer->isTextureProvider()) return;
    QSGTextureProvider* provider = m_layer->textureProvider();
    QSGTexture* texture = provider ? provider->texture() : nullptr;
    if (!texture || texture == m_quieted) return;
    // The layer's texture asks its item for a frame through this connection, made with the texture.
    QObject::disconnect(texture, SIGNAL(updateRequested()), m_layer, SLOT(update()));
    m_quieted = texture;
}
