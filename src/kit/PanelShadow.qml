pragma ComponentBehavior: Bound
import QtQuick

// The soft shadow under a floating panel (a menu, a popup, a help text): rings of faint black that grow
// out from the panel's edge and a little downward, so that the panel lifts off whatever lies under it in
// either scheme. Plain rectangles, so that it draws the same on every renderer and costs next to nothing.
Item {
    id: shadow
    // The panel's corner radius.
    property real radius: 0
    // How far the shadow reaches beyond the panel's edge, and how far down it is moved.
    property int spread: 10
    property real drop: 3
    // The darkness of each ring; they add up toward the panel's edge.
    property real strength: 0.035

    Repeater {
        model: shadow.spread
        delegate: Rectangle {
            required property int index
            readonly property real grow: shadow.spread - index
            x: -grow
            y: -grow + shadow.drop
            width: shadow.width + 2 * grow
            height: shadow.height + 2 * grow
            radius: shadow.radius + grow
            color: Qt.rgba(0, 0, 0, shadow.strength)
        }
    }
}
