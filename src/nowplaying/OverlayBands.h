#pragma once

#include <QRect>
#include <vector>

class QImage;

// The parts of a layer's picture worth drawing over the page (FlatOverlay).
namespace OverlayBands {

// Rows apart by less than this are drawn as one band: Mesa's software rasteriser works the window in tiles
// of 64 × 64 pixels, and two bands within a tile's height cost about what one does.
constexpr int mergedGap = 64;

// The bands of `picture` (ARGB32_Premultiplied) that hold anything: runs of rows with a texel that is not
// clear, those closer than `mergedGap` rows joined, each as wide as the texels it holds. Top to bottom.
std::vector<QRect> of(const QImage& picture);

} // namespace OverlayBands
