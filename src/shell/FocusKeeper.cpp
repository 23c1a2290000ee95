#include "FocusKeeper.h"

#include "KeyChain.h"
#include "RootModel.h"

#include <QKeyEvent>
#include <QQuickWindow>

FocusKeeper::FocusKeeper(QQuickItem* parent) : QQuickItem(parent) {}

FocusKeeper::~FocusKeeper() {
    if (m_window) m_window->removeEventFilter(this);
}

QQuickItem* FocusKeeper::scope() const {
    return m_scope ? m_scope.data() : parentItem();
}

void FocusKeeper::setScope(QQuickItem* scope) {
    if (m_scope == scope) return;
    m_scope = scope;
    emit scopeChanged();
}

void FocusKeeper::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) watch(data.window);
}

void FocusKeeper::watch(QQuickWindow* window) {
    if (m_window) m_window->removeEventFilter(this);
    disconnect(m_focusWatch);
    m_window = window;
    if (!window) return;
    window->installEventFilter(this);
    m_focusWatch = connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusKeeper::focusMoved);
}

bool FocusKeeper::inside(const QQuickItem* item) const {
    const QQuickItem* view = scope();
    for (; item; item = item->parentItem())
        if (item == view) return true;
    return false;
}

QQuickItem* FocusKeeper::control(const QString& name) const {
    QQuickItem* view = scope();
    if (name.isEmpty() || !view) return nullptr;
    QList<QQuickItem*> open{view};
    while (!open.isEmpty()) {
        QQuickItem* item = open.takeFirst();
        if (!item->isVisible() || !item->isEnabled()) continue;
        if (item != view && item->objectName() == name && item->activeFocusOnTab()) return item;
        open.append(item->childItems());
    }
    return nullptr;
}

bool FocusKeeper::fell(const QQuickItem* focus) const {
    if (!focus) return true;
    // A scope above the view (the slot or loader that holds it) or the window's content item.
    if (!inside(focus)) {
        const QQuickItem* view = scope();
        for (const QQuickItem* up = view ? view->parentItem() : nullptr; up; up = up->parentItem())
            if (up == focus) return true;
        return false;
    }
    return focus == scope() || !stopOf(focus);
}

const QQuickItem* FocusKeeper::stopOf(const QQuickItem* focus) const {
    // A list hands its focus on to its current row, which is no Tab stop itself: the list is the control.
    for (const QQuickItem* up = focus; up && up != scope(); up = up->parentItem())
        if (up->activeFocusOnTab()) return up;
    return nullptr;
}

void FocusKeeper::focusMoved() {
    if (m_restoring || !m_window) return;
    QQuickItem* focus = m_window->activeFocusItem();
    const QQuickItem* stop = focus && focus != scope() && inside(focus) ? stopOf(focus) : nullptr;
    if (stop && !stop->objectName().isEmpty()) {
        if (m_chosen != stop->objectName()) {
            m_chosen = stop->objectName();
            emit chosenChanged();
        }
        return;
    }
    if (m_chosen.isEmpty() || !fell(focus)) return;
    // The successor of a control that went is made in the same turn of the event loop as its going, after
    // the focus fell: it is looked for once that turn is over.
    QMetaObject::invokeMethod(this, &FocusKeeper::restore, Qt::QueuedConnection);
}

bool FocusKeeper::restore() {
    if (!m_window || !isVisible()) return false;
    QQuickItem* focus = m_window->activeFocusItem();
    QQuickItem* target = control(m_chosen);
    if (!target) return false;
    if (focus == target) return true;
    if (!fell(focus)) return false;
    m_restoring = true;
    // As Tab gives it: the control shows the keyboard's mark.
    target->forceActiveFocus(Qt::TabFocusReason);
    m_restoring = false;
    return target->hasActiveFocus();
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return QQuickItem::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !isVisible()) return false;
    // An open menu or popup has the keys; a focus outside the view is not the view's to move.
    if (KeyChain::of(*m_window).openPopup() || KeyChain::controlsPopupOpen(*m_window)) return false;
    QQuickItem* focus = m_window->activeFocusItem();
    if (!inside(focus) && !fell(focus)) {
        // The focus is on the window's own controls around the view (its menus and window buttons): a Tab
        // that walks from there into the view is the view's too, so that it shows what it hides before
        // Qt picks the control to land on.
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        QQuickItem* next = focus ? focus->nextItemInFocusChain(forward) : nullptr;
        if (!next || !inside(next)) return false;
    }
    emit tabbing(key->key(), int(key->modifiers()));
    // The walk goes on from the chosen control, shown again by the view if it was hidden.
    if (fell(m_window->activeFocusItem())) restore();
    return false;
}
