#include "SettledFocus.h"

#include "AccessibleElement.h"

#include <QAccessible>
#include <QQuickWindow>
#include <QTimer>

namespace {
// Every view that holds its focus events now, and the handler that was there before ours (none: the
// platform's bridge).
QList<QPointer<SettledFocus>> holders;
QAccessible::UpdateHandler before = nullptr;
bool installed = false;
// The last focus event of this turn of the event loop, told at its end: one move of the focus by the user
// passes through several items in one turn (a list, then the row it hands the focus to; the page, then the
// control inside it), and a reader is told only where it ended.
QPointer<QObject> pending;
bool flushing = false;

// An item that assistive technology reads as an element of its own with a name.
bool named(QQuickItem* item) {
    if (auto* element = qobject_cast<AccessibleElement*>(item)) return !element->name().isEmpty();
    for (QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return !child->property("ignored").toBool() && !child->property("name").toString().isEmpty();
    return false;
}
} // namespace

SettledFocus::SettledFocus(QQuickItem* parent) : QQuickItem(parent) {}

SettledFocus::~SettledFocus() {
    holders.removeAll(this);
}

QQuickItem* SettledFocus::view() const {
    return m_view ? m_view.data() : parentItem();
}

void SettledFocus::setView(QQuickItem* view) {
    if (m_view == view) return;
    m_view = view;
    emit viewChanged();
}

void SettledFocus::setMoving(bool moving) {
    if (m_moving == moving) return;
    m_moving = moving;
    emit movingChanged();
    if (moving)
        m_moved = m_holding;
    else if (m_holding && m_moved)
        release();
}

void SettledFocus::install() {
    if (installed) return;
    // Ours sees every event first and hands on what it does not hold.
    before = QAccessible::installUpdateHandler(&SettledFocus::filter);
    installed = true;
}

void SettledFocus::hold() {
    install();
    m_holding = true;
    m_moved = m_moving;
    if (!holders.contains(this)) holders.append(this);
    // A change that does not move the view (a page shown at once) settles on the next turn.
    QTimer::singleShot(0, this, [this] {
        if (m_holding && !m_moving) release();
    });
}

void SettledFocus::release() {
    m_holding = false;
    m_moved = false;
    holders.removeAll(this);
    if (!QAccessible::isActive() || !window()) return;
    // The focus went elsewhere (the view was leaving): whatever now holds it is announced by its own view.
    // Only the focus that passed round the view on its way in and stayed there is told here.
    QObject* element = focusElement(window());
    bool within = false;
    for (auto* item = qobject_cast<QQuickItem*>(element); item && !within; item = item->parentItem())
        within = item == view();
    const bool around = m_heldAround && element == m_heldAround;
    m_heldAround = nullptr;
    if (element && (within || around)) {
        // As any other event: a view around this one still moving holds it in turn.
        QAccessibleEvent focus(element, QAccessible::Focus);
        filter(&focus);
    }
}

QObject* SettledFocus::focusElement(QQuickWindow* window) {
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    if (!focus) return nullptr;
    if (AccessibleElement* cursor = CursorMenuKey::cursorElement(focus, false)) return cursor;
    for (QQuickItem* item = focus; item && item != window->contentItem(); item = item->parentItem())
        if (named(item)) return item;
    return nullptr;
}

bool SettledFocus::holds(const QAccessibleEvent& event) {
    if (!m_holding || event.type() != QAccessible::Focus) return false;
    const QQuickItem* view = this->view();
    auto* target = qobject_cast<QQuickItem*>(event.object());
    for (auto* item = target; item; item = item->parentItem())
        if (item == view) return true;
    // The focus passing through what encloses the view while the view's own focus is exchanged (a named
    // page around a view that swaps what it shows): told at rest, if it is still there then.
    for (const QQuickItem* item = view ? view->parentItem() : nullptr; item; item = item->parentItem())
        if (item == target) {
            m_heldAround = target;
            return true;
        }
    return false;
}

void SettledFocus::filter(QAccessibleEvent* event) {
    for (const QPointer<SettledFocus>& holder : std::as_const(holders))
        if (holder && holder->holds(*event)) return;
    if (event->type() != QAccessible::Focus || event->child() >= 0 || !event->object()) {
        pass(event);
        return;
    }
    pending = event->object();
    if (flushing) return;
    flushing = true;
    // Told after what the move queued in its turn has run too: a view's cursor element says it has the
    // focus once the view has taken it, from a queued check.
    QTimer::singleShot(0, [] { QTimer::singleShot(0, &flush); });
}

void SettledFocus::flush() {
    // Gone by now (a row dropped as the list changed): nothing to tell.
    if (!pending || !QAccessible::isActive()) {
        flushing = false;
        pending = nullptr;
        return;
    }
    // An element still growing into its place (a tile lifting under the cursor) is told once it rests there;
    // a later move meanwhile takes its place, and is told in turn.
    if (auto* element = qobject_cast<AccessibleElement*>(pending.data()); element && element->settling()) {
        auto* wait = new QObject(element);
        const auto go = [wait] {
            wait->deleteLater();
            QTimer::singleShot(0, &flush);
        };
        connect(element, &AccessibleElement::settlingChanged, wait, go);
        connect(element, &QObject::destroyed, wait, go);
        return;
    }
    flushing = false;
    QAccessibleEvent focus(pending.data(), QAccessible::Focus);
    pending = nullptr;
    // A view that began to move since (the section around the element leaving as another comes in) holds
    // it as it would have held it then: the element may be gone by the time a reader reaches it, and the
    // view tells where the focus went once it rests.
    for (const QPointer<SettledFocus>& holder : std::as_const(holders))
        if (holder && holder->holds(focus)) return;
    pass(&focus);
}

void SettledFocus::pass(QAccessibleEvent* event) {
    // A handler put in place after ours (a test's) is the one that hears events now.
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
    if (current && current != &SettledFocus::filter) {
        QAccessible::installUpdateHandler(current);
        current(event);
        return;
    }
    if (before) {
        QAccessible::installUpdateHandler(current);
        before(event);
        return;
    }
    // The platform's bridge takes what no handler takes: ours stands aside for this one event.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(current);
}
