#include "ControlsPalette.h"

#include "Theme.h"

#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>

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

// Set on the window while it wears the dark roles.
constexpr const char* darkKey = "_velto_darkControls";

// The items inside a popup, the popup's own item among them.
QList<QObject*> partsOf(QObject* popup) {
    auto* content = popup->property("contentItem").value<QQuickItem*>();
    QQuickItem* whole = content ? content->parentItem() : nullptr;
    if (!whole) return {};
    QList<QObject*> parts;
    QList<QQuickItem*> items{whole};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeLast();
        items.append(item->childItems());
        // Controls and their texts only: a palette asked of a plain item is made for it, with the
        // application's colours, and the controls made in it later take those rather than their style's.
        if (item->inherits("QQuickControl") || item->inherits("QQuickLabel") ||
            item->inherits("QQuickTextField") || item->inherits("QQuickPopupItem"))
            parts.append(item);
    }
    return parts;
}
} // namespace

void dress(QQuickWindow* window, bool dark) {
    if (!window) return;
    // The window's palette as QML sees it (Window.palette), and that of every popup of Qt's own already made
    // in it, with every part inside it: a dialog makes its popup when it first opens and keeps it, and Qt 6.4
    // gives a popup the window's palette only as it is made, and does not carry a popup's new palette on to
    // the controls already made inside it (a dialog opened dark kept white names and a dark filter box when
    // the window turned light).
    QObject* windowPalette = paletteOf(window);
    if (!windowPalette) return;
    const bool windowWasDark = window->property(darkKey).toBool();
    QList<QObject*> palettes, popupPalettes;
    if (dark || windowWasDark) {
        palettes.append(windowPalette);
        // What a popup made later takes its palette from: the window's content and overlay items, which
        // keep the window's dark roles as their own.
        palettes.append(paletteOf(window->contentItem()));
        for (QQuickItem* item : window->contentItem()->childItems())
            if (item->inherits("QQuickOverlay")) palettes.append(paletteOf(item));
    }
    window->setProperty(darkKey, dark);
    for (QObject* popup : window->findChildren<QObject*>()) {
        if (!popup->inherits("QQuickPopup")) continue;
        popupPalettes.append(paletteOf(popup));
        for (QObject* part : partsOf(popup))
            popupPalettes.append(paletteOf(part));
    }
    palettes.removeAll(nullptr);
    popupPalettes.removeAll(nullptr);
    palettes += popupPalettes;

    // The light scheme takes the dark roles off again, so that each control draws in what its style gives it
    // (written back as values, the window's own colours would stand in for the style's: white names on the
    // pale blue of a dialog's current row). Off every popup, also one first made light after the window was
    // dark, which takes the window's colours rather than its style's; the window's palette goes as a whole.
    const QMetaObject* meta = windowPalette->metaObject();
    for (const auto& [role, colour] : colours(true)) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(role));
        if (!property.isValid()) continue;
        for (QObject* palette : palettes)
            if (dark)
                property.write(palette, colour);
            else
                property.reset(palette);
    }
    // Inside Qt's popups the symbols drawn in the dark role (a filter box's arrows) take a light one in the
    // dark scheme; the window's own scroll bars keep theirs.
    if (const QMetaProperty symbols = meta->property(meta->indexOfProperty("dark")); symbols.isValid())
        for (QObject* palette : popupPalettes)
            if (dark)
                symbols.write(palette, Theme::softColor.resolve(true));
            else
                symbols.reset(palette);
    if (!dark && windowWasDark) {
        const QMetaObject* own = window->metaObject();
        own->property(own->indexOfProperty("palette")).reset(window);
    }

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
