#include "ControlsPalette.h"

#include "Theme.h"

#include <QMetaProperty>
#include <QQuickWindow>
#include <QVariantMap>

namespace ControlsPalette {

QList<std::pair<const char*, QColor>> colours(bool dark) {
    if (!dark) return {};
    const auto c = [](const DynamicColor& colour) { return colour.resolve(true); };
    return {
        {"window", c(Theme::panelColor)},
        {"windowText", c(Theme::primaryColor)},
        {"base", c(Theme::baseColor)},
        {"alternateBase", c(Theme::lineColor)},
        {"text", c(Theme::primaryColor)},
        {"button", c(Theme::trackColor)},
        {"buttonText", c(Theme::primaryColor)},
        {"light", c(Theme::lineColor)},
        {"midlight", c(Theme::borderColor)},
        {"highlightedText", c(Theme::primaryColor)},
        {"placeholderText", c(Theme::faintColor)},
        {"toolTipBase", c(Theme::panelColor)},
        {"toolTipText", c(Theme::primaryColor)},
    };
}

QColor pathBarColour(bool dark) {
    return dark ? Theme::baseColor.resolve(true) : QColor(Qt::white);
}

namespace {
QObject* paletteOf(QObject* object) {
    return object->property("palette").value<QObject*>();
}
} // namespace

void dress(QQuickWindow* window, bool dark) {
    if (!window) return;
    // The window's palette as QML sees it (Window.palette), and that of every popup of Qt's own already made
    // in it: a dialog makes its popup when it first opens and keeps it, and Qt 6.4 gives a popup the
    // window's palette only as it is made.
    QObject* windowPalette = paletteOf(window);
    if (!windowPalette) return;
    QList<QObject*> palettes{windowPalette};
    for (QObject* object : window->findChildren<QObject*>())
        if (object->inherits("QQuickPopup"))
            if (QObject* palette = paletteOf(object)) palettes.append(palette);

    // Qt's own light colours, kept from before the first dark ones, are what the light scheme writes back.
    static constexpr const char* lightKey = "_velto_lightControls";
    QVariantMap light = window->property(lightKey).toMap();
    const QMetaObject* meta = windowPalette->metaObject();
    for (const auto& [role, colour] : colours(true)) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(role));
        if (!property.isValid()) continue;
        const QString name = QLatin1String(role);
        if (dark && !light.contains(name)) light.insert(name, property.read(windowPalette));
        const QVariant value = dark ? QVariant(colour) : light.value(name);
        if (!value.isValid()) continue;
        for (QObject* palette : palettes)
            property.write(palette, value);
    }
    window->setProperty(lightKey, light);

    // The path bar of Qt's own file and folder dialogs draws its background in a colour it never sets (a
    // rectangle's white), under names written in the palette's button text: white on white in the dark
    // scheme. It takes the colour its names stand out on.
    for (QObject* object : window->findChildren<QObject*>())
        if (object->inherits("QQuickFolderBreadcrumbBar")) PathBarColour::of(*object).setDark(dark);
}

} // namespace ControlsPalette

PathBarColour::PathBarColour(QObject& bar) : QObject(&bar), m_bar(bar) {
    // The control's own signal, by name: its class is not public.
    QObject::connect(&bar, SIGNAL(backgroundChanged()), this, SLOT(apply()));
}

PathBarColour& PathBarColour::of(QObject& bar) {
    if (auto* watch = bar.findChild<PathBarColour*>(QString(), Qt::FindDirectChildrenOnly)) return *watch;
    return *new PathBarColour(bar);
}

void PathBarColour::setDark(bool dark) {
    m_dark = dark;
    apply();
}

void PathBarColour::apply() {
    if (QObject* background = m_bar.property("background").value<QObject*>())
        background->setProperty("color", ControlsPalette::pathBarColour(m_dark));
}
