#include "FlatOverlay.h"

#include "OverlayBands.h"
#include "PlainPictureNode.h"
#include "WindowGl.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGTexture>
#include <QSGTextureProvider>
#include <vector>

namespace {

// Holds the pictures laid over the page and reads them anew, before the frame is drawn, when the layer was
// redrawn.
class FlatOverlayNode : public QSGNode {
public:
    FlatOverlayNode(QQuickWindow* window, std::atomic<int>* reads) : m_window(window), m_reads(reads) {
        setFlag(UsePreprocess);
    }

    // What the item holds at the last sync.
    QPointer<QSGTextureProvider> provider;
    QRectF page;
    // Read anew at the next frame whatever the layer says: another reader may have drawn it meanwhile.
    bool unsure = true;

    void preprocess() override {
        bool redrawn = false;
        QSGTexture* texture = drawnLayer(provider, &redrawn);
        if (!texture) return;
        const QSize texels = texture->textureSize();
        if (!redrawn && !unsure && texels == m_read.size()) {
            // Moved only when the page did: a picture placed again is sent to Mesa again.
            if (page != m_placedOn) place(texels);
            return;
        }
        if (texels.isEmpty()) return;
        // Kept from one reading to the next: a fresh buffer of the page's size costs its pages' first touch.
        if (m_read.size() != texels) m_read = QImage(texels, QImage::Format_RGBA8888_Premultiplied);
        if (!readTexture(m_window, *texture, texels, m_read.bits())) return;
        // The texels as the pictures take them (ARGB32 holds blue, green, red and alpha bytes in memory).
        const QImage picture = m_read.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        unsure = false;
        ++*m_reads;
        lay(picture, OverlayBands::of(picture));
        place(texels);
    }

private:
    // One picture for each part that holds anything (OverlayBands); nothing is drawn where the layer is
    // clear.
    void lay(const QImage& picture, const std::vector<QRect>& parts) {
        while (m_pictures.size() > parts.size()) {
            delete m_pictures.back();
            m_pictures.pop_back();
        }
        while (m_pictures.size() < parts.size()) {
            m_pictures.push_back(new PlainPictureNode(true));
            appendChildNode(m_pictures.back());
        }
        m_parts = parts;
        for (size_t i = 0; i < parts.size(); ++i) {
            const QImage part = picture.copy(parts[i]);
            m_pictures[i]->write(m_window, part, part.rect());
        }
    }

    // Each part texel for pixel over its place on the page.
    void place(QSize texels) {
        if (page.isEmpty() || texels.isEmpty()) return;
        m_placedOn = page;
        const double perX = page.width() / texels.width();
        const double perY = page.height() / texels.height();
        for (size_t i = 0; i < m_parts.size(); ++i) {
            const QRect& b = m_parts[i];
            m_pictures[i]->place(
                QRectF(page.x() + b.x() * perX, page.y() + b.y() * perY, b.width() * perX, b.height() * perY),
                QRectF(QPointF(0, 0), QSizeF(b.size())));
        }
    }

    QQuickWindow* m_window;
    std::atomic<int>* m_reads;
    QImage m_read;
    std::vector<QRect> m_parts;
    std::vector<PlainPictureNode*> m_pictures;
    QRectF m_placedOn;
};

} // namespace

FlatOverlay::FlatOverlay(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void FlatOverlay::setSource(QQuickItem* layer) {
    if (m_layer == layer) return;
    m_layer = layer;
    m_unsure = true;
    emit sourceChanged();
    update();
}

void FlatOverlay::itemChange(ItemChange change, const ItemChangeData& data) {
    // Shown again, the layer is read anew whatever it says: it may have been drawn meanwhile for another
    // reader.
    if (change == ItemVisibleHasChanged) {
        m_unsure = data.boolValue;
        update();
    }
    QQuickItem::itemChange(change, data);
}

QSGNode* FlatOverlay::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<FlatOverlayNode*>(old);
    QSGTextureProvider* provider =
        m_layer && m_layer->isTextureProvider() ? m_layer->textureProvider() : nullptr;
    // Hidden, the overlay lets its pictures go: the items are drawn themselves meanwhile.
    if (!provider || !isVisible() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) node = new FlatOverlayNode(window(), &m_reads);
    node->provider = provider;
    node->page = boundingRect();
    if (m_unsure) node->unsure = true;
    m_unsure = false;
    return node;
}
