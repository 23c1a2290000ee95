import QtQuick
import Velto.Shell

// The keyboard's mark on a control: an outline in the accent around it while the control has the focus from
// the keyboard (Tab, Shift+Tab), never after a click. Laid inside the control, over what it draws:
//
//     FocusMark { shown: button.visualFocus; round: true }
//
// A control that stands in a row with no room between it and its neighbours gives the mark a `ground`: a band
// of that colour round the outline, over whatever a neighbour draws close by, so that the outline reads
// against the ground and not against a neighbour's own lines. The control is then raised above its
// neighbours while it shows the mark. A view whose controls stand over pictures (Now Playing's wall) gives
// every mark inside it a ground through `Theme.markGround`: no single colour of the outline reads against
// every part of a picture, while the outline on its band does.
//
// The mark of a list's cursor row is a `row` mark: it lies within the row's height, so that the list's edge
// never cuts it, and reaches past the row's sides over the inset the row's shade keeps.
Rectangle {
    id: mark
    property bool shown: false
    property bool round: false
    // How far the outline lies outside the control's edge.
    property real outset: 3
    // The colour of the band round the outline; none while transparent.
    property color ground: Theme.markGround
    property bool row: false

    anchors.fill: parent
    // Over what the control draws, an outline of its own that the mark may lie on included.
    z: 1
    anchors.margins: -outset
    anchors.leftMargin: row ? -6 : anchors.margins
    anchors.rightMargin: row ? -6 : anchors.margins
    anchors.topMargin: row ? 1 : anchors.margins
    anchors.bottomMargin: row ? 2 : anchors.margins
    radius: round ? height / 2 : 6
    color: "transparent"
    border.width: 2
    border.color: Theme.accentText
    visible: shown

    Rectangle {
        // Wider than the room the outline keeps from its control, so a neighbour's line close by is covered
        // where it would run beside the outline.
        readonly property real band: 4
        anchors.fill: parent
        anchors.margins: -band
        radius: mark.round ? height / 2 : mark.radius + band
        color: "transparent"
        border.width: band
        border.color: mark.ground
        visible: mark.ground.a > 0
    }
}
