import QtQuick
import Velto.Kit
import Velto.Shell

// A control's help text, drawn in the window's menu layer in its control's scheme: ordinary text on the
// menus' panel colour with their hairline, wrapped when long. It takes no input and is not read by screen
// readers (the control's own name and description are).
Item {
    id: bubble
    required property HoverHint hint
    property bool shown: false
    property bool dark: true

    implicitWidth: Math.min(label.implicitWidth, 280) + 2 * 8
    implicitHeight: label.implicitHeight + 2 * 5
    enabled: false
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Theme.scheme: dark ? Theme.Dark : Theme.Light
    Accessible.ignored: true

    Behavior on opacity {
        NumberAnimation { duration: Motion.hoverMs; easing: Motion.hover }
    }

    PanelShadow {
        anchors.fill: parent
        radius: 5
    }
    Rectangle {
        objectName: "helpBackground"
        anchors.fill: parent
        radius: 5
        color: bubble.Theme.panel
        border.width: 1
        border.color: bubble.Theme.line
    }
    Text {
        id: label
        objectName: "helpLabel"
        x: 8
        y: 5
        width: bubble.width - 16
        text: bubble.hint.text
        font: bubble.Theme.detail
        color: bubble.Theme.primary
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
