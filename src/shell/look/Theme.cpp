/*
 * Gives each object its own attached Theme and decides whether it draws dark or light. An unset
 * scheme takes the darkness of the nearest parent item's Theme, or of the QObject parent's. Every
 * palette getter reads that single flag. The accent store comes from the QML engine or else from
 * the parent Theme, and the mark ground falls back up the same chain. Static helpers build fonts
 * from a role table and format times, sizes and backdrop centres.
 */
#include "Theme.h"

#include "AccentStore.h"
#include "ColorMath.h"
#include "ShellObjects.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <algorithm>
#include <cmath>
#include <limits>

QColor DynamicColor::resolve(bool isDark) const {
    return ColorMath::rgb(isDark ? dark : light);
}

QFont Theme::font(FontRole role) {
    struct Face {
        int pixels;
        QFont::Weight weight;
    };
    // Indexed by FontRole, so its order must match the enum: display is 64 px light, detail is 11
    // px normal.
    static constexpr Face faces[] = {{64, QFont::Light},  {40, QFont::Light},  {28, QFont::Light},
                                     {20, QFont::Light},  {16, QFont::Normal}, {13, QFont::Normal},
                                     {12, QFont::Normal}, {11, QFont::Normal}};
    const Face& s = faces[int(role)];
    QFont f(fontFamily());
    f.setPixelSize(s.pixels);
    f.setWeight(s.weight);
    return f;
}

void Theme::useProgramTypeface() {
    QFont font = QGuiApplication::font();
    font.setFamily(fontFamily());
    QGuiApplication::setFont(font);
}

QFont Theme::capsFont(double pixelSize) {
    QFont f(fontFamily());
    // Rounds, then keeps at least 1 px: 0.3 rounds to 0 and becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(QFont::DemiBold);
    f.setCapitalization(QFont::AllUppercase);
    return f;
}

QString Theme::formatTime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return QStringLiteral("0:00");
    // Beyond 2^62 seconds no song lasts; clamping keeps the conversion defined.
    constexpr double ceiling = 4.6e18;
    const qint64 s = qint64(std::floor(std::min(seconds, ceiling)));
    // 125.7 floors to 125, giving "2:05"; 3600 gives "60:00".
    return QString::asprintf("%lld:%02lld", s / 60, s % 60);
}

QString Theme::formatSize(qint64 bytes) {
    // 1.5e9 bytes gives "1.5 GB"; 999.9e6 stays under a gigabyte and prints as "1000 MB".
    const double g = double(bytes) / 1e9;
    if (g >= 1) return QString::asprintf("%.1f GB", g);
    return QString::asprintf("%.0f MB", double(bytes) / 1e6);
}

QPointF Theme::chromeMatchCentre(QSizeF windowSize, QRectF frame) {
    // A 1280x800 window puts the centre at (640, 336); for a frame at (140, 36) sized 1000x600
    // this gives (0.5, 0.5). The max avoids dividing by a zero-sized frame.
    return {(windowSize.width() * chromeCentre.x() - frame.x()) / std::max(frame.width(), 1.0),
            (windowSize.height() * chromeCentre.y() - frame.y()) / std::max(frame.height(), 1.0)};
}

Theme::Theme(QObject* target) : QObject(target), m_target(target) {
    // accentText depends on both the accent and the darkness, so either change re-announces it.
    connect(this, &Theme::accentChanged, this, &Theme::accentTextChanged);
    connect(this, &Theme::darkChanged, this, &Theme::accentTextChanged);
    // A Theme with no target keeps no parent or accent and stays light.
    if (!target) return;
    m_accent = ShellObjects::accentStore(qmlEngine(target));
    if (auto* item = qobject_cast<QQuickItem*>(target))
        connect(item, &QQuickItem::parentChanged, this, &Theme::followParent);
    followParent();
    if (m_accent) connect(m_accent, &AccentStore::drawnChanged, this, &Theme::accentChanged);
}

Theme* Theme::qmlAttachedProperties(QObject* object) {
    // One Theme per object, whether QML or a child's Theme asked for it first.
    if (auto* existing = object->findChild<Theme*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new Theme(object);
}

void Theme::followParent() {
    QObject* parent = nullptr;
    if (auto* item = qobject_cast<QQuickItem*>(m_target)) parent = item->parentItem();
    // The top item of a window hangs from the window itself, which may carry a scheme too.
    if (!parent) parent = m_target->parent();
    // Asking the parent for its Theme makes one if it has none, so every ancestor up the chain
    // gets a Theme.
    Theme* parentTheme = parent ? qmlAttachedProperties(parent) : nullptr;
    if (parentTheme != m_parentTheme) {
        disconnect(m_parentConnection);
        disconnect(m_parentGroundConnection);
        m_parentTheme = parentTheme;
        if (parentTheme) {
            m_parentConnection = connect(parentTheme, &Theme::darkChanged, this, &Theme::resolve);
            // A parent's ground only shows through when this Theme has none of its own.
            m_parentGroundConnection = connect(parentTheme, &Theme::markGroundChanged, this, [this] {
                if (!m_markGround) emit markGroundChanged();
            });
        }
        // The new parent may hold a different inherited ground.
        if (!m_markGround) emit markGroundChanged();
    }
    // The accent is adopted only while this Theme has none, so a later parent change keeps the
    // first one found.
    if (!m_accent && parentTheme && parentTheme->m_accent) {
        m_accent = parentTheme->m_accent;
        connect(m_accent, &AccentStore::drawnChanged, this, &Theme::accentChanged);
    }
    resolve();
}

void Theme::setScheme(Scheme scheme) {
    if (scheme == m_scheme) return;
    m_scheme = scheme;
    emit schemeChanged();
    resolve();
}

void Theme::resolve() {
    // Inherit with no parent resolves to light, and an explicit Light stays light under a dark
    // parent.
    const bool dark = m_scheme == Dark || (m_scheme == Inherit && m_parentTheme && m_parentTheme->isDark());
    // Emits only on a real change; children's resolve is connected to darkChanged, so a change
    // travels down the tree.
    if (dark == m_dark) return;
    m_dark = dark;
    emit darkChanged();
}

QVariantList Theme::chromeColors() const {
    QVariantList out;
    for (const DynamicColor& c : chromeGradient)
        out << c.resolve(m_dark);
    return out;
}

QColor Theme::accentFrom() const {
    return (m_accent ? m_accent->drawn() : Accent::magenta()).from;
}
QColor Theme::accentTo() const {
    return (m_accent ? m_accent->drawn() : Accent::magenta()).to;
}
QColor Theme::markGround() const {
    if (m_markGround) return *m_markGround;
    return m_parentTheme ? m_parentTheme->markGround() : QColor(Qt::transparent);
}

void Theme::setMarkGround(const QColor& ground) {
    // An unset optional never equals a colour, so the first set always emits.
    if (m_markGround == ground) return;
    m_markGround = ground;
    emit markGroundChanged();
}

QColor Theme::accentText() const {
    const Accent& a = m_accent ? m_accent->drawn() : Accent::magenta();
    return m_dark ? a.text : a.textOnLight;
}
