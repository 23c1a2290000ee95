/*
 * Computes, without state, what the kit's small controls draw and how they react: colours for
 * round and pill buttons, hit sizes, hint and value texts, arrow-key steps in section lists, text
 * widths for settings rows and the title line's split. CapsuleMask keeps only a width and a height
 * and answers hit tests with the same capsule geometry.
 */
#include "Controls.h"

#include "shell/look/ColorMath.h"
#include "shell/look/Theme.h"

#include <QFont>
#include <QFontDatabase>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

// For example, a 30-pixel circle takes clicks in 36 × 44, and a 50-pixel one in 50 × 44.
QSizeF Controls::circleHitSize(double size) {
    return {size <= smallHitWidth ? smallHitWidth : size, hitHeight};
}

double Controls::ringWidth(double size) {
    return size > 30 ? 2 : 1.5;
}

QColor Controls::ringOn(const QColor& wanted, const QColor& under, const QColor& otherwise) {
    return ColorMath::contrast(wanted, under) >= ringContrast ? wanted : otherwise;
}

CircleLook Controls::circleLook(bool filled, bool hovered, const QVariant& isOn, const QColor& primary,
                                const QColor& inverse, const QColor& on) {
    // An undefined `isOn` (a plain action button) counts as off and uses `primary`.
    const QColor base = isOn.isValid() && isOn.toBool() ? on : primary;
    CircleLook look;
    // An outline at rest has no disc; hovered, it fills with `primary` under an `inverse` icon.
    // Filled and hovered, the icon, disc and ring are all darkened by 0.12, and the amount is
    // reported in `brightness` too.
    if (!filled && !hovered) {
        look = {base, Qt::transparent, base, 0};
    } else if (!filled) {
        look = {inverse, primary, primary, 0};
    } else if (!hovered) {
        look = {inverse, primary, base, 0};
    } else {
        look = {brightened(inverse, filledHoverBrightness), brightened(primary, filledHoverBrightness),
                brightened(primary, filledHoverBrightness), filledHoverBrightness};
    }
    return look;
}

QColor Controls::iconColor(bool hovered, const QVariant& isOn, const QColor& primary, const QColor& on) {
    if (isOn.isValid() && isOn.toBool()) return on;
    if (hovered) return primary;
    // Off and not hovered, the icon keeps its colour at 80 % of its alpha: an opaque primary
    // becomes 0.8 alpha.
    QColor dim = primary;
    dim.setAlphaF(primary.alphaF() * 0.8f);
    return dim;
}

PillLook Controls::pillLook(bool filled, bool hovered, const QColor& color, const QColor& inverse,
                            bool enabled) {
    PillLook look;
    // A disabled pill ignores the pointer, so it keeps its resting colours.
    hovered = hovered && enabled;
    look.opacity = enabled ? 1 : disabledOpacity;
    // Filled or hovered, text and fill swap: the text takes `inverse` on a fill of `color`. An
    // outline's border takes the colour at 85 % of its alpha.
    const bool solid = filled || hovered;
    look.text = solid ? inverse : color;
    look.fill = solid ? color : QColor(Qt::transparent);
    if (filled) {
        look.border = Qt::transparent;
    } else {
        look.border = color;
        look.border.setAlphaF(color.alphaF() * pillBorderOpacity);
    }
    if (filled && hovered) {
        look.brightness = pillHoverBrightness;
        look.text = brightened(look.text, pillHoverBrightness);
        look.fill = brightened(look.fill, pillHoverBrightness);
    }
    return look;
}

QString Controls::hintText(const QString& label, const QVariant& isOn) {
    // "Shuffle" with true gives "Shuffle on"; an undefined or null state gives the label alone.
    if (!isOn.isValid() || isOn.isNull()) return label;
    return label + (isOn.toBool() ? QStringLiteral(" on") : QStringLiteral(" off"));
}

QString Controls::accessibleValue(const QVariant& isOn) {
    if (!isOn.isValid() || isOn.isNull()) return {};
    return isOn.toBool() ? QStringLiteral("On") : QStringLiteral("Off");
}

QColor Controls::brightened(const QColor& color, double amount) {
    // Invalid or fully transparent colours come back unchanged. Otherwise each channel is clamped
    // to 0–1 and alpha is kept: a red of 0.05 darkened by 0.12 becomes 0.
    if (!color.isValid() || color.alpha() == 0) return color;
    const QColor c = color.toRgb();
    auto add = [amount](float v) { return float(std::clamp(double(v) + amount, 0.0, 1.0)); };
    return QColor::fromRgbF(add(c.redF()), add(c.greenF()), add(c.blueF()), c.alphaF());
}

bool Controls::isSelected(const QVariant& value, const QVariant& selection) {
    // Two undefined values are not a match, so a picker with no selection lights no segment.
    return value.isValid() && selection.isValid() && value == selection;
}

SectionStep Controls::sectionStep(const QVariantList& sections, const QVariant& selection, int key,
                                  int modifiers) {
    if (key != Qt::Key_Up && key != Qt::Key_Down) return {};
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
    // With no match, `indexOf` gives -1, so an empty list or an unknown selection passes the key
    // on.
    const int at = sections.indexOf(selection);
    if (at < 0 || !selection.isValid()) return {};
    // Moves stop at the ends but still count as handled. With three sections and the selection on
    // the last, Down gives clamp(3, 0, 2) = 2.
    const int next = std::clamp(at + (key == Qt::Key_Down ? 1 : -1), 0, int(sections.size()) - 1);
    return {true, next};
}

double Controls::textHeight(const QString& text, double size, double width) {
    QFont font(QStringLiteral("Inter"));
    // The pixel size is rounded and kept at 1 or more, matching `fixedFont`.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    double height = 0;
    layout.beginLayout();
    // Each line is laid out at the same width, and the height is the sum of the line heights.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

namespace {
constexpr double narrowestHelp = 420;
}

bool Controls::controlBelow(double rowWidth, double controlWidth) {
    // A 600-wide row with a 200-wide control leaves 600 − 200 − 24 = 376, under 420, so the
    // control goes below. A row without a positive width never does.
    return rowWidth > 0 && rowWidth - std::max(0.0, controlWidth) - 24 < narrowestHelp;
}

double Controls::helpWidth(double rowWidth, double controlWidth) {
    // A NaN width fails `> 0` as well and gets the narrowest help width.
    if (!(rowWidth > 0)) return narrowestHelp;
    if (controlBelow(rowWidth, controlWidth)) return rowWidth;
    return rowWidth - std::max(0.0, controlWidth) - 24;
}

double Controls::balancedWidth(const QString& text, double size, double maxWidth) {
    if (!(maxWidth > 0)) return 0;
    const double base = textHeight(text, size, maxWidth);
    // Bisection keeps `high` at a width where the text is still no taller than at `maxWidth`
    // (within half a pixel), and `low` at or below the narrowest such width. For a `maxWidth` of
    // 600, 14 halvings of 400 leave an interval of about 0.02.
    double low = maxWidth / 3;
    double high = maxWidth;
    for (int i = 0; i < balanceSteps; ++i) {
        const double middle = (low + high) / 2;
        if (textHeight(text, size, middle) > base + 0.5)
            low = middle;
        else
            high = middle;
    }
    // The result is rounded up with 4 pixels of slack, so the Text drawing it does not wrap one
    // line more; it is capped at `maxWidth`.
    return std::min(std::ceil(high) + 4, maxWidth);
}

QFont Controls::fixedFont(double size) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

bool CapsuleMask::inCapsule(const QSizeF& size, const QPointF& p) {
    const double w = size.width(), h = size.height();
    if (p.x() < 0 || p.y() < 0 || p.x() > w || p.y() > h) return false;
    // The radius is half the shorter side, so the rounded ends sit on the shorter sides.
    const double r = std::min(w, h) / 2;
    // The nearest point of the capsule's spine; within the radius of it is inside.
    const double cx = std::clamp(p.x(), r, std::max(r, w - r));
    const double cy = std::clamp(p.y(), r, std::max(r, h - r));
    const double dx = p.x() - cx, dy = p.y() - cy;
    // For a 100 × 40 capsule, r is 20. The corner point (5, 5) is 450 from (20, 20) against r² =
    // 400, so it is outside. The point (50, 2) is 324 from (50, 20), so it is inside. The small
    // epsilon lets points exactly on the edge count as inside.
    return dx * dx + dy * dy <= r * r + 1e-9;
}

bool CapsuleMask::contains(const QPointF& point) const {
    return inCapsule({m_width, m_height}, point);
}

QString Controls::readingTotal(double duration) {
    return QStringLiteral("of ") + Theme::formatTime(duration);
}

QString Controls::firstReading(const QStringList& readings) {
    // The first non-empty reading wins; an all-empty or empty list gives an empty string.
    for (const QString& r : readings)
        if (!r.isEmpty()) return r;
    return {};
}

QSizeF Controls::titleLine(double available, double title, double separator, double artist) {
    available = std::max(available, 0.0);
    // Without an artist, the title gets up to the whole line and the artist gets nothing.
    if (artist <= 0) return {std::min(title, available), 0};
    const double room = std::max(available - separator, 0.0);
    // For an available width of 300, title 200, separator 10 and artist 150: room is 290, and the
    // title gets min(200, max(140, 145)) = 145. The artist gets min(150, 145) = 145. With an
    // artist of 50, the title keeps its full 200 and the artist its 50.
    const double titleWidth = std::min(title, std::max(room - artist, room / 2));
    return {titleWidth, std::min(artist, room - titleWidth)};
}
