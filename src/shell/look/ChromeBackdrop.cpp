#include "ChromeBackdrop.h"

#include "Theme.h"

#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>
#include <algorithm>
#include <array>
#include <cmath>

ChromeBackdrop::ChromeBackdrop(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void ChromeBackdrop::setDark(bool dark) {
    if (dark == m_dark) return;
    m_dark = dark;
    emit changed();
    update();
}

void ChromeBackdrop::setWash(double wash) {
    wash = std::clamp(wash, 0.0, 1.0);
    if (wash == m_wash) return;
    m_wash = wash;
    emit changed();
    update();
}

void ChromeBackdrop::setCentre(QPointF centre) {
    if (centre == m_centre) return;
    m_centre = centre;
    emit changed();
    update();
}

void ChromeBackdrop::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) update();
}

namespace {
// A colour `t` of the way between `a` and `b`, channel by channel, in 0…1.
std::array<double, 3> mix(QColor a, QColor b, double t) {
    return {a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
            a.blueF() + (b.blueF() - a.blueF()) * t};
}
} // namespace

QColor ChromeBackdrop::colorAt(QPointF point, QSizeF size, bool dark, double wash, QPointF centre) {
    const QPointF c(centre.x() * size.width(), centre.y() * size.height());
    const double d = std::hypot(point.x() - c.x(), point.y() - c.y());
    // Three evenly spaced stops out to the radius, the last colour beyond it.
    const double t = std::min(d / Theme::chromeRadius, 1.0) * 2;
    const int stop = std::min(int(t), 1);
    std::array<double, 3> rgb = mix(Theme::chromeGradient[stop].resolve(dark),
                                    Theme::chromeGradient[stop + 1].resolve(dark), t - stop);
    wash = std::clamp(wash, 0.0, 1.0);
    if (wash > 0) {
        // Multiplied over at opacity `wash`: the colour times (1 - wash + wash × plum).
        const std::array<double, 3> plum =
            mix(Theme::plumCentreColor.resolve(dark), Theme::plumEdgeColor.resolve(dark),
                std::min(d / Theme::plumRadius, 1.0));
        for (size_t i = 0; i < 3; ++i)
            rgb[i] *= 1 - wash + wash * plum[i];
    }
    return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]));
}

namespace {
// Lines across `length`, one of them through `centre` when it lies inside, the first at 0 and the last at
// `length`. Near the centre, where the gradients' cone bends most, they lie `step` apart; away from it a
// straight line between two points follows the cone closely over more, so each gap is half the distance
// from the centre, up to `widest`. Where the window is drawn in software every triangle costs the drawing
// of every frame: this is a third of the triangles of an even grid of `step`.
std::vector<double> lines(double length, double centre, double step, double widest) {
    std::vector<double> at{0};
    if (length <= 0) return at;
    const double through = std::clamp(centre, 0.0, length);
    const auto gap = [&](double from) { return std::clamp(std::abs(from - centre) / 2, step, widest); };
    std::vector<double> before;
    for (double x = through; x > 0;) {
        x = std::max(0.0, x - gap(x));
        if (x > 0) before.push_back(x);
    }
    at.insert(at.end(), before.rbegin(), before.rend());
    if (through > 0) at.push_back(through);
    for (double x = through; x < length;) {
        x = std::min(length, x + gap(x));
        at.push_back(x);
    }
    return at;
}
} // namespace

ChromeBackdrop::Grid ChromeBackdrop::grid(QSizeF size, bool dark, double wash, QPointF centre) {
    Grid grid;
    const std::vector<double> xs = lines(size.width(), centre.x() * size.width(), step, widestStep);
    const std::vector<double> ys = lines(size.height(), centre.y() * size.height(), step, widestStep);
    const int columns = int(xs.size());
    grid.points.reserve(xs.size() * ys.size());
    for (double y : ys)
        for (double x : xs)
            grid.points.push_back({QPointF(x, y), colorAt(QPointF(x, y), size, dark, wash, centre)});
    for (int row = 0; row + 1 < int(ys.size()); ++row) {
        for (int column = 0; column + 1 < columns; ++column) {
            const int a = row * columns + column, b = a + 1, c = a + columns, d = c + 1;
            grid.triangles.insert(grid.triangles.end(), {a, b, c, b, d, c});
        }
    }
    return grid;
}

namespace {
// The scene graph's own software renderer (windows on a platform without GL) draws no geometry of an
// item's own: there the backdrop is a picture, painted at a quarter of its size and scaled up (its
// gradients have no detail finer than tens of points).
QSGNode* pictureNode(QQuickWindow* window, QSGNode* old, QSizeF size, bool dark, double wash,
                     QPointF centre) {
    auto* node = dynamic_cast<QSGImageNode*>(old);
    if (!node) {
        delete old;
        node = window->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    constexpr double shrink = 4;
    const QSize pixels(std::max(1, int(std::ceil(size.width() / shrink))),
                       std::max(1, int(std::ceil(size.height() / shrink))));
    QImage image(pixels, QImage::Format_RGB32);
    {
        QPainter p(&image);
        p.scale(pixels.width() / size.width(), pixels.height() / size.height());
        ChromeBackdrop::paint(p, size, dark, wash, centre);
    }
    node->setTexture(window->createTextureFromImage(image));
    node->setRect(QRectF(QPointF(0, 0), size));
    return node;
}
} // namespace

QSGNode* ChromeBackdrop::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    if (size().isEmpty()) {
        delete old;
        return nullptr;
    }
    const QSGRendererInterface* renderer = window()->rendererInterface();
    if (renderer && renderer->graphicsApi() == QSGRendererInterface::Software)
        return pictureNode(window(), old, size(), m_dark, m_wash, m_centre);
    const Grid g = grid(size(), m_dark, m_wash, m_centre);
    auto* node = dynamic_cast<QSGGeometryNode*>(old);
    if (!node) {
        delete old;
        node = new QSGGeometryNode;
        auto* material = new QSGVertexColorMaterial;
        // Every point is opaque: drawn with what lies under it hidden, not blended over it.
        material->setFlag(QSGMaterial::Blending, false);
        node->setMaterial(material);
        node->setFlag(QSGNode::OwnsMaterial);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setGeometry(new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                          QSGGeometry::UnsignedIntType));
        node->geometry()->setDrawingMode(QSGGeometry::DrawTriangles);
    }
    QSGGeometry* geometry = node->geometry();
    geometry->allocate(int(g.points.size()), int(g.triangles.size()));
    QSGGeometry::ColoredPoint2D* points = geometry->vertexDataAsColoredPoint2D();
    for (size_t i = 0; i < g.points.size(); ++i) {
        const Point& p = g.points[i];
        points[i].set(float(p.at.x()), float(p.at.y()), uchar(p.color.red()), uchar(p.color.green()),
                      uchar(p.color.blue()), 255);
    }
    quint32* indices = geometry->indexDataAsUInt();
    for (size_t i = 0; i < g.triangles.size(); ++i)
        indices[i] = quint32(g.triangles[i]);
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

void ChromeBackdrop::paint(QPainter& p, const QSizeF& size, bool dark, double wash, QPointF centre) {
    const QRectF rect(QPointF(0, 0), size);
    const QPointF c(centre.x() * size.width(), centre.y() * size.height());
    QRadialGradient base(c, Theme::chromeRadius);
    for (int i = 0; i < 3; ++i)
        base.setColorAt(i / 2.0, Theme::chromeGradient[i].resolve(dark));
    p.fillRect(rect, base);
    if (wash <= 0) return;
    QRadialGradient plum(c, Theme::plumRadius);
    plum.setColorAt(0, Theme::plumCentreColor.resolve(dark));
    plum.setColorAt(1, Theme::plumEdgeColor.resolve(dark));
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.setOpacity(wash);
    p.fillRect(rect, plum);
    p.restore();
}
