#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QVector3D>

// The wall's washed picture made ready, on the CPU, to be drawn as a plain opaque picture: laid on the page's
// ground and darkened by the shade that carries the song block, as the wall's shaders do it (`onGround` and
// `shadeAt` in WallLook.glsl). In software GL a shader pass over the whole page runs on Mesa's general path
// at every frame; a plain picture drifted by the scene graph takes its fast path for pictures instead. The
// shade lies still on the page while the picture drifts under it, so a picture baked at one scale of the
// drift holds the shade where it was then: it is baked again once the shade would be seen to have moved.
namespace WallBake {

// The shade along the line from `from` to `to` (page points): `alphas.x()` black at its start, `.y()` half
// way, `.z()` at its end and beyond, linear between; even across the line.
struct Shade {
    QPointF from;
    QPointF to;
    QVector3D alphas;
    // How fast its darkness changes, at most, per point moved along the page.
    double steepest() const;
};

// Where and how the picture lies on the page: `size` points large from the page's top left corner at drift
// 1, scaled by `drift` about `origin` (a point p of the picture shows at origin + drift · (p − origin)).
struct Placing {
    QSizeF size;
    QPointF origin;
    double drift = 1;
};

// The picture given as premultiplied RGBA, 8 bits a channel, `texels` large, top row first, laid on `ground`
// and shaded as it lies at `placing`: an opaque picture of `texels`.
QImage bake(const uchar* rgba, QSize texels, const QColor& ground, const Shade& shade,
            const Placing& placing);
// The same for the texels of `region` only, written into `out` (an opaque picture of `texels`, as `bake`
// made it): where a part of the picture changed, the rest need not be baked again. False when `out` is not
// such a picture.
bool bakeInto(QImage& out, QRect region, const uchar* rgba, QSize texels, const QColor& ground,
              const Shade& shade, const Placing& placing);

// The texels of a picture `size` points large held in `texels` whose centres lie inside `place` (points):
// those a drawing of `place` alone changes.
QRect texelsOf(const QRectF& place, const QSizeF& size, QSize texels);

// How far (points) the shade may seem to have moved over a picture baked at the drift `baked` and shown at
// `placing` before it is baked again: its darkness then differs by less than `shadeLevels` levels of 255
// anywhere. Two: the shade is a smooth ramp over hundreds of points, and a step of two levels across it is
// not seen where one level is; each level of leeway more halves how often a drifting picture is baked again
// for it, a bake of the whole page on the CPU.
constexpr double shadeLevels = 2;
double shadeLeeway(const Shade& shade);
// Whether a picture baked at the drift `baked` still shows the shade where it lies at `placing`.
bool stillShaded(double baked, const Shade& shade, const Placing& placing);
// The drift to bake the shade at, for a picture shown at `placing` while the drift grows (`direction` > 0) or
// shrinks (< 0): nearly as far ahead along its way as the shade may seem to have moved, so the picture stays
// good over about twice as much of the drift's way as one baked where the drift stands. Where it stands when
// the direction is not known (0).
double driftToBake(int direction, const Shade& shade, const Placing& placing);

} // namespace WallBake
