import QtQuick
import Velto.Kit
import Velto.Shell

// One row of a settings page: the title, its help and an optional status on the left, the control at the
// trailing end (or under them, where the row has no room for both), a hairline along the top.
Item {
    id: row
    property string title
    property string help
    // { text, on }, or null for no status line (and no gap for one).
    property var status: null
    // The trailing control.
    default property alias trailing: slot.data

    readonly property bool controlBelow: Controls.controlBelow(width, slot.implicitWidth)

    implicitWidth: column.implicitWidth + 24 + slot.implicitWidth
    implicitHeight: (controlBelow ? column.implicitHeight + 12 + slot.implicitHeight
                                  : Math.max(column.implicitHeight, slot.implicitHeight)) + 2 * 16

    Rectangle {
        width: row.width
        height: 1
        color: row.Theme.line
    }
    Column {
        id: column
        objectName: "rowText"
        y: row.controlBelow ? 16 : (row.height - height) / 2
        spacing: 4
        Text {
            text: row.title
            font: row.Theme.setting
            color: row.Theme.primary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        BalancedText {
            text: row.help
            size: 12
            maxWidth: Controls.helpWidth(row.width, slot.implicitWidth)
            color: row.Theme.secondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            objectName: "statusLine"
            visible: row.status !== null && row.status !== undefined
            width: line.implicitWidth
            height: visible ? line.implicitHeight + 4 : 0
            SettingsStatus {
                id: line
                y: 4
                text: row.status ? row.status.text : ""
                on: row.status ? row.status.on : false
            }
        }
    }
    Item {
        id: slot
        objectName: "rowControl"
        x: row.controlBelow ? 0 : row.width - width
        y: row.controlBelow ? column.y + column.height + 12 : (row.height - height) / 2
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        width: implicitWidth
        height: implicitHeight
    }
}
