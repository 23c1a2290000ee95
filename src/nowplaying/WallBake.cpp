#include "WallBake.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace WallBake {

namespace {
// The shade's place along its line (0 at its start, 1 at its end) for a page point, as an affine function.
struct Along {
    double x = 0, y = 0, c = 0;
    explicit Along(const Shade& shade) {
        const QPointF line = shade.to - shade.from;
        const double length2 = std::max(QPointF::dotProduct(line, line), 1e-6);
        x = line.x() / length2;
        y = line.y() / length2;
        c = -QPointF::dotProduct(shade.from, line) / length2;
    }
    double at(double px, double py) const { return x * px + y * py + c; }
};
} // namespace

double Shade::steepest() const {
    const QPointF line = to - from;
    const double length = std::hypot(line.x(), line.y());
    if (length <= 0) return 0;
    const double step = std::max(std::abs(alphas.y() - alphas.x()), std::abs(alphas.z() - alphas.y()));
    // Each half of the line takes one step of darkness.
    return step * 2 / length;
}

QImage bake(const uchar* rgba, QSize texels, const QColor& ground, const Shade& shade,
            const Placing& placing) {
    if (!rgba || texels.isEmpty() || placing.size.isEmpty()) return {};
    QImage out(texels, QImage::Format_RGB32);
    if (!bakeInto(out, QRect(QPoint(0, 0), texels), rgba, texels, ground, shade, placing)) return {};
    return out;
}

bool bakeInto(QImage& out, QRect region, const uchar* rgba, QSize texels, const QColor& ground,
              const Shade& shade, const Placing& placing) {
    if (!rgba || texels.isEmpty() || placing.size.isEmpty() || out.size() != texels ||
        out.format() != QImage::Format_RGB32)
        return false;
    region &= QRect(QPoint(0, 0), texels);
    if (region.isEmpty()) return true;
    const Along along(shade);
    // Points of the picture per texel, and where a texel's centre lies on the page: affine along a row.
    const double perX = placing.size.width() / texels.width();
    const double perY = placing.size.height() / texels.height();
    const double s = placing.drift;
    const QPointF o = placing.origin;
    // The ground that shows through a texel of each coverage, per channel, in 256ths of a level.
    std::array<std::array<quint32, 256>, 3> under{};
    const double groundLevels[3] = {ground.redF() * 255, ground.greenF() * 255, ground.blueF() * 255};
    for (int c = 0; c < 3; ++c)
        for (int a = 0; a < 256; ++a)
            under[c][a] = quint32(std::lround(groundLevels[c] * (255 - a) / 255 * 256));
    const float x = shade.alphas.x(), y = shade.alphas.y(), z = shade.alphas.z();
    std::vector<quint32> light(size_t(region.width()));
    for (int j = region.top(); j <= region.bottom(); ++j) {
        const uchar* in = rgba + (qsizetype(j) * texels.width() + region.left()) * 4;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(j)) + region.left();
        const double pageY = o.y() + s * ((j + 0.5) * perY - o.y());
        const double pageX0 = o.x() + s * ((region.left() + 0.5) * perX - o.x());
        // Twice the place along the shade's line, which runs over its two halves.
        const float start = float(2 * along.at(pageX0, pageY));
        const float step = float(2 * along.x * s * perX);
        // The light of each texel of the row first, without a branch (so the compiler may take several at
        // once), in 32768ths.
        for (int i = 0; i < region.width(); ++i) {
            const float t = start + step * float(i);
            const float dark =
                x + (y - x) * std::clamp(t, 0.0f, 1.0f) + (z - y) * std::clamp(t - 1, 0.0f, 1.0f);
            light[i] = quint32((1 - dark) * 32768 + 0.5f);
        }
        for (int i = 0; i < region.width(); ++i, in += 4) {
            // A channel in 256ths of a level (premultiplied: where the picture is partly covered, the ground
            // shows through the rest), times the light, stays within 32 bits.
            const auto channel = [&](int c) {
                const quint32 v = ((quint32(in[c]) << 8) + under[c][in[3]]) * light[i] + (1u << 22);
                return std::min(int(v >> 23), 255);
            };
            line[i] = qRgb(channel(0), channel(1), channel(2));
        }
    }
    return true;
}

QRect texelsOf(const QRectF& place, const QSizeF& size, QSize texels) {
    if (size.isEmpty() || texels.isEmpty() || place.isEmpty()) return {};
    const double perX = texels.width() / size.width();
    const double perY = texels.height() / size.height();
    // Texel i's centre lies at (i + 0.5) / per points: inside from the first i with it at or past the left
    // edge, to the last with it short of the right edge.
    const auto first = [](double edge, double per) { return int(std::ceil(edge * per - 0.5)); };
    const QRect within(QPoint(first(place.left(), perX), first(place.top(), perY)),
                       QPoint(first(place.right(), perX) - 1, first(place.bottom(), perY) - 1));
    return within & QRect(QPoint(0, 0), texels);
}

double shadeLeeway(const Shade& shade) {
    const double steepest = shade.steepest();
    if (steepest <= 0) return std::numeric_limits<double>::infinity();
    return shadeLevels / 255 / steepest;
}

namespace {
// How far the picture's point farthest from the origin lies from it: it moves most with the drift.
double reachOf(const Placing& placing) {
    double reach = 0;
    for (const QPointF corner :
         {QPointF(0, 0), QPointF(placing.size.width(), 0), QPointF(0, placing.size.height()),
          QPointF(placing.size.width(), placing.size.height())}) {
        const QPointF d = corner - placing.origin;
        reach = std::max(reach, std::hypot(d.x(), d.y()));
    }
    return reach;
}
} // namespace

bool stillShaded(double baked, const Shade& shade, const Placing& placing) {
    return std::abs(placing.drift - baked) * reachOf(placing) <= shadeLeeway(shade);
}

double driftToBake(int direction, const Shade& shade, const Placing& placing) {
    const double reach = reachOf(placing);
    const double leeway = shadeLeeway(shade);
    if (direction == 0 || reach <= 0 || !std::isfinite(leeway)) return placing.drift;
    // A little short of the whole leeway, so the picture is good where it is baked whatever the rounding.
    const double ahead = 0.9 * leeway / reach;
    return placing.drift + (direction > 0 ? ahead : -ahead);
}

} // namespace WallBake
