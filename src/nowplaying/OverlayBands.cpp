/*
 * Finds the parts of a premultiplied picture that hold any texel that isn't clear, and returns
 * them as rectangles. Each strip of `tile` rows is scanned column by column, and neighbouring held
 * columns in a strip join into runs. A run goes on down through the following strips while it
 * spans exactly the same columns. Runs still open are carried in `open` from one strip to the next
 * and written out when they end.
 */
#include "OverlayBands.h"

#include <QImage>
#include <algorithm>

namespace OverlayBands {

std::vector<QRect> of(const QImage& picture) {
    std::vector<QRect> parts;
    // Any other format, or a null picture, gives no rectangles.
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied) return parts;
    const int width = picture.width();
    // This is rounded up: a width of 130 gives three columns, the last only 2 texels wide.
    const int columns = (width + tile - 1) / tile;
    // A run of the strip above, still open: its columns and what it holds so far.
    struct Run {
        int first, last;
        QRect held;
    };
    std::vector<Run> open;
    std::vector<QRect> held(static_cast<size_t>(columns));
    for (int top = 0; top < picture.height(); top += tile) {
        std::fill(held.begin(), held.end(), QRect());
        const int bottom = std::min(top + tile, picture.height());
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int c = 0; c < columns; ++c) {
                const int from = c * tile, to = std::min(from + tile, width);
                int first = from;
                while (first < to && qAlpha(row[first]) == 0)
                    ++first;
                if (first == to) continue;
                int last = to - 1;
                // This stops at `first` at the latest, which holds a texel that isn't clear.
                while (qAlpha(row[last]) == 0)
                    --last;
                // Across rows, the column's rectangle grows to the leftmost and rightmost held
                // texels seen so far.
                held[size_t(c)] |= QRect(QPoint(first, y), QPoint(last, y));
            }
        }
        std::vector<Run> runs;
        for (int c = 0; c < columns; ++c) {
            if (held[size_t(c)].isNull()) continue;
            // Adjacent columns join; an empty column between them splits the run.
            if (!runs.empty() && runs.back().last == c - 1) {
                runs.back().last = c;
                runs.back().held |= held[size_t(c)];
            } else {
                runs.push_back({c, c, held[size_t(c)]});
            }
        }
        // A run over the same columns as one of the strip above goes on with it; the others above end.
        for (Run& run : runs) {
            auto above = std::find_if(open.begin(), open.end(), [&](const Run& r) {
                return r.first == run.first && r.last == run.last;
            });
            // A run over columns 0 to 1 goes on from a run over 0 to 1 above; one over 0 to 2
            // starts anew, and the run above it ends.
            if (above == open.end()) continue;
            run.held |= above->held;
            open.erase(above);
        }
        for (const Run& ended : open)
            parts.push_back(ended.held);
        open = std::move(runs);
    }
    // Runs still open after the last strip end with the picture.
    for (const Run& ended : open)
        parts.push_back(ended.held);
    std::sort(parts.begin(), parts.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return parts;
}

} // namespace OverlayBands
