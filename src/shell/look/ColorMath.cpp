/*
 * Implements the colour helpers. Hue, saturation and brightness come from Qt's HSV on the sRGB
 * colour. Hues are wrapped into 0..1, and saturation and brightness are capped, before a colour is
 * built. Blending mixes per sRGB channel. Luminance linearises each channel and weights it, and
 * contrast is the ratio of two luminances.
 */
#include "ColorMath.h"

#include <algorithm>
#include <cmath>

namespace ColorMath {

QColor rgb(quint32 value) {
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

Hsb hsb(const QColor& color) {
    const QColor c = color.isValid() ? color.toRgb() : color;
    float h = 0, s = 0, v = 0, a = 0;
    c.getHsvF(&h, &s, &v, &a);
    // Qt reports hue -1 for a colour with no hue, such as a grey, and that becomes 0.
    return {h < 0 ? 0.0 : double(h), double(s), double(v)};
}

double wrapHue(double h) {
    if (!std::isfinite(h)) return 0;
    // Subtracting the floor wraps any hue: -0.25 gives 0.75, and 1.3 gives 0.3. A tiny negative
    // hue can round up to exactly 1, which the next line turns into 0.
    const double w = h - std::floor(h);
    return w >= 1 ? 0 : w;
}

QColor fromHsb(double h, double s, double b) {
    auto unit = [](double x) { return std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0; };
    return QColor::fromHsvF(float(wrapHue(h)), float(unit(s)), float(unit(b))).toRgb();
}

QColor mixed(const QColor& color, const QColor& other, double fraction) {
    const QColor a = color.isValid() ? color.toRgb() : QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    if (!other.isValid() || !std::isfinite(fraction)) return a;
    const QColor b = other.toRgb();
    const float f = float(std::clamp(fraction, 0.0, 1.0));
    auto mix = [f](float x, float y) { return x + (y - x) * f; };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

double luminance(const QColor& color) {
    const QColor c = color.isValid() ? color.toRgb() : QColor(Qt::black);
    // Below 0.04045 a channel is linear; above it the sRGB curve is undone.
    auto linear = [](double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // Adding 0.05 to both keeps the ratio finite. White on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace ColorMath
