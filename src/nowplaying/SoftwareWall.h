#pragma once

#include "WallBake.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QSizeF>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <vector>

class WallPatch;

// The wall as the page shows it (WallPicture's look: the washed picture drifted about `origin`, on the
// ground, under the shade), for a window drawn in software GL. WallPicture draws it with a shader pass over
// the whole page in every frame, which Mesa's software rasteriser runs on its general path. Here the washed
// picture is read back from its layer whenever the layer is redrawn (a tile came to rest, the tint moved),
// laid on the ground and shaded on the CPU once (WallBake), and drawn as a plain opaque picture that the
// scene graph drifts: a picture Mesa draws on its fast path. The item must not be clipped by an item above it
// (a clip turns the fast path off), and the window needs no depth or stencil buffer (SoftwareDrawing sees to
// that). The picture drawn covers only the page: its size is the item's.
class SoftwareWall : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The washed picture: an item that provides its texture, a layer drawn anew when the picture changes.
    Q_PROPERTY(QQuickItem* washed READ washed WRITE setWashed NOTIFY placingChanged)
    // The picture's size in points, from the page's top left corner at drift 1.
    Q_PROPERTY(QSizeF pictureSize READ pictureSize WRITE setPictureSize NOTIFY placingChanged)
    Q_PROPERTY(QPointF origin READ origin WRITE setOrigin NOTIFY placingChanged)
    Q_PROPERTY(double drift READ drift WRITE setDrift NOTIFY placingChanged)
    Q_PROPERTY(QColor ground READ ground WRITE setGround NOTIFY placingChanged)
    Q_PROPERTY(QPointF shadeFrom READ shadeFrom WRITE setShadeFrom NOTIFY placingChanged)
    Q_PROPERTY(QPointF shadeTo READ shadeTo WRITE setShadeTo NOTIFY placingChanged)
    Q_PROPERTY(QVector3D shadeAlphas READ shadeAlphas WRITE setShadeAlphas NOTIFY placingChanged)
    // How many times the picture was read back and baked.
    Q_PROPERTY(int bakes READ bakes)
public:
    explicit SoftwareWall(QQuickItem* parent = nullptr);

    QQuickItem* washed() const { return m_washed; }
    void setWashed(QQuickItem* washed);
    QSizeF pictureSize() const { return m_placing.size; }
    void setPictureSize(const QSizeF& size);
    QPointF origin() const { return m_placing.origin; }
    void setOrigin(const QPointF& origin);
    double drift() const { return m_placing.drift; }
    void setDrift(double drift);
    QColor ground() const { return m_ground; }
    void setGround(const QColor& ground);
    QPointF shadeFrom() const { return m_shade.from; }
    void setShadeFrom(const QPointF& from);
    QPointF shadeTo() const { return m_shade.to; }
    void setShadeTo(const QPointF& to);
    QVector3D shadeAlphas() const { return m_shade.alphas; }
    void setShadeAlphas(const QVector3D& alphas);
    int bakes() const { return m_bakes.load(); }

    // The patches written into the picture while they name this wall (WallPatch).
    void add(WallPatch* patch);
    void remove(WallPatch* patch);

signals:
    void placingChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void changed();

    QPointer<QQuickItem> m_washed;
    std::vector<QPointer<WallPatch>> m_patches;
    WallBake::Placing m_placing;
    WallBake::Shade m_shade;
    QColor m_ground = QColor(10, 10, 10);
    bool m_unsure = false;
    // Counted where the picture is baked, on the thread that draws.
    std::atomic<int> m_bakes = 0;
};

// A part of the washed picture drawn anew on its own while the washed layer still holds what lay there
// before: a tile of the wall held at rest after its turn (HeldTiles). While it names a wall that is shown,
// that wall writes `layer`'s texels into its picture at `texels`, once and again whenever the layer is
// redrawn, instead of the tile being drawn over the picture at every frame; the layer is drawn only when the
// wall reads it. Once the patch leaves the wall, the wall reads the washed layer anew, which by then holds
// the tile itself.
class WallPatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SoftwareWall* wall READ wall WRITE setWall NOTIFY wallChanged)
    // An item that provides the patch's texture: `texels`' size, rows top first as a layer is read back.
    Q_PROPERTY(QQuickItem* layer READ layer WRITE setLayer NOTIFY placeChanged)
    // The tile's place in the wall's points.
    Q_PROPERTY(QRectF place READ place WRITE setPlace NOTIFY placeChanged)
    // The size of the washed layer's texture, in pixels.
    Q_PROPERTY(QSizeF pictureTexels READ pictureTexels WRITE setPictureTexels NOTIFY placeChanged)
    // The texels of the washed layer the tile changes: those whose centres lie inside its place; and how many
    // across and down, the size of the patch's layer.
    Q_PROPERTY(QRectF texels READ texelsF NOTIFY placeChanged)
    Q_PROPERTY(QSize texelCount READ texelCount NOTIFY placeChanged)
    // Whether the wall writes the patch now: it names a wall, and that wall is shown.
    Q_PROPERTY(bool written READ written NOTIFY writtenChanged)
public:
    explicit WallPatch(QObject* parent = nullptr);
    ~WallPatch() override;

    SoftwareWall* wall() const { return m_wall; }
    void setWall(SoftwareWall* wall);
    QQuickItem* layer() const { return m_layer; }
    void setLayer(QQuickItem* layer);
    QRectF place() const { return m_place; }
    void setPlace(const QRectF& place);
    QSizeF pictureTexels() const { return m_pictureTexels; }
    void setPictureTexels(const QSizeF& texels);
    QRect texels() const { return m_texels; }
    QRectF texelsF() const { return m_texels; }
    QSize texelCount() const { return m_texels.size(); }
    bool written() const { return m_written; }
    // Tells this patch from every other the program made, also from one made later at the same address.
    quint64 serial() const { return m_serial; }

signals:
    void wallChanged();
    void placeChanged();
    void writtenChanged();

private:
    // Works out the texels and whether the wall writes them, and tells the wall when either changed.
    void refresh();

    QPointer<SoftwareWall> m_wall;
    QPointer<QQuickItem> m_layer;
    QRectF m_place;
    QSizeF m_pictureTexels;
    QRect m_texels;
    bool m_written = false;
    const quint64 m_serial;
    QMetaObject::Connection m_shown, m_placed;
};
