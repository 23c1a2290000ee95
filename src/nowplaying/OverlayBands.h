#pragma once

#include <QRect>
#include <vector>

class QImage;

// The parts of a layer's picture worth drawing over the page (FlatOverlay).
namespace OverlayBands {

// Mesa's software rasteriser works the window in tiles of this many pixels a side, and each drawn texel
// costs it alike, clear or not: a tile that holds nothing is best not drawn at all.
constexpr int tile = 64;

// What of `picture` (ARGB32_Premultiplied) holds anything, as rectangles to draw: the picture is cut into
// strips of `tile` rows, each strip into runs of `tile`-wide columns with a texel that is not clear, each run
// cut down to the texels it holds; the runs of neighbouring strips over the same columns are one rectangle.
// Ordered by top, then left.
std::vector<QRect> of(const QImage& picture);

} // namespace OverlayBands
