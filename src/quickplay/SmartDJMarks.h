#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QQuickAsyncImageProvider>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <algorithm>

class ArtworkCache;

// The two emblems of the Smart DJ tiles, drawn in a square of side s: the Smart DJ mark (a ring open on the
// right with a play triangle in it and three waves leaving the opening) and the artist mark (a ring round a
// head and shoulders). Strokes have butt ends and mitre joins.
namespace DJMarks {
double ringWidth(double side);
double waveWidth(double side);
// Stroked parts, and filled parts, of each mark.
QPainterPath smartDJRing(double side);
QPainterPath smartDJWaves(double side);
QPainterPath smartDJFill(double side);
QPainterPath artistRing(double side);
QPainterPath artistFill(double side);
} // namespace DJMarks

class DJMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind MEMBER m_kind NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
public:
    enum Kind { SmartDJ, Artist };
    Q_ENUM(Kind)
    explicit DJMark(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    Kind m_kind = SmartDJ;
    QColor m_color = Qt::white;
};

// Serves the resting Smart DJ pictures ("image://smartdjwash/<RRGGBB>/<artwork id>"): the picture the
// artwork cache gives for the address, washed with the tint off the GUI thread.
class WashImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr auto name = "smartdjwash";
    explicit WashImageProvider(ArtworkCache& cache) : m_cache(cache) {}
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    ArtworkCache& m_cache;
};

// What the tiles' QML asks for the washed picture.
class SmartDJLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The washed picture of an artist: their own picture when they have one, else the cover at `address`
    // (a song or picture file); empty for neither. Installs the provider in the engine the first time.
    Q_INVOKABLE QString washSource(const QString& artist, const QString& address, const QColor& tint,
                                   int revision = 0);
    Q_INVOKABLE static double nameSize(double scale) { return std::min(scale, 1.5) * 28; }

    // The contrast the name needs over its tile (it is large text).
    static constexpr double nameContrast = 3;
    // A name that needs it shrinks to as little as this share of its size before it is shortened.
    static constexpr double nameFloor = 0.6;
    // The ink of a name that white does not stand out on.
    static constexpr QRgb darkInk = 0x161616;
    // The colour of the name on a tile washed in `tint`, the tile and its name faded to `fade` (1 in front,
    // the back half's opacity behind) over a page of colour `page`. In front, white: the ground is the
    // washed picture, whose lightness is the picture's. Faded, the page's colour dominates the ground:
    // white where it stands out from the faded wash by `nameContrast`, else the dark ink when that stands
    // out more, as it does on any wash faded over a light page.
    Q_INVOKABLE static QColor nameColor(const QColor& tint, const QColor& page, double fade);
    // The pixel size the name is set in to fit `available` points: `font`'s own when it fits, else smaller
    // down to `nameFloor` of it, under which the name is elided instead of being cut by the tile's edge.
    Q_INVOKABLE static double nameFit(const QString& name, const QFont& font, double available);
};
