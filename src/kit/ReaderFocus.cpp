#include "ReaderFocus.h"

#include <QAccessible>

ReaderFocus::ReaderFocus(QQuickItem* parent) : QQuickItem(parent) {}

void ReaderFocus::setFocused(bool focused) {
    if (m_focused == focused) return;
    m_focused = focused;
    emit focusedChanged();
    if (focused) announce();
}

void ReaderFocus::componentComplete() {
    QQuickItem::componentComplete();
    // A row made already lit (a menu opened by the keyboard lights its first row as it is made).
    if (m_focused) QMetaObject::invokeMethod(this, &ReaderFocus::announce, Qt::QueuedConnection);
}

void ReaderFocus::announce() {
    QQuickItem* target = parentItem();
    if (!m_focused || !target || !isComponentComplete() || !QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.focused = true;
    QAccessibleStateChangeEvent state(target, changed);
    QAccessible::updateAccessibility(&state);
    QAccessibleEvent focus(target, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}
