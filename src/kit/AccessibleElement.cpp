#include "AccessibleElement.h"

#include "RightClickCatcher.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QtMath>

namespace {
// The nearest ancestor of `item` that lists `self` among its children: Qt Quick passes over items that are
// not accessible themselves, and so must the way up.
QAccessibleInterface* accessibleParent(QQuickItem* item, const QAccessibleInterface* self) {
    QQuickWindow* window = item->window();
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (window && up == window->contentItem()) return QAccessible::queryAccessibleInterface(window);
        QAccessibleInterface* candidate = QAccessible::queryAccessibleInterface(up);
        if (candidate && candidate->indexOfChild(self) >= 0) return candidate;
    }
    return nullptr;
}

// What a screen reader gets of an element: the element alone, its children hidden, with its actions.
class ElementInterface : public QAccessibleObject,
                         public QAccessibleActionInterface,
                         public QAccessibleValueInterface {
public:
    explicit ElementInterface(AccessibleElement* element) : QAccessibleObject(element) {}

    AccessibleElement* element() const { return static_cast<AccessibleElement*>(object()); }

    QWindow* window() const override { return element()->window(); }

    QAccessibleInterface* parent() const override { return accessibleParent(element(), this); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return element()->name();
        case QAccessible::Description:
            return element()->description();
        case QAccessible::Value:
            return element()->value();
        default:
            return {};
        }
    }
    QRect rect() const override {
        const AccessibleElement* e = element();
        if (!e->window() || !e->isVisible()) return {};
        const QPointF topLeft = e->mapToGlobal(QPointF(0, 0));
        return QRectF(topLeft, QSizeF(e->width(), e->height())).toAlignedRect();
    }
    QAccessible::Role role() const override { return QAccessible::Role(element()->role()); }
    QAccessible::State state() const override {
        const AccessibleElement* e = element();
        QAccessible::State state;
        state.invisible = !e->window() || !e->window()->isVisible() || !e->isVisible() || !e->onScreen();
        state.offscreen = state.invisible;
        state.disabled = !e->isEnabled();
        state.focusable = true;
        state.focused = e->focusedForAssistive();
        state.selectable = role() != QAccessible::Slider && role() != QAccessible::Link;
        state.selected = e->selected();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && role() == QAccessible::Slider)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return element()->actionNames(); }
    void doAction(const QString& name) override { element()->perform(name); }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QVariant currentValue() const override { return element()->currentValue(); }
    void setCurrentValue(const QVariant& value) override {
        AccessibleElement* e = element();
        emit e->adjusted(qBound(e->minimumValue(), value.toDouble(), e->maximumValue()));
    }
    QVariant maximumValue() const override { return element()->maximumValue(); }
    QVariant minimumValue() const override { return element()->minimumValue(); }
    QVariant minimumStepSize() const override { return element()->stepSize(); }
};

// A concealed group: present, named, with nothing inside and not showing.
class ConcealedInterface : public QAccessibleObject {
public:
    explicit ConcealedInterface(AccessibleGroup* group) : QAccessibleObject(group) {}
    AccessibleGroup* group() const { return static_cast<AccessibleGroup*>(object()); }
    QWindow* window() const override { return group()->window(); }
    QAccessibleInterface* parent() const override { return accessibleParent(group(), this); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? group()->name() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Grouping; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        state.offscreen = true;
        return state;
    }
};

QAccessibleInterface* elementFactory(const QString&, QObject* object) {
    if (auto* element = qobject_cast<AccessibleElement*>(object)) return new ElementInterface(element);
    // An open group is Qt Quick's to describe.
    if (auto* group = qobject_cast<AccessibleGroup*>(object); group && group->concealed())
        return new ConcealedInterface(group);
    return nullptr;
}

// Opacity as drawn: an item fades with every ancestor.
double drawnOpacity(const QQuickItem* item) {
    double opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}
} // namespace

AccessibleElement::AccessibleElement(QQuickItem* parent)
    : QQuickItem(parent), m_role(int(QAccessible::Button)) {
    installFactory();
}

void AccessibleElement::installFactory() {
    // Qt asks the newest factory first: moving ours to the end keeps it ahead of Qt Quick's, whenever that
    // was put in place.
    QAccessible::removeFactory(elementFactory);
    QAccessible::installFactory(elementFactory);
}

void AccessibleElement::componentComplete() {
    QQuickItem::componentComplete();
    // Qt Quick lists an item among its parent's accessible children only once the item has accessible
    // properties of its own; giving it its role makes them.
    if (QQmlContext* context = qmlContext(this))
        QQmlProperty(this, QStringLiteral("Accessible.role"), context).write(m_role);
}

void AccessibleElement::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window) installFactory();
    if (change == ItemVisibleHasChanged) stateChanged();
}

void AccessibleElement::notify(int eventType) {
    if (!QAccessible::isActive() || !isComponentComplete()) return;
    QAccessibleEvent event(this, QAccessible::Event(eventType));
    QAccessible::updateAccessibility(&event);
}

void AccessibleElement::stateChanged() {
    if (!QAccessible::isActive() || !isComponentComplete()) return;
    QAccessible::State changed;
    changed.focused = true;
    changed.selected = true;
    changed.invisible = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void AccessibleElement::setName(const QString& name) {
    if (m_name == name) return;
    m_name = name;
    emit nameChanged();
    notify(QAccessible::NameChanged);
}

void AccessibleElement::setDescription(const QString& description) {
    if (m_description == description) return;
    m_description = description;
    emit descriptionChanged();
    notify(QAccessible::DescriptionChanged);
}

void AccessibleElement::setValue(const QString& value) {
    if (m_value == value) return;
    m_value = value;
    emit valueChanged();
    if (QAccessible::isActive() && isComponentComplete() && m_role != QAccessible::Slider) {
        QAccessibleValueChangeEvent event(this, value);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibleElement::setRole(int role) {
    if (m_role == role) return;
    m_role = role;
    emit roleChanged();
    if (isComponentComplete())
        if (QQmlContext* context = qmlContext(this))
            QQmlProperty(this, QStringLiteral("Accessible.role"), context).write(m_role);
}

void AccessibleElement::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    emit selectedChanged();
    stateChanged();
}

void AccessibleElement::setCursor(bool cursor) {
    if (m_cursor == cursor) return;
    m_cursor = cursor;
    emit cursorChanged();
    stateChanged();
    // The cursor moving onto this element is a move of the focus, for whoever follows it.
    if (cursor && focusedForAssistive()) notify(QAccessible::Focus);
}

void AccessibleElement::setPressable(bool pressable) {
    if (m_pressable == pressable) return;
    m_pressable = pressable;
    emit pressableChanged();
}

void AccessibleElement::setOwnMenu(bool own) {
    if (m_ownMenu == own) return;
    m_ownMenu = own;
    emit pressableChanged();
}

QQmlListProperty<HoverAction> AccessibleElement::actions() {
    return QQmlListProperty<HoverAction>(
        this, &m_actions,
        [](QQmlListProperty<HoverAction>* list, HoverAction* action) {
            auto* self = static_cast<AccessibleElement*>(list->object);
            self->m_actions.append(action);
            emit self->actionsChanged();
        },
        [](QQmlListProperty<HoverAction>* list) {
            return static_cast<AccessibleElement*>(list->object)->m_actions.size();
        },
        [](QQmlListProperty<HoverAction>* list, qsizetype i) {
            return static_cast<AccessibleElement*>(list->object)->m_actions.at(i);
        },
        [](QQmlListProperty<HoverAction>* list) {
            auto* self = static_cast<AccessibleElement*>(list->object);
            self->m_actions.clear();
            emit self->actionsChanged();
        });
}

void AccessibleElement::setActionLabels(const QStringList& labels) {
    if (m_labels == labels) return;
    m_labels = labels;
    emit actionsChanged();
}

void AccessibleElement::setCurrentValue(double value) {
    if (m_current == value) return;
    m_current = value;
    emit rangeChanged();
    if (QAccessible::isActive() && isComponentComplete()) {
        QAccessibleValueChangeEvent event(this, value);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibleElement::setMinimumValue(double value) {
    if (m_minimum == value) return;
    m_minimum = value;
    emit rangeChanged();
}

void AccessibleElement::setMaximumValue(double value) {
    if (m_maximum == value) return;
    m_maximum = value;
    emit rangeChanged();
}

void AccessibleElement::setStepSize(double value) {
    if (m_step == value) return;
    m_step = value;
    emit rangeChanged();
}

QQuickItem* AccessibleElement::menuCatcher() const {
    // The element's own catcher, wherever it lies inside; one of an element nested inside is not its own.
    QList<QQuickItem*> queue = childItems();
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (auto* catcher = qobject_cast<RightClickCatcher*>(item)) {
            if (catcher->hasMenu()) return catcher;
            continue;
        }
        if (!qobject_cast<AccessibleElement*>(item)) queue.append(item->childItems());
    }
    return nullptr;
}

QStringList AccessibleElement::actionNames() const {
    QStringList names;
    if (m_pressable && m_role != QAccessible::Slider) names.append(QAccessibleActionInterface::pressAction());
    for (const HoverAction* action : m_actions)
        if (action && !action->label().isEmpty() && !names.contains(action->label()))
            names.append(action->label());
    for (const QString& label : m_labels)
        if (!label.isEmpty() && !names.contains(label)) names.append(label);
    if (m_role == QAccessible::Slider)
        names << QAccessibleActionInterface::increaseAction() << QAccessibleActionInterface::decreaseAction();
    if (m_ownMenu || menuCatcher()) names.append(QAccessibleActionInterface::showMenuAction());
    return names;
}

bool AccessibleElement::perform(const QString& action) {
    if (!actionNames().contains(action)) return false;
    if (action == QAccessibleActionInterface::pressAction()) {
        emit pressed();
        return true;
    }
    if (action == QAccessibleActionInterface::increaseAction() ||
        action == QAccessibleActionInterface::decreaseAction()) {
        const double step = action == QAccessibleActionInterface::increaseAction() ? m_step : -m_step;
        emit adjusted(qBound(m_minimum, m_current + step, m_maximum));
        return true;
    }
    if (action == QAccessibleActionInterface::showMenuAction()) {
        if (auto* catcher = qobject_cast<RightClickCatcher*>(menuCatcher()))
            catcher->openUnder();
        else
            emit menuWanted();
        return true;
    }
    for (HoverAction* hover : m_actions)
        if (hover && hover->label() == action) {
            emit hover->run();
            return true;
        }
    const int at = int(m_labels.indexOf(action));
    if (at < 0) return false;
    emit named(at);
    return true;
}

namespace {
// The nearest item above `item` that keeps a focus of its own for what lies inside (a list view, a loader,
// a focus scope); none but the window's content item.
QQuickItem* focusScopeAbove(const QQuickItem* item) {
    const QQuickWindow* window = item->window();
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (window && up == window->contentItem()) return nullptr;
        if (up->flags().testFlag(QQuickItem::ItemIsFocusScope)) return up;
    }
    return nullptr;
}

bool cursorWithin(QQuickItem* under) {
    QList<QQuickItem*> queue = under->childItems();
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (!item->isVisible()) continue;
        if (auto* element = qobject_cast<AccessibleElement*>(item); element && element->cursor()) return true;
        queue.append(item->childItems());
    }
    return false;
}
} // namespace

bool AccessibleElement::focusedForAssistive() const {
    if (!window()) return false;
    // The window's own content item holds the focus when nothing in it does.
    const QQuickItem* focus = window()->activeFocusItem();
    if (!focus || focus == window()->contentItem()) return false;
    QQuickItem* scope = focusScopeAbove(this);
    // A list view hands the keyboard focus on to its current row, which is not the cursor's: while another
    // row of the view is the cursor, that one is the focused one.
    if (!m_cursor) return hasActiveFocus() && !(scope && cursorWithin(scope));
    // The cursor counts while the keyboard focus lies in the view around it, on the view or on its row.
    for (const QQuickItem* up = this; up; up = up->parentItem())
        if (up == focus) return true;
    return scope && scope->hasActiveFocus();
}

bool AccessibleElement::onScreen() const {
    if (!isVisible() || qFuzzyIsNull(drawnOpacity(this)) || !window()) return false;
    QRectF mine = mapRectToScene(QRectF(0, 0, width(), height()));
    if (mine.isEmpty()) return false;
    // Scrolled out of a clipping view, or out of the window.
    if (!mine.intersects(QRectF(QPointF(0, 0), window()->size()))) return false;
    for (const QQuickItem* up = parentItem(); up; up = up->parentItem())
        if (up->clip() && !mine.intersects(up->mapRectToScene(QRectF(0, 0, up->width(), up->height()))))
            return false;
    return true;
}

CursorMenuKey::CursorMenuKey(QQuickItem* parent) : KeyLayer(parent) {
    setKind(Kind::Page);
    connect(this, &KeyLayer::pressed, this, [this](KeyPress* press) {
        if (!RightClickCatcher::isMenuKey(press->key(), Qt::KeyboardModifiers(press->modifiers()))) return;
        AccessibleElement* element = cursorElement(window() ? window()->activeFocusItem() : nullptr);
        if (element && element->perform(QAccessibleActionInterface::showMenuAction()))
            press->setAccepted(true);
    });
}

AccessibleElement* CursorMenuKey::cursorElement(QQuickItem* focus) {
    if (!focus) return nullptr;
    // Breadth first: the nearest cursor under the focus is its own, not one of a view nested deeper.
    QList<QQuickItem*> queue = focus->childItems();
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (!item->isVisible()) continue;
        auto* element = qobject_cast<AccessibleElement*>(item);
        if (element && element->cursor() &&
            element->actionNames().contains(QAccessibleActionInterface::showMenuAction()))
            return element;
        queue.append(item->childItems());
    }
    return nullptr;
}

AccessibleGroup::AccessibleGroup(QQuickItem* parent) : QQuickItem(parent) {
    AccessibleElement::installFactory();
}

void AccessibleGroup::componentComplete() {
    QQuickItem::componentComplete();
    if (QQmlContext* context = qmlContext(this)) {
        QQmlProperty(this, QStringLiteral("Accessible.role"), context).write(int(QAccessible::Grouping));
        QQmlProperty(this, QStringLiteral("Accessible.name"), context).write(m_name);
    }
}

void AccessibleGroup::setName(const QString& name) {
    if (m_name == name) return;
    m_name = name;
    emit nameChanged();
    if (isComponentComplete())
        if (QQmlContext* context = qmlContext(this))
            QQmlProperty(this, QStringLiteral("Accessible.name"), context).write(m_name);
}

void AccessibleGroup::setConcealed(bool concealed) {
    if (m_concealed == concealed) return;
    m_concealed = concealed;
    emit concealedChanged();
    // The interface made for the other state is dropped, so the next query makes the right one.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    if (QAccessible::isActive() && isComponentComplete()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}
