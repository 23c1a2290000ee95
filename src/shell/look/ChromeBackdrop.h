#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The window backdrop's radial gradient, centred at `centre` of the item's unit square, with the plum wash
// multiplied over it by `wash` (0 none, 1 all of it): the plain backdrop multiplied by the wash at opacity
// `wash`, which is what a washed copy at that opacity over a plain one shows.
//
// Where the window is drawn with GL it is drawn as a grid of coloured points, the colour between them blended
// by the scene graph, not as a picture: the gradients change by a few levels over hundreds of points, so a
// grid a few dozen points apart shows them as a painting does, and filling the window with a colour blended
// between corners is the cheapest fill there is. Where the window is drawn in software every frame fills all
// of it again (the light band moves 20 times a second while music plays), and a window-sized picture scaled
// up cost the drawing several times what the blended grid does. Fading the wash recolours the points.
class ChromeBackdrop : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(double wash READ wash WRITE setWash NOTIFY changed)
    Q_PROPERTY(QPointF centre READ centre WRITE setCentre NOTIFY changed)
public:
    explicit ChromeBackdrop(QQuickItem* parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    double wash() const { return m_wash; }
    void setWash(double wash);
    QPointF centre() const { return m_centre; }
    void setCentre(QPointF centre);

    // The colour of the backdrop at `point` of an item of `size`.
    static QColor colorAt(QPointF point, QSizeF size, bool dark, double wash, QPointF centre);
    Q_INVOKABLE QColor colorAt(QPointF point) const {
        return colorAt(point, size(), m_dark, m_wash, m_centre);
    }

    // The grid the backdrop is drawn as: its points, each with the backdrop's colour there, and the
    // triangles between them (three indices each), covering the item. The gradients' centre is one of the
    // points, so the tip of their cone is drawn exactly; lines lie `step` points apart near the centre and
    // further apart away from it, at most `widestStep`.
    struct Point {
        QPointF at;
        QColor color;
    };
    struct Grid {
        std::vector<Point> points;
        std::vector<int> triangles;
    };
    static constexpr double step = 40;
    static constexpr double widestStep = 160;
    static Grid grid(QSizeF size, bool dark, double wash, QPointF centre);

    // The same gradients painted with QPainter into any painter: the look the grid reproduces, for tests
    // and pictures.
    static void paint(QPainter& painter, const QSizeF& size, bool dark, double wash, QPointF centre);

signals:
    void changed();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    bool m_dark = false;
    double m_wash = 0;
    QPointF m_centre{0.5, 0.42};
};
