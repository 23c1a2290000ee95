#pragma once

#include "HoverAction.h"
#include "shell/KeyChain.h"
#include "shell/RootModel.h"

#include <QAccessible>
#include <QList>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// An item that assistive technology sees as one element: a tile, a row, a link or one of the kit's sliders.
// Its children are hidden; it reports its own name, role, value and state, and offers its default action,
// the named actions of its hover actions (each under its label) and, when it has a right-click menu, the
// menu. Qt Quick's accessible attached properties cannot give named actions, so these items get an
// interface of their own through an accessibility factory (installed when the first element joins a
// window, after Qt Quick's own, so that it is asked first).
//
//     AccessibleElement {
//         accessibleName: "Blue Train, John Coltrane"
//         actions: [playAction, pinAction]
//         onPressed: play()
//     }
//
// While the keyboard cursor of its list stands on it (`cursor`) and that list holds the focus, the element
// is the focused one, so that a screen reader follows the cursor; each move is announced as a focus change.
// What lies outside the clipped view of a scrolling list, is hidden or fully transparent is reported as not
// showing.
class AccessibleElement : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString accessibleName READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString accessibleDescription READ description WRITE setDescription NOTIFY descriptionChanged)
    // The value as text ("Playing", "3:12"); a slider's number is `currentValue`.
    Q_PROPERTY(QString accessibleValue READ value WRITE setValue NOTIFY valueChanged)
    // A QAccessible::Role (Accessible.Button, Accessible.Link, Accessible.Slider, …).
    Q_PROPERTY(int role READ role WRITE setRole NOTIFY roleChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool cursor READ cursor WRITE setCursor NOTIFY cursorChanged)
    // The element is still on its way to where it rests (a tile growing by its lift under the cursor): a move
    // of the focus onto it is told once it has come to rest, where a reader then finds it (SettledFocus).
    Q_PROPERTY(bool settling READ settling WRITE setSettling NOTIFY settlingChanged)
    // Whether the element has a default action (a press); a plain text has none.
    Q_PROPERTY(bool pressable READ pressable WRITE setPressable NOTIFY pressableChanged)
    // The element opens a menu of its own (`menuWanted`) instead of through a right-click catcher inside.
    Q_PROPERTY(bool ownMenu READ ownMenu WRITE setOwnMenu NOTIFY pressableChanged)
    Q_PROPERTY(QQmlListProperty<HoverAction> actions READ actions NOTIFY actionsChanged)
    // More named actions after `actions`, by label, for a view whose actions are not HoverAction objects:
    // running one emits `named` with its place in this list.
    Q_PROPERTY(QStringList actionLabels READ actionLabels WRITE setActionLabels NOTIFY actionsChanged)
    // For a slider.
    Q_PROPERTY(double currentValue READ currentValue WRITE setCurrentValue NOTIFY rangeChanged)
    Q_PROPERTY(double minimumValue READ minimumValue WRITE setMinimumValue NOTIFY rangeChanged)
    Q_PROPERTY(double maximumValue READ maximumValue WRITE setMaximumValue NOTIFY rangeChanged)
    Q_PROPERTY(double stepSize READ stepSize WRITE setStepSize NOTIFY rangeChanged)
public:
    explicit AccessibleElement(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QString description() const { return m_description; }
    void setDescription(const QString& description);
    QString value() const { return m_value; }
    void setValue(const QString& value);
    int role() const { return m_role; }
    void setRole(int role);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool cursor() const { return m_cursor; }
    void setCursor(bool cursor);
    bool settling() const { return m_settling; }
    void setSettling(bool settling);
    bool pressable() const { return m_pressable; }
    void setPressable(bool pressable);
    bool ownMenu() const { return m_ownMenu; }
    void setOwnMenu(bool own);
    QQmlListProperty<HoverAction> actions();
    const QList<HoverAction*>& actionList() const { return m_actions; }
    QStringList actionLabels() const { return m_labels; }
    void setActionLabels(const QStringList& labels);
    double currentValue() const { return m_current; }
    void setCurrentValue(double value);
    double minimumValue() const { return m_minimum; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximum; }
    void setMaximumValue(double value);
    double stepSize() const { return m_step; }
    void setStepSize(double value);

    // The names of the element's actions, in order: the press, the named actions by label (a label met
    // before is left out), a slider's increase and decrease, and the menu when there is one.
    QStringList actionNames() const;
    // Runs the action of that name; false when the element has none of that name.
    Q_INVOKABLE bool perform(const QString& action);
    // Opens the element's right-click menu for the keyboard; false when it has none.
    Q_INVOKABLE bool openMenu() { return perform(QAccessibleActionInterface::showMenuAction()); }
    // The element's focus for assistive technology: it holds the keyboard focus, or it is its view's cursor
    // while the view holds it.
    bool focusedForAssistive() const;
    // Shown on screen: visible, not fully transparent, and not scrolled out of a clipping view.
    bool onScreen() const { return onScreen(this); }
    static bool onScreen(const QQuickItem* item);
    // A menu of the program that made `item` is open: its lit row, not `item`, has a reader's focus.
    static bool menuOpen(const QQuickItem* item);

    // Puts the factory in place once Qt Quick's is (idempotent; called as elements join windows).
    static void installFactory();
    // The name assistive technology reads for `item`, or for the nearest item above it that has one: what a
    // menu opened from it is named after. Empty when nothing up to the window has a name.
    static QString nameOf(QQuickItem* item);

signals:
    void nameChanged();
    void descriptionChanged();
    void valueChanged();
    void roleChanged();
    void selectedChanged();
    void cursorChanged();
    void settlingChanged();
    void pressableChanged();
    void actionsChanged();
    void rangeChanged();
    // The default action, from assistive technology (a click is the view's own business).
    void pressed();
    // A slider asked to move to `value` (already held within its range).
    void adjusted(double value);
    // The named action at `index` of `actionLabels` was asked for.
    void named(int index);
    // The keyboard or a screen reader asked for the element's own menu.
    void menuWanted();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void notify(int eventType);
    void stateChanged();
    // While the element is its view's cursor: the keyboard focus coming back to that view (by Tab, or
    // from another page) is a move of the focus onto this element, announced after the view's own.
    void followFocus();
    // The element itself is the window's keyboard focus: Qt Quick tells assistive technology of that.
    bool holdsKeyboardFocus() const;
    QQuickItem* menuCatcher() const;

    QString m_name, m_description, m_value;
    int m_role;
    bool m_selected = false;
    bool m_cursor = false;
    bool m_settling = false;
    bool m_pressable = true;
    bool m_ownMenu = false;
    QList<HoverAction*> m_actions;
    QStringList m_labels;
    double m_current = 0, m_minimum = 0, m_maximum = 0, m_step = 1;
    QMetaObject::Connection m_focusWatch;
    bool m_focusHeld = false;
};

// The Menu key and Shift+F10 on a list, a grid or a page that keeps a keyboard cursor: the right-click menu
// of the element under the cursor opens under it. A page layer of the window's key chain, so a focused view
// with a menu of its own opens that one first.
class CursorMenuKey : public KeyLayer {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit CursorMenuKey(QQuickItem* parent = nullptr);

    // The element under the keyboard cursor inside the focused view that has a menu (or any, without
    // `withMenu`); none without one.
    static AccessibleElement* cursorElement(QQuickItem* focus, bool withMenu = true);
};

// A part of a view that is drawn but out of reach while `concealed` (Quickplay's half pushed to the back):
// assistive technology then sees it as one element that is not showing and has no children, and sees its
// content as usual otherwise. Qt Quick would list the content of an item that is only ignored.
//
// A group may hold the keyboard focus for its view (the view's keys reach the view through it): a reader
// then hears the group's name, and `keyboardFocus` says the focus came while the keyboard was driving, for
// the view to draw its mark.
class AccessibleGroup : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString accessibleName READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool concealed READ concealed WRITE setConcealed NOTIFY concealedChanged)
    Q_PROPERTY(bool keyboardFocus READ keyboardFocus NOTIFY keyboardFocusChanged)
public:
    explicit AccessibleGroup(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    bool concealed() const { return m_concealed; }
    void setConcealed(bool concealed);
    bool keyboardFocus() const { return m_keyboardFocus; }

signals:
    void nameChanged();
    void concealedChanged();
    void keyboardFocusChanged();

protected:
    void componentComplete() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setKeyboardFocus(bool on);

    QString m_name;
    bool m_concealed = false;
    bool m_keyboardFocus = false;
};
