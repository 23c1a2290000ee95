#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

// The speaker's three sound waves: arcs of 90° around the cone's mouth, each lit as far as the volume
// reaches (VolumeRules::waveOpacity). Painted smooth by the item itself rather than as shapes in a
// multisampled layer: under a software renderer that layer made a render pass of its own, and its pipelines
// held several megabytes for the whole run for a picture of 18 × 14 pixels.
class VolumeWaves : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
public:
    // The cone's mouth, the first wave's radius and the step between waves, in item pixels.
    static constexpr double centreX = 5, centreY = 7, firstRadius = 3.2, radiusStep = 2.6, lineWidth = 1.4;

    explicit VolumeWaves(QQuickItem* parent = nullptr);

    double volume() const { return m_volume; }
    void setVolume(double v);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);

    void paint(QPainter* painter) override;
    // Draws the waves for `volume` with their top-left corner at the painter's origin; the item and the
    // tests use it.
    static void paintWaves(QPainter& painter, double volume, const QColor& color);

signals:
    void changed();

private:
    double m_volume = 0;
    QColor m_color = Qt::white;
};
