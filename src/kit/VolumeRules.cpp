/*
 * Turns wheel, drag, slider and key input into volumes held in 0…1, and derives the speaker glyph
 * and screen-reader text.
 */
#include "VolumeRules.h"

#include "playback/VolumeAndFades.h"

#include <algorithm>
#include <cmath>

double VolumeRules::clamped(double volume) {
    // What a control shows and reads out is a number even when what it was handed is not.
    if (std::isnan(volume)) return 0;
    return VolumeAndFades::clamped(volume);
}

double VolumeRules::stepped(double volume, int direction) {
    return clamped(VolumeAndFades::stepped(volume, direction));
}

double VolumeRules::afterWheel(double volume, QPointF pixelDelta, QPointF angleDelta, bool inverted) {
    const bool precise = pixelDelta.y() != 0;
    // A trackpad's 10 px moves the volume by 0.04; a wheel's 240 angle units, two notches, move it
    // by 0.06.
    double dy = precise ? pixelDelta.y() : angleDelta.y() / 120.0;
    if (inverted) dy = -dy;
    return clamped(volume + dy * (precise ? preciseStep : notchStep));
}

double VolumeRules::sliderVolume(double x, double width) {
    // Width is floored at 1 so a collapsed slider never divides by zero.
    return clamped(x / std::max(width, 1.0));
}

double VolumeRules::readoutVolume(double dragFrom, double dx) {
    return clamped(dragFrom + dx / readoutTravel);
}

double VolumeRules::waveOpacity(double volume, int wave) {
    // Written as a negated test so a NaN volume also draws no waves.
    if (!(volume > 0)) return 0;
    // Wave 1 lights above 0, wave 2 above 1/3 and wave 3 above 2/3: at 0.5 waves 1 and 2 are lit
    // and wave 3 is faint.
    return volume > double(wave - 1) / speakerWaves ? 1 : unlitWave;
}

QString VolumeRules::speakerHint(double volume) {
    return volume <= 0 ? QStringLiteral("Unmute") : QStringLiteral("Mute");
}

CrossStrokes VolumeRules::cross(double drawn) {
    const double d = 2 * drawn;
    // drawn 0.25 gives strokes 0.5 and 0; drawn 0.75 gives 1 and 0.5.
    return {std::clamp(d, 0.0, 1.0), std::clamp(d - 1, 0.0, 1.0)};
}

int VolumeRules::accessiblePercent(double volume) {
    // The small epsilon keeps 0.29, whose product is 28.999…, from reading 28.
    return int(std::floor(clamped(volume) * 100 + 1e-9));
}

QString VolumeRules::readoutAccessibleValue(double volume) {
    return volume <= 0 ? QStringLiteral("Muted") : QString::number(accessiblePercent(volume));
}

bool VolumeRules::readoutDragging(double dx, double dy) {
    return std::hypot(dx, dy) >= readoutDragStart;
}

int VolumeRules::keyDirection(int key, int modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
    if (key == Qt::Key_Right || key == Qt::Key_Up) return 1;
    if (key == Qt::Key_Left || key == Qt::Key_Down) return -1;
    return 0;
}
