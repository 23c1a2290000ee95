/*
 * Builds the Smart DJ mark and the artist mark as QPainterPaths sized from one side length, and
 * DJMark strokes and fills them in its own colour. It also serves tinted artwork to QML.
 * SmartDJLook::washSource turns an artist's artwork source into an image URL for
 * WashImageProvider, and registers that provider with the engine on first use. The provider splits
 * the URL back into a tint and an artwork id, loads the cover through ArtworkCache and washes it
 * on the cache's pool.
 */
#include "SmartDJMarks.h"

#include "SmartDJWashes.h"
#include "shell/artwork/ArtworkCache.h"
#include "shell/artwork/ArtworkImageProvider.h"
#include "shell/artwork/CoverPicture.h"
#include "shell/artwork/FutureImageResponse.h"

#include <QPainter>
#include <QQmlEngine>
#include <algorithm>

namespace DJMarks {

// 6.8% of the side, never thinner than 1.5: a side of 40 gives 2.72, while a side of 20 would give
// 1.36 and is raised to 1.5.
double ringWidth(double side) {
    return std::max(0.068 * side, 1.5);
}

// 7.5% of the side with a floor of 1.4; a side of 16 gives 1.2, which is raised to 1.4.
double waveWidth(double side) {
    return std::max(0.075 * side, 1.4);
}

namespace {

QRectF inset(double side, double line) {
    return QRectF(line / 2, line / 2, side - line, side - line);
}

} // namespace

QPainterPath smartDJRing(double side) {
    // From 0.183 to 0.817 of a circle that starts at its rightmost point and runs clockwise on screen:
    // Qt's angles run counter-clockwise, so both go negative.
    const QRectF box = inset(side, ringWidth(side));
    QPainterPath path;
    // arcMoveTo sets the current point at the arc's start, so arcTo adds no straight line leading
    // into it.
    path.arcMoveTo(box, -0.183 * 360);
    // Start -65.88° and sweep -228.24° end at +65.88°, which leaves the ring's gap centred on its
    // rightmost point.
    path.arcTo(box, -0.183 * 360, -(0.817 - 0.183) * 360);
    return path;
}

QPainterPath smartDJWaves(double side) {
    QPainterPath path;
    const QPointF centre(side / 2, side / 2);
    for (double radius : {0.35 * side, 0.46 * side, 0.57 * side}) {
        const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        // A quarter turned back by 45°: from 45° above the rightmost point to 45° below it.
        path.arcMoveTo(box, 45);
        path.arcTo(box, 45, -90);
    }
    return path;
}

QPainterPath smartDJFill(double side) {
    QPainterPath path;
    // A triangle pointing right: two corners on a vertical line at 0.4187 of the side, placed
    // symmetrically about the middle, with the tip at mid-height.
    path.moveTo(0.4187 * side, 0.315 * side);
    path.lineTo(0.6627 * side, 0.5 * side);
    path.lineTo(0.4187 * side, 0.685 * side);
    path.closeSubpath();
    return path;
}

QPainterPath artistRing(double side) {
    QPainterPath path;
    path.addEllipse(inset(side, ringWidth(side)));
    return path;
}

QPainterPath artistFill(double side) {
    QPainterPath path;
    const double d = 0.17 * side;
    // The circle spans 0.305 to 0.475 of the side down, and the shape below starts at 0.5, so the
    // two subpaths never overlap and the fill rule makes no difference.
    path.addEllipse(QRectF(0.5 * side - d / 2, 0.39 * side - d / 2, d, d));
    path.moveTo(0.32 * side, 0.69 * side);
    path.cubicTo(0.32 * side, 0.57 * side, 0.4 * side, 0.5 * side, 0.5 * side, 0.5 * side);
    path.cubicTo(0.6 * side, 0.5 * side, 0.68 * side, 0.57 * side, 0.68 * side, 0.69 * side);
    path.closeSubpath();
    return path;
}

} // namespace DJMarks

DJMark::DJMark(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Any change to the mark's properties schedules a repaint.
    connect(this, &DJMark::changed, this, [this] { update(); });
}

void DJMark::paint(QPainter* painter) {
    // The side comes from the width alone; a zero or negative width draws nothing.
    const double s = width();
    if (s <= 0) return;
    painter->setRenderHint(QPainter::Antialiasing);
    auto stroke = [&](const QPainterPath& path, double line) {
        // Flat caps end the open ring and the waves exactly at their arc ends, instead of
        // extending them by half the line.
        QPen pen(m_color, line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter->strokePath(path, pen);
    };
    if (m_kind == SmartDJ) {
        stroke(DJMarks::smartDJRing(s), DJMarks::ringWidth(s));
        stroke(DJMarks::smartDJWaves(s), DJMarks::waveWidth(s));
        painter->fillPath(DJMarks::smartDJFill(s), m_color);
    } else {
        stroke(DJMarks::artistRing(s), DJMarks::ringWidth(s));
        painter->fillPath(DJMarks::artistFill(s), m_color);
    }
}

QQuickImageResponse* WashImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
    // An artist without a picture is an everyday case, answered as a cover is, with nothing to draw: the
    // tile shows the tint alone.
    // "<RRGGBB>/<the artwork provider's id>"
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    // The text before the slash is the tint's hex; with no slash, indexOf gives -1, left(-1) takes
    // the whole id, and the request below stays empty.
    const QColor tint(QLatin1Char('#') + id.left(slash));
    const auto request = slash > 0 ? ArtworkId::parse(id.mid(slash + 1)) : std::nullopt;
    // Only cover ids are washed; an invalid tint, an unparsable id or any other kind gets a ready
    // empty image.
    if (!tint.isValid() || !request || request->kind != ArtworkId::Kind::cover)
        return new FutureImageResponse(QtFuture::makeReadyFuture(QImage()));
    const QSize size = requestedSize;
    return new FutureImageResponse(
        m_cache.image(request->urls.first(), size).then(&m_cache.pool(), [size, tint](const QImage& p) {
            return SmartDJWash::wash(CoverPicture::scaledToCover(p, size), tint);
        }));
}

QString SmartDJLook::washSource(const QString& artist, const QString& address, const QColor& tint, int) {
    QQmlEngine* engine = qmlEngine(this);
    ArtworkCache* cache = engine ? ArtworkCache::create(engine, nullptr) : nullptr;
    ArtworkSources* sources = engine ? ArtworkSources::create(engine, nullptr) : nullptr;
    if (!cache || !sources) return {};
    // The provider is registered once per engine, on the first call, and wraps that engine's
    // cache.
    if (!engine->imageProvider(QLatin1String(WashImageProvider::name)))
        engine->addImageProvider(QLatin1String(WashImageProvider::name), new WashImageProvider(*cache));
    // The artwork source names the provider first: "image://artwork/<id>" or "image://artworkheld/<id>".
    QString source = sources->artistSource(artist);
    // The artist's own picture comes first; the album address is the fallback.
    if (source.isEmpty() && !address.isEmpty()) source = sources->source(address);
    if (source.isEmpty()) return {};
    const qsizetype at = source.indexOf(QLatin1Char('/'), QStringLiteral("image://").size());
    if (at < 0) return {};
    // tint.name() gives "#rrggbb"; dropping the hash and upper-casing yields the prefix that
    // requestImageResponse reads back as the tint.
    return QStringLiteral("image://%1/%2/%3")
        .arg(QLatin1String(WashImageProvider::name), tint.name().mid(1).toUpper(), source.mid(at + 1));
}
