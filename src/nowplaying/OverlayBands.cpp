#include "OverlayBands.h"

#include <QImage>
#include <algorithm>

namespace OverlayBands {

std::vector<QRect> of(const QImage& picture) {
    std::vector<QRect> bands;
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied) return bands;
    const int width = picture.width();
    // The band being gathered: its rows, its columns, and the last row that held anything.
    int top = -1, last = -1, left = width, right = -1;
    const auto close = [&] {
        if (top >= 0) bands.emplace_back(QPoint(left, top), QPoint(right, last));
        top = -1;
        left = width;
        right = -1;
    };
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int first = 0;
        while (first < width && qAlpha(row[first]) == 0)
            ++first;
        if (first == width) continue;
        int end = width - 1;
        while (qAlpha(row[end]) == 0)
            --end;
        if (top >= 0 && y - last > mergedGap) close();
        if (top < 0) top = y;
        last = y;
        left = std::min(left, first);
        right = std::max(right, end);
    }
    close();
    return bands;
}

} // namespace OverlayBands
