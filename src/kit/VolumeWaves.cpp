/*
 * Draws up to three sound-wave arcs, each as opaque as VolumeRules::waveOpacity gives for the
 * volume. Both setters emit changed, which the constructor routes to update(), so paint() redraws
 * with the stored volume and colour through paintWaves.
 */
#include "VolumeWaves.h"

#include "VolumeRules.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>

VolumeWaves::VolumeWaves(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Without this connection a new volume or colour would be stored but not shown until something
    // else asked for a repaint.
    connect(this, &VolumeWaves::changed, this, [this] { update(); });
}

void VolumeWaves::setVolume(double v) {
    if (v == m_volume) return;
    m_volume = v;
    emit changed();
}

void VolumeWaves::setColor(const QColor& c) {
    if (c == m_color) return;
    m_color = c;
    emit changed();
}

void VolumeWaves::paint(QPainter* painter) {
    paintWaves(*painter, m_volume, m_color);
}

void VolumeWaves::paintWaves(QPainter& painter, double volume, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setBrush(Qt::NoBrush);
    for (int wave = 1; wave <= 3; ++wave) {
        const double opacity = VolumeRules::waveOpacity(volume, wave);
        // A wave the volume does not reach is left out rather than drawn fully transparent.
        if (opacity <= 0) continue;
        const double r = firstRadius + radiusStep * (wave - 1);
        // From 45° above the axis to 45° below it, through the point straight ahead of the cone.
        QPainterPath arc;
        // M_SQRT1_2 is both cos 45° and sin 45°, so for the first wave (r = 3.2) the path starts
        // near (7.26, 4.74). That is the arc's upper end, since y grows downward.
        arc.moveTo(centreX + r * M_SQRT1_2, centreY - r * M_SQRT1_2);
        arc.arcTo(QRectF(centreX - r, centreY - r, 2 * r, 2 * r), 45, -90);
        painter.setOpacity(opacity);
        painter.setPen(pen);
        painter.drawPath(arc);
    }
    // Restoring undoes each wave's opacity and pen, so the caller's painter comes back unchanged.
    painter.restore();
}
