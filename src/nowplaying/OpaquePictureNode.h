#pragma once

#include <QRectF>
#include <QSGGeometryNode>
#include <memory>

class QSGTexture;

// An opaque picture drawn over what lies under it without blending. Where the window has no depth buffer
// (software GL, see SoftwareDrawing), the scene graph draws every node blended, an opaque picture too: Mesa's
// software rasteriser then reads back each pixel under it to blend with, and keeps the clear of the tiles it
// covers. Drawn unblended, a picture that covers a whole tile replaces what the tile held.
class OpaquePictureNode : public QSGGeometryNode {
public:
    OpaquePictureNode();
    ~OpaquePictureNode() override;

    // Takes `texture` (opaque, filtered as it says) and draws it from now on.
    void setTexture(QSGTexture* texture);
    QSGTexture* texture() const;
    // Draws the texels `source` of the texture (in texels) over `rect` (in the item's points).
    void place(const QRectF& rect, const QRectF& source);

private:
    QSGGeometry m_geometry;
    std::unique_ptr<QSGTexture> m_texture;
};
