import QtQuick
import Velto.Shell

// The mark of a row that a drag of picks is over: a faint wash of the accent's gradient behind the row and
// a 2-point outline of the same gradient inside its edge, coming and going with the hover curve.
Item {
    id: mark
    property bool active: false

    objectName: "dropHighlight"
    opacity: active ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        NumberAnimation { duration: Motion.hoverMs; easing: Motion.hover }
    }

    Rectangle {
        anchors.fill: parent
        gradient: AccentGradient {}
        opacity: 0.16
    }
    // The outline: the top and bottom run the gradient across, the sides take its two ends.
    Rectangle {
        width: parent.width
        height: 2
        gradient: AccentGradient {}
    }
    Rectangle {
        y: parent.height - 2
        width: parent.width
        height: 2
        gradient: AccentGradient {}
    }
    Rectangle {
        y: 2
        width: 2
        height: parent.height - 4
        color: mark.Theme.accentFrom
    }
    Rectangle {
        x: parent.width - 2
        y: 2
        width: 2
        height: parent.height - 4
        color: mark.Theme.accentTo
    }
}
