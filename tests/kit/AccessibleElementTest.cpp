/*
 * Each test builds a fresh window from QML text with QtQuick and the kit imported, so the window's
 * counters start at zero. Scene owns the engine and the window, finds items by objectName through
 * the drawn item tree and asks Qt for their accessible interfaces. The tests then change
 * properties or run actions and read those interfaces again.
 */
#include "kit/AccessibleElement.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// What assistive technology reads of the kit's own elements through Qt's accessibility interfaces, in a
// window of their own: one element per tile or row, its hover actions as named actions, sliders with a real
// range, the focus on the keyboard cursor, and nothing reported as showing that is scrolled away or pushed
// back.
namespace {
// The window is declared after the engine, so it is destroyed first, while the engine that created
// it still exists.
struct Scene {
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    // Stays null when the QML fails to build a window; every test checks it with ASSERT_TRUE
    // before using the scene.
    QQuickItem* root = nullptr;

    explicit Scene(const QString& body) {
        // Lets the import of Velto.Kit be resolved from Qt resources.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The body needs no imports of its own; the URL only names the source in error messages.
        component.setData(("import QtQuick\nimport Velto.Kit\n" + body).toUtf8(), QUrl("test.qml"));
        // qobject_cast gives null unless the root object is a QQuickWindow, so every scene body
        // must have a Window at its root.
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        // On failure the QML errors are printed, and the early return below leaves root null.
        EXPECT_TRUE(window) << component.errorString().toStdString();
        if (!window) return;
        root = window->contentItem();
        window->show();
        window->requestActivate();
        // Waits for the window to be active before any test reads state or focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Through the items drawn: a repeater's rows are not the object children of the window.
    static QQuickItem* find(QQuickItem* in, const QString& name) {
        // Depth first in child-item order, so if a name is used twice the first one found that way
        // wins; the starting item itself is never compared.
        for (QQuickItem* child : in->childItems()) {
            if (child->objectName() == name) return child;
            if (QQuickItem* found = find(child, name)) return found;
        }
        return nullptr;
    }
    QQuickItem* item(const char* name) const {
        // A miss is recorded as a failed expectation that names the item, and null is returned.
        QQuickItem* found = find(root, QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAccessibleInterface* face(const char* name) const {
        // Asked anew on each call, so a test reads the element's current state after changing a
        // property; the interface belongs to Qt, not to the test.
        return QAccessible::queryAccessibleInterface(item(name));
    }
};

// The list is 100 tall and clips, so "below" at y 150 lies outside it. The tile has three hover
// actions, two of them with the same label. The window's played and pinned counters show which
// handler ran.
const char* tiles = R"(
Window {
    width: 400; height: 300
    property int played: 0
    property int pinned: 0
    Item {
        objectName: "list"
        width: 400; height: 100
        clip: true
        AccessibleElement {
            objectName: "tile"
            width: 100; height: 100
            accessibleName: "Blue Hours, Tova Lind"
            actions: [play, pin, twice]
            onPressed: played++
            HoverAction { id: play; label: "Press"; onRun: played += 10 }
            HoverAction { id: pin; label: "Pin to Quickplay"; onRun: pinned++ }
            HoverAction { id: twice; label: "Pin to Quickplay"; onRun: pinned += 100 }
            Text { text: "caption" }
        }
        AccessibleElement {
            objectName: "below"
            y: 150
            width: 100; height: 100
            accessibleName: "scrolled away"
        }
    }
    AccessibleElement {
        objectName: "volume"
        y: 200
        width: 80; height: 20
        role: Accessible.Slider
        accessibleName: "Volume"
        accessibleValue: "50"
        pressable: false
        currentValue: 50
        maximumValue: 100
        stepSize: 5
        onAdjusted: value => currentValue = value
    }
}
)";
} // namespace

// Three hover actions give two names, since a repeated label is listed once. "Press" runs
// onPressed (played becomes 1), not the hover action labelled "Press", which would have added 10.
// The first "Pin to Quickplay" action runs, so pinned is 1, not 100 or 101.
TEST(AccessibleElement, OneElementWithItsNamedActionsEachOnce) {
    Scene s(tiles);
    ASSERT_TRUE(s.root);
    QAccessibleInterface* tile = s.face("tile");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->text(QAccessible::Name), "Blue Hours, Tova Lind");
    EXPECT_EQ(tile->role(), QAccessible::Button);
    EXPECT_EQ(tile->childCount(), 0) << "the caption is part of the element";
    // Its parent lists it: the element is in the tree, not beside it.
    ASSERT_NE(tile->parent(), nullptr);
    EXPECT_GE(tile->parent()->indexOfChild(tile), 0);

    QAccessibleActionInterface* actions = tile->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), (QStringList{"Press", "Pin to Quickplay"}));
    actions->doAction("Press");
    EXPECT_EQ(s.window->property("played").toInt(), 1) << "the press is the element's own";
    actions->doAction("Pin to Quickplay");
    EXPECT_EQ(s.window->property("pinned").toInt(), 1) << "the first action of a label runs";
}

// Moving "below" from y 150 to 50 brings it inside the 100-tall clipping list. Setting the list's
// opacity to 0 then hides the tile inside it.
TEST(AccessibleElement, WhatIsScrolledAwayOrFullyTransparentIsNotShowing) {
    Scene s(tiles);
    ASSERT_TRUE(s.root);
    EXPECT_FALSE(s.face("tile")->state().invisible);
    EXPECT_TRUE(s.face("below")->state().invisible) << "outside its clipping list";
    EXPECT_TRUE(s.face("below")->state().offscreen);
    s.item("below")->setY(50);
    EXPECT_FALSE(s.face("below")->state().invisible);
    s.item("list")->setOpacity(0);
    EXPECT_TRUE(s.face("tile")->state().invisible) << "a transparent parent hides it";
}

// The minimum is never set in the QML, so 0 is the default. "Increase" adds the step of 5, and
// onAdjusted writes 55 back into currentValue. The tile has no slider role and so has no value
// interface.
TEST(AccessibleElement, ASliderGivesItsRangeAndSteps) {
    Scene s(tiles);
    ASSERT_TRUE(s.root);
    QAccessibleInterface* volume = s.face("volume");
    ASSERT_NE(volume, nullptr);
    QAccessibleValueInterface* value = volume->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_EQ(value->maximumValue().toDouble(), 100);
    EXPECT_EQ(value->currentValue().toDouble(), 50);
    EXPECT_EQ(volume->text(QAccessible::Value), "50");
    EXPECT_EQ(volume->actionInterface()->actionNames(), (QStringList{"Increase", "Decrease"}));
    volume->actionInterface()->doAction("Increase");
    EXPECT_EQ(value->currentValue().toDouble(), 55);
    // 250 is beyond the maximum of 100.
    value->setCurrentValue(250);
    EXPECT_EQ(value->currentValue().toDouble(), 100) << "held within the range";
    EXPECT_EQ(s.face("tile")->valueInterface(), nullptr);
}

// The cursor is set to 0 before the view has keyboard focus, so row0 must not count as focused
// until forceActiveFocus.
TEST(AccessibleElement, TheFocusFollowsTheCursorWhileItsViewHasTheKeyboard) {
    Scene s(R"(
Window {
    width: 300; height: 300
    FocusScope {
        objectName: "view"
        width: 300; height: 300
        property int cursor: -1
        Repeater {
            model: 3
            AccessibleElement {
                required property int index
                objectName: "row" + index
                y: index * 30
                width: 300; height: 30
                accessibleName: "Row " + index
                cursor: parent.cursor === index
            }
        }
    }
}
)");
    ASSERT_TRUE(s.root);
    QQuickItem* view = s.item("view");
    view->setProperty("cursor", 0);
    EXPECT_FALSE(s.face("row0")->state().focused) << "without the keyboard the cursor is no focus";
    view->forceActiveFocus();
    EXPECT_TRUE(s.face("row0")->state().focused);
    view->setProperty("cursor", 2);
    EXPECT_TRUE(s.face("row2")->state().focused);
    EXPECT_FALSE(s.face("row0")->state().focused);
    EXPECT_FALSE(s.face("row1")->state().focused);
}

// A list view hands its keyboard focus on to its current row, which is not the cursor's: the cursor's row is
// the focused one all the same, and the row holding Qt's focus is not.
TEST(AccessibleElement, InAListViewTheCursorsRowIsFocusedNotTheCurrentOne) {
    Scene s(R"(
Window {
    width: 300; height: 300
    ListView {
        objectName: "view"
        width: 300; height: 300
        property int cursor: -1
        model: 4
        delegate: AccessibleElement {
            required property int index
            objectName: "row" + index
            width: 300; height: 30
            accessibleName: "Row " + index
            cursor: ListView.view.activeFocus && ListView.view.cursor === index
        }
    }
}
)");
    ASSERT_TRUE(s.root);
    QQuickItem* view = s.item("view");
    // Giving the view focus passes Qt's focus on to its current row, which is row0 by default.
    view->forceActiveFocus();
    // ASSERT, because the checks below only mean something if row0 holds Qt's focus.
    ASSERT_EQ(s.window->activeFocusItem(), s.item("row0")) << "the view's current row holds Qt's focus";
    EXPECT_TRUE(s.face("row0")->state().focused) << "with no cursor, the row holding the focus";
    // Once a cursor is set, row0 keeps Qt's focus but must no longer be reported as focused.
    view->setProperty("cursor", 2);
    EXPECT_TRUE(s.face("row2")->state().focused);
    EXPECT_FALSE(s.face("row0")->state().focused);
    view->setProperty("cursor", 3);
    EXPECT_TRUE(s.face("row3")->state().focused);
    EXPECT_FALSE(s.face("row2")->state().focused);
}

// While concealed, the group keeps its name but lists no children and is marked invisible.
TEST(AccessibleGroup, AConcealedGroupShowsNothingInsideAndOpensAgain) {
    Scene s(R"(
Window {
    width: 300; height: 300
    AccessibleGroup {
        objectName: "half"
        width: 300; height: 300
        accessibleName: "Smart DJ"
        concealed: true
        Rectangle {
            objectName: "button"
            width: 50; height: 50
            Accessible.role: Accessible.Button
            Accessible.name: "Inside"
        }
    }
}
)");
    ASSERT_TRUE(s.root);
    QAccessibleInterface* half = s.face("half");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->childCount(), 0);
    EXPECT_TRUE(half->state().invisible);
    EXPECT_EQ(half->text(QAccessible::Name), "Smart DJ");
    s.item("half")->setProperty("concealed", false);
    // Asked again after the change, so the reopened group's children are counted.
    half = s.face("half");
    ASSERT_NE(half, nullptr);
    EXPECT_FALSE(half->state().invisible);
    ASSERT_EQ(half->childCount(), 1);
    EXPECT_EQ(half->child(0)->text(QAccessible::Name), "Inside");
}
