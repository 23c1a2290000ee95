#pragma once

#include <QLatin1String>
#include <QQuickItem>

// What a bench looks for in the window's scene: items by their object name, and how much of one is seen.
namespace SceneItems {

// The item, or the first below it in tree order, with that object name.
inline QQuickItem* under(QQuickItem* item, const char* name) {
    if (!item) return nullptr;
    if (item->objectName() == QLatin1String(name)) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = under(child, name)) return found;
    return nullptr;
}

// The item's opacity as drawn: its own times that of every item above it, and 0 when any is hidden.
inline double drawnOpacity(const QQuickItem* item) {
    double opacity = 1;
    for (; item; item = item->parentItem()) {
        if (!item->isVisible()) return 0;
        opacity *= item->opacity();
    }
    return opacity;
}

} // namespace SceneItems
