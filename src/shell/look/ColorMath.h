#pragma once

#include <QColor>

// Colour arithmetic of the look. Derived colours are worked out in hue, saturation and brightness of sRGB,
// hues taken modulo 1; the results are plain sRGB colours so that equal colours compare equal whatever
// they were built from.
namespace ColorMath {

struct Hsb {
    double h = 0; // 0..1; a grey reads as hue 0
    double s = 0;
    double b = 0;
};

// An 0xRRGGBB value as an opaque sRGB colour; the top byte is ignored.
QColor rgb(quint32 value);
Hsb hsb(const QColor& color);
// Hue wrapped into 0..1, saturation and brightness capped to 0..1; opaque sRGB colours.
QColor fromHsb(double h, double s, double b);
double wrapHue(double h);

// The receiving colour blended toward `other` by `fraction` (0 keeps it, 1 gives `other`) per sRGB
// component, alpha included. An unusable receiving colour stands as plain grey; an unusable `other` leaves
// the (converted) receiving colour.
QColor mixed(const QColor& color, const QColor& other, double fraction);

// The relative luminance of an sRGB colour (alpha ignored): 0 for black, 1 for white, each channel
// linearised and weighted as the usual contrast measure of text legibility does.
double luminance(const QColor& color);
// The contrast ratio of two colours, lighter to darker: from 1 (equal) to 21 (black and white).
double contrast(const QColor& a, const QColor& b);

} // namespace ColorMath
