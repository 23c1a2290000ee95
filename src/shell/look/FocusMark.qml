import QtQuick
import Velto.Shell

// The keyboard's mark on a control: an outline in the accent around it while the control has the focus from
// the keyboard (Tab, Shift+Tab), never after a click. Laid inside the control, over what it draws:
//
//     FocusMark { shown: button.visualFocus; round: true }
Rectangle {
    property bool shown: false
    property bool round: false
    // How far the outline lies outside the control's edge.
    property real outset: 3

    anchors.fill: parent
    anchors.margins: -outset
    radius: round ? height / 2 : 6
    color: "transparent"
    border.width: 2
    border.color: Theme.accentText
    visible: shown
}
