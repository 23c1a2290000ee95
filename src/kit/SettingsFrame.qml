import QtQuick
import QtQuick.Controls.Basic
import Velto.Kit
import Velto.Shell

// The frame of a settings page: its column of sections at the left and, at the right, the chosen section's
// rows in a pane that scrolls and opens each section at its top. The page owns the sections and the
// selection, puts the rows in the pane at `shownWidth`, and says how tall they are in `shownHeight`.
Item {
    id: frame
    property var sections: []
    property var selection
    // Section → label, section → one-line hint.
    property var label: section => String(section)
    property var hint: section => ""
    signal chosen(var section)
    // The height of the rows the page put in the pane; the pane scrolls through it and `bottomRoom` more.
    property real shownHeight: 0
    property real bottomRoom: 20
    // The scroll bar stays when there is nothing to scroll.
    property bool barAlwaysShown: false
    readonly property real shownWidth: Math.min(760, scroller.width - 40)
    default property alias content: scroller.flickableData

    SettingsSectionList {
        id: list
        objectName: "sectionList"
        width: 190
        sections: frame.sections
        selection: frame.selection
        label: frame.label
        hint: frame.hint
        onChosen: section => frame.chosen(section)
        StaggerIn { index: 0 }
    }

    Item {
        x: list.width + 56
        // Into the page's 40 of trailing padding, where the scroll bar runs clear of the rows.
        width: Math.max(0, frame.width - x) + 40
        height: frame.height
        StaggerIn { index: 1 }

        Flickable {
            id: scroller
            objectName: "sectionScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: frame.shownHeight + frame.bottomRoom
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: frame.barAlwaysShown || scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
        }
    }
    // Each section opens at its top, wherever the one before was scrolled to.
    onSelectionChanged: scroller.contentY = 0
}
