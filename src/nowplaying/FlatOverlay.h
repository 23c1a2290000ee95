#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <atomic>

// What lies over the Now Playing wall (the song block, the dark band, the light band, the controls), for a
// window drawn in software GL while none of it moves. Drawn as items, it costs Mesa's software rasteriser its
// general path in every frame the wall's drift or a turning tile draws, for the wall under it too: Mesa takes
// its fast path for a screen tile only where everything drawn there is a plain picture. Here `layer` (a
// hidden ShaderEffectSource of those items) is read back whenever it is redrawn, and its picture is laid over
// the wall as plain premultiplied pictures, one for each part of it that holds anything, blended on the
// fast path. Input, focus and what assistive technology reads stay with the items themselves.
class FlatOverlay : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
    // How many times the layer was read back.
    Q_PROPERTY(int reads READ reads)
public:
    explicit FlatOverlay(QQuickItem* parent = nullptr);

    QQuickItem* source() const { return m_layer; }
    void setSource(QQuickItem* layer);
    int reads() const { return m_reads.load(); }

signals:
    void sourceChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    QPointer<QQuickItem> m_layer;
    bool m_unsure = false;
    // Counted where the layer is read, on the thread that draws.
    std::atomic<int> m_reads = 0;
};
