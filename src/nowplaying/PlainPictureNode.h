#pragma once

#include <QRect>
#include <QRectF>
#include <QSGGeometryNode>
#include <QSize>
#include <memory>

class QImage;
class QQuickWindow;
class QSGTexture;

// A picture drawn as Mesa's software rasteriser draws a plain picture on its fast path: a texture of blue,
// green, red and alpha bytes, sampled and nothing else (the scene graph's own texture material also reads
// its opacity, which sends Mesa down its general path).
//
// Opaque, it is drawn without blending. Where the window has no depth buffer (software GL, see
// SoftwareDrawing), the scene graph draws every node blended, an opaque picture too: Mesa's software
// rasteriser then reads back each pixel under it to blend with, and keeps the clear of the tiles it covers.
// Drawn unblended, a picture that covers a whole tile replaces what the tile held.
//
// An overlay is premultiplied and laid over what lies under it texel for pixel (nearest texels), blended as
// the scene graph blends.
class PlainPictureNode : public QSGGeometryNode {
public:
    explicit PlainPictureNode(bool overlay = false);
    ~PlainPictureNode() override;

    // Writes the texels `changed` of `image` (RGB32; ARGB32_Premultiplied for an overlay) into the node's
    // picture, all of it when the picture is new or another size. On the render thread, before the frame's
    // drawing is recorded (preprocess); in OpenGL only. False when there is no OpenGL context to write with.
    //
    // The picture is one texture kept from frame to frame: where a part of it changed, only that part is
    // copied in. A texture made anew for each change costs the whole picture's copy, and Mesa clears a fresh
    // texture's storage before it is filled, page by page.
    bool write(QQuickWindow* window, const QImage& image, const QRect& changed);
    // Draws the texels `source` of the texture (in texels) over `rect` (in the item's points).
    void place(const QRectF& rect, const QRectF& source);

private:
    QSGGeometry m_geometry;
    // The OpenGL texture and the scene graph's handle on it.
    unsigned m_id = 0;
    QSize m_size;
    bool m_overlay = false;
    std::unique_ptr<QSGTexture> m_texture;
};
