/*
 * Keeps one beat per window as its direct child, along with the set of sources that beat;
 * `liveChanged` fires only when that set turns between empty and not.
 */
#include "FrameBeat.h"

#include <QQuickWindow>

FrameBeat* FrameBeat::of(QQuickWindow* window) {
    if (!window) return nullptr;
    if (auto* beat = window->findChild<FrameBeat*>(QString(), Qt::FindDirectChildrenOnly)) return beat;
    return new FrameBeat(window);
}

void FrameBeat::setLive(QObject* source, bool live) {
    // Repeating a source's current state does nothing, so no second destroyed connection is made.
    if (!source || m_live.contains(source) == live) return;
    const bool was = this->live();
    if (live) {
        m_live.insert(source);
        // Only the pointer is kept: a source that goes is dropped without being asked.
        connect(source, &QObject::destroyed, this, [this, source] { setLive(source, false); });
    } else {
        m_live.remove(source);
        disconnect(source, &QObject::destroyed, this, nullptr);
    }
    if (was != this->live()) emit liveChanged();
}
