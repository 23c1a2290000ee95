pragma ComponentBehavior: Bound
import QtQuick
import Velto.Shell

// Minimise, maximise or restore, and close, at the right end of the frameless window's top band.
Row {
    id: controls
    readonly property var window: controls.Window.window
    property color ink: "#8a8a90"
    property color hoverInk: "#ffffff"
    spacing: 2

    component ControlButton: Item {
        id: button
        required property string symbol
        property bool danger: false
        property string label
        signal clicked
        width: 34
        height: 26
        // Tab reaches it; Return and Space press it.
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        function accessiblePressAction() { button.clicked() }
        Keys.onReturnPressed: button.clicked()
        Keys.onSpacePressed: button.clicked()
        // Inside the button: the buttons stand 2 points below the window's top edge, which would cut off a
        // mark laid round them, or leave it no room to read against.
        FocusMark { shown: button.activeFocus; outset: -2 }
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: button.danger ? "#e5484d" : "#30ffffff"
            visible: mouse.containsMouse
        }
        // From the icon font, as every other symbol of the window: the typeface has none of these shapes.
        Symbol {
            anchors.centerIn: parent
            name: button.symbol
            size: 14
            color: mouse.containsMouse ? controls.hoverInk : controls.ink
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }

    ControlButton {
        symbol: "minus"
        label: "Minimise"
        onClicked: controls.window.showMinimized()
    }
    ControlButton {
        symbol: controls.Window.visibility === Window.Maximized ? "square.on.square" : "square"
        label: controls.Window.visibility === Window.Maximized ? "Restore" : "Maximise"
        onClicked: controls.Window.visibility === Window.Maximized ? controls.window.showNormal()
                                                                     : controls.window.showMaximized()
    }
    ControlButton {
        symbol: "xmark"
        label: "Close"
        danger: true
        onClicked: controls.window.close()
    }
}
