#include "AccessibleElement.h"

#include "LastInput.h"

#include "DropMenu.h"
#include "RightClickCatcher.h"
#include "SettledFocus.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQmlContext>
#include <QQmlEngine>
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

// Where an item is drawn on the screen, as large as it is drawn: scaled with every item above it (Quickplay's
// half pushed back is drawn at half its size).
QRect screenRect(const QQuickItem* item) {
    if (!item || !item->window() || !item->isVisible()) return {};
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(item->window()->mapToGlobal(scene.topLeft()), scene.size()).toAlignedRect();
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
    QRect rect() const override { return screenRect(element()); }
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

// A scroll bar of Qt Quick Controls, as a reader needs it: how far its view is scrolled, in percent from
// the top (or start) to the end, and one increase and one decrease. Qt's own reads a value the bar does
// not have (so 0 of 0 to 0) and lists its actions twice.
class ScrollBarInterface : public QAccessibleObject,
                           public QAccessibleActionInterface,
                           public QAccessibleValueInterface {
public:
    explicit ScrollBarInterface(QQuickItem* bar) : QAccessibleObject(bar) {}
    QQuickItem* bar() const { return static_cast<QQuickItem*>(object()); }

    QWindow* window() const override { return bar()->window(); }
    QAccessibleInterface* parent() const override { return accessibleParent(bar(), this); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QString::number(qRound(currentValue().toDouble())) + QLatin1Char('%');
        if (t != QAccessible::Name) return {};
        // Named after the view it scrolls.
        QAccessibleInterface* view =
            bar()->parentItem() ? QAccessible::queryAccessibleInterface(bar()->parentItem()) : nullptr;
        return view ? view->text(QAccessible::Name) : QString();
    }
    QRect rect() const override { return screenRect(bar()); }
    QAccessible::Role role() const override { return QAccessible::ScrollBar; }
    QAccessible::State state() const override {
        QAccessible::State state;
        // A bar that fades out between scrolls still works; one hidden because everything fits does not.
        state.invisible = !bar()->window() || !bar()->window()->isVisible() || !bar()->isVisible();
        state.offscreen = state.invisible;
        state.disabled = !bar()->isEnabled();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::increaseAction())
            QMetaObject::invokeMethod(bar(), "increase");
        else if (name == QAccessibleActionInterface::decreaseAction())
            QMetaObject::invokeMethod(bar(), "decrease");
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The share of the content the bar can move over: what is not in view.
    double travel() const { return 1 - bar()->property("size").toDouble(); }
    QVariant currentValue() const override {
        const double t = travel();
        return t > 0 ? qBound(0.0, bar()->property("position").toDouble() / t * 100, 100.0) : 0.0;
    }
    void setCurrentValue(const QVariant& value) override {
        bar()->setProperty("position", qBound(0.0, value.toDouble(), 100.0) / 100 * travel());
    }
    QVariant maximumValue() const override { return travel() > 0 ? 100.0 : 0.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override {
        // The bar steps by a tenth of the content when it names no step of its own.
        const double step = bar()->property("stepSize").toDouble();
        const double t = travel();
        return t > 0 ? std::min((qFuzzyIsNull(step) ? 0.1 : step) / t * 100, 100.0) : 0.0;
    }
};

// The object that holds an item's `Accessible` properties, made with the item's first use of them.
QObject* attachedOf(const QQuickItem* item) {
    for (QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached")) return child;
    return nullptr;
}

// A button of Qt Quick Controls, or a text (its words alone, or a link), as one element: Qt's own lists what
// the button draws (a device picture, a caption) as elements of their own, reads a disabled button as
// enabled, and reads an item scrolled out of its view as showing.
class ControlInterface : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit ControlInterface(QQuickItem* item) : QAccessibleObject(item) {}
    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }
    bool isButton() const { return item()->inherits("QQuickAbstractButton"); }
    // A text that is pressed like a button (a link) answers its press as a button does.
    bool pressable() const {
        const QAccessible::Role r = role();
        return isButton() || r == QAccessible::Link || r == QAccessible::Button;
    }

    QWindow* window() const override { return item()->window(); }
    QAccessibleInterface* parent() const override { return accessibleParent(item(), this); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        const QObject* attached = attachedOf(item());
        if (t == QAccessible::Description)
            return attached ? attached->property("description").toString() : QString();
        if (t != QAccessible::Name) return {};
        const QString name = attached ? attached->property("name").toString() : QString();
        return name.isEmpty() ? item()->property("text").toString() : name;
    }
    QRect rect() const override { return screenRect(item()); }
    QAccessible::Role role() const override {
        const QObject* attached = attachedOf(item());
        const int role = attached ? attached->property("role").toInt() : 0;
        if (role != QAccessible::NoRole) return QAccessible::Role(role);
        return isButton() ? QAccessible::Button : QAccessible::StaticText;
    }
    QAccessible::State state() const override {
        QQuickItem* i = item();
        QAccessible::State state;
        state.invisible = !i->window() || !i->window()->isVisible() || !AccessibleElement::onScreen(i);
        state.offscreen = state.invisible;
        state.disabled = !i->isEnabled();
        state.focusable = i->activeFocusOnTab();
        state.focused = i->hasActiveFocus() && !AccessibleElement::menuOpen(i);
        // What the view says of itself (a model card is selected, a switch checked) and what the button is.
        const QObject* attached = attachedOf(i);
        const auto said = [attached](const char* name) {
            return attached && attached->property(name).toBool();
        };
        state.selected = said("selected");
        state.selectable = state.selected || said("selectable");
        state.checkable = said("checkable");
        state.checked = said("checked");
        if (isButton()) {
            const bool checkable = i->property("checkable").toBool();
            state.checkable = state.checkable || checkable;
            state.checked = state.checked || (checkable && i->property("checked").toBool());
            state.pressed = i->property("pressed").toBool();
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface && pressable()
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }

    QStringList actionNames() const override {
        if (!item()->isEnabled() || !pressable()) return {};
        QStringList names{QAccessibleActionInterface::pressAction()};
        if (item()->property("checkable").toBool()) names.append(QAccessibleActionInterface::toggleAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (!actionNames().contains(name)) return;
        QQuickItem* i = item();
        if (!isButton()) {
            // A text's press is its `Accessible.onPressAction`.
            if (QObject* attached = attachedOf(i)) QMetaObject::invokeMethod(attached, "pressAction");
            return;
        }
        // As a click does: a checkable button turns over first, then whoever listens hears the click.
        if (i->property("checkable").toBool()) QMetaObject::invokeMethod(i, "toggle");
        QMetaObject::invokeMethod(i, "clicked");
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// An item the view keeps from assistive technology (`Accessible.ignored`): what lies inside it is listed
// in its place.
bool ignored(const QQuickItem* item) {
    const QObject* attached = attachedOf(item);
    return attached && attached->property("ignored").toBool();
}

// The accessible items under `item`, as Qt Quick lists them: the nearest ones on each branch.
void accessibleBelow(QQuickItem* item, QList<QAccessibleInterface*>& out) {
    for (QQuickItem* child : item->childItems()) {
        if (QAccessibleInterface* face =
                ignored(child) ? nullptr : QAccessible::queryAccessibleInterface(child))
            out.append(face);
        else
            accessibleBelow(child, out);
    }
}

// A popup of Qt Quick Controls (the Up Next panel, a question before deleting) as one dialog named after
// what it holds. Qt's own is a dialog without a name, around the view's own named dialog or pane; the view
// leaves its own to be ignored and names it, and this dialog takes that name.
class PopupInterface : public QAccessibleObject {
public:
    explicit PopupInterface(QQuickItem* item) : QAccessibleObject(item) {}
    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }
    QList<QAccessibleInterface*> children() const {
        QList<QAccessibleInterface*> out;
        accessibleBelow(item(), out);
        return out;
    }

    QWindow* window() const override { return item()->window(); }
    QAccessibleInterface* parent() const override { return accessibleParent(item(), this); }
    QAccessibleInterface* child(int index) const override { return children().value(index); }
    int childCount() const override { return int(children().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return int(children().indexOf(const_cast<QAccessibleInterface*>(child)));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QAccessibleInterface* child : children())
            if (child->rect().contains(x, y)) return child;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return {};
        if (const QObject* attached = attachedOf(item());
            attached && !attached->property("name").toString().isEmpty())
            return attached->property("name").toString();
        for (QQuickItem* child : item()->childItems())
            if (const QObject* attached = attachedOf(child))
                if (QString name = attached->property("name").toString(); !name.isEmpty()) return name;
        return {};
    }
    QRect rect() const override { return screenRect(item()); }
    QAccessible::Role role() const override { return QAccessible::Dialog; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !item()->window() || !item()->window()->isVisible() || !item()->isVisible();
        state.offscreen = state.invisible;
        state.modal = true;
        return state;
    }
};

QAccessibleInterface* elementFactory(const QString&, QObject* object) {
    if (auto* element = qobject_cast<AccessibleElement*>(object)) return new ElementInterface(element);
    if (auto* item = qobject_cast<QQuickItem*>(object); item && object->inherits("QQuickScrollBar"))
        return new ScrollBarInterface(item);
    if (auto* item = qobject_cast<QQuickItem*>(object);
        item && (item->inherits("QQuickAbstractButton") || item->inherits("QQuickText")))
        return new ControlInterface(item);
    if (auto* item = qobject_cast<QQuickItem*>(object); item && object->inherits("QQuickPopupItem"))
        return new PopupInterface(item);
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
    SettledFocus::install();
}

QString AccessibleElement::nameOf(QQuickItem* item) {
    const QQuickWindow* window = item ? item->window() : nullptr;
    for (QQuickItem* up = item; up && (!window || up != window->contentItem()); up = up->parentItem())
        if (QAccessibleInterface* face = ignored(up) ? nullptr : QAccessible::queryAccessibleInterface(up))
            if (QString name = face->text(QAccessible::Name); !name.isEmpty()) return name;
    return {};
}

bool AccessibleElement::menuOpen(const QQuickItem* item) {
    QQmlEngine* engine = qmlEngine(item);
    DropMenu* menus = engine ? DropMenu::of(engine) : nullptr;
    return menus && menus->isOpen();
}

void AccessibleElement::componentComplete() {
    QQuickItem::componentComplete();
    // An open menu has the reader's focus, so the element's focused state turns with the menu (the menu
    // tells the focus coming back as it closes).
    if (QQmlEngine* engine = qmlEngine(this))
        connect(DropMenu::of(engine), &DropMenu::openChanged, this, [this] {
            if (m_cursor || hasActiveFocus()) stateChanged();
        });
    // Qt Quick lists an item among its parent's accessible children only once the item has accessible
    // properties of its own; giving it its role makes them.
    if (QQmlContext* context = qmlContext(this))
        QQmlProperty(this, QStringLiteral("Accessible.role"), context).write(m_role);
}

void AccessibleElement::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        if (data.window) installFactory();
        followFocus();
    }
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
    // A value change is told only of an element with a value interface: without one the bridge has
    // nothing to send it through (and says so on the console each time).
    if (QAccessible::isActive() && isComponentComplete() && m_role != QAccessible::Slider)
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(this);
            face && face->valueInterface()) {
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
    followFocus();
    stateChanged();
    // The cursor moving onto this element is a move of the focus, for whoever follows it; an element that
    // takes the keyboard focus itself as it becomes the cursor (a tile of Tab) is told of by Qt Quick.
    if (cursor && focusedForAssistive() && !holdsKeyboardFocus()) notify(QAccessible::Focus);
}

void AccessibleElement::setSettling(bool settling) {
    if (m_settling == settling) return;
    m_settling = settling;
    emit settlingChanged();
}

bool AccessibleElement::holdsKeyboardFocus() const {
    return window() && window()->activeFocusItem() == this;
}

void AccessibleElement::followFocus() {
    disconnect(m_focusWatch);
    QQuickWindow* win = window();
    m_focusHeld = m_cursor && win && focusedForAssistive();
    if (!m_cursor || !win) return;
    // Queued: the view announces itself when it takes the focus, and the element must come after it.
    m_focusWatch = connect(
        win, &QQuickWindow::activeFocusItemChanged, this,
        [this] {
            const bool held = m_cursor && focusedForAssistive();
            if (held && !m_focusHeld) {
                // A list that hands the focus on to the cursor's own row: Qt Quick has told of it already.
                if (!holdsKeyboardFocus()) notify(QAccessible::Focus);
                stateChanged();
            }
            m_focusHeld = held;
        },
        Qt::QueuedConnection);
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
    // An open menu has the reader's focus on its lit row; the element that opened it gets it back after.
    if (menuOpen(this)) return false;
    // The window's own content item holds the focus when nothing in it does.
    const QQuickItem* focus = window()->activeFocusItem();
    if (!focus || focus == window()->contentItem()) return false;
    QQuickItem* scope = focusScopeAbove(this);
    // A list view hands the keyboard focus on to its current row, which is not the cursor's: while another
    // row of the view is the cursor, that one is the focused one.
    if (!m_cursor) return hasActiveFocus() && !(scope && cursorWithin(scope));
    // The cursor counts while the keyboard focus lies in the view around it, on the view or on its row; not
    // while it is on another stop of Tab in there (a button beside the tiles), which a reader hears itself.
    for (const QQuickItem* up = this; up; up = up->parentItem())
        if (up == focus) return true;
    return scope && scope->hasActiveFocus() && (focus == scope || !focus->activeFocusOnTab());
}

bool AccessibleElement::onScreen(const QQuickItem* item) {
    if (!item->isVisible() || qFuzzyIsNull(drawnOpacity(item)) || !item->window()) return false;
    QRectF mine = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (mine.isEmpty()) return false;
    // Scrolled out of a clipping view, or out of the window.
    if (!mine.intersects(QRectF(QPointF(0, 0), item->window()->size()))) return false;
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem())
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

AccessibleElement* CursorMenuKey::cursorElement(QQuickItem* focus, bool withMenu) {
    const QQuickWindow* window = focus ? focus->window() : nullptr;
    // From the focus up to the view that keeps it: a list view hands the focus on to its current row, which
    // need not be the row under its cursor (the artist column keeps its cursor in its own rules), so the
    // cursor is looked for beside the focus too, up to the nearest focus scope.
    for (QQuickItem* from = focus; from && (!window || from != window->contentItem());
         from = from->parentItem()) {
        // Breadth first: the nearest cursor is the view's own, not one of a view nested deeper.
        QList<QQuickItem*> queue{from};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (!item->isVisible()) continue;
            auto* element = qobject_cast<AccessibleElement*>(item);
            // Only the cursor of the view that holds the focus: another view keeps its cursor meanwhile.
            if (element && element->cursor() && element->focusedForAssistive() &&
                (!withMenu || element->actionNames().contains(QAccessibleActionInterface::showMenuAction())))
                return element;
            queue.append(item->childItems());
        }
        if (from->flags().testFlag(QQuickItem::ItemIsFocusScope)) break;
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

void AccessibleGroup::focusInEvent(QFocusEvent* event) {
    QQuickItem::focusInEvent(event);
    // Tab, or a page shown by a shortcut; not a click, and not the first page at start.
    setKeyboardFocus(event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                     LastInput::application().kind() == LastInput::Kind::keyboard);
}

void AccessibleGroup::focusOutEvent(QFocusEvent* event) {
    QQuickItem::focusOutEvent(event);
    setKeyboardFocus(false);
}

void AccessibleGroup::setKeyboardFocus(bool on) {
    if (m_keyboardFocus == on) return;
    m_keyboardFocus = on;
    emit keyboardFocusChanged();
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
