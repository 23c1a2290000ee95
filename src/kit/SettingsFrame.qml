pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velto.Kit
import Velto.Shell

// The form of a settings page: its column of sections at the left and, at the right, the chosen section
// under its heading, in a pane that scrolls and opens each section at its top. Everything it shows comes from
// `page`, its table of sections and the section chosen; a section's rows are made with the page.
Item {
    id: frame
    required property SettingsPage page
    // Where the page's rows files are (its own folder: Qt.resolvedUrl(".")).
    required property url rowsFolder
    // A new section fades in over the old one, which fades out; off, it takes the old one's place at once.
    property bool fades: false
    // Room below the rows; the pane scrolls through it.
    property real bottomRoom: 20
    readonly property real shownWidth: Math.min(760, scroller.width - 40)
    readonly property int selection: page.section

    SettingsSectionList {
        id: list
        objectName: "sectionList"
        width: 190
        sections: frame.page.sections
        selection: frame.selection
        label: section => frame.page.label(section)
        hint: section => frame.page.hint(section)
        onChosen: section => frame.page.section = section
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
            // The chosen section's alone: one fading out is cut off below it, and once gone leaves nothing
            // to scroll to.
            contentHeight: (shown.current ? shown.current.height : 0) + frame.bottomRoom
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // Shown, not only while scrolling, wherever the rows overflow the pane; a section that fits has
            // none (a bar the pane's height would read as scrolled nowhere, 0 of 0).
            ScrollBar.vertical: ScrollBar {
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            // A row's control that Tab reaches below the fold scrolls into view.
            FocusReveal { flickable: scroller }

            Exchange {
                id: shown
                width: frame.shownWidth
                fills: false
                key: frame.selection
                initial: section => ({ section: section })
                view: sectionView
                animated: frame.fades
                duration: Motion.hoverMs
                easing: Motion.hover
            }
        }
    }
    // Each section opens at its top, wherever the one before was scrolled to.
    onSelectionChanged: scroller.contentY = 0

    // One section: its heading and its rows.
    Component {
        id: sectionView
        Column {
            id: pane
            required property int section
            objectName: "section" + section
            visible: opacity > 0

            Text {
                objectName: "sectionHeading"
                bottomPadding: 22
                text: frame.page.label(pane.section)
                font.family: pane.Theme.pageTitle.family
                font.pixelSize: pane.Theme.pageTitle.pixelSize
                font.weight: pane.Theme.pageTitle.weight
                font.letterSpacing: -1
                color: pane.Theme.primary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Loader {
                objectName: "rows"
                width: pane.width
                Component.onCompleted: setSource(frame.rowsFolder + frame.page.rows(pane.section) + ".qml",
                                                 { page: frame.page })
            }
        }
    }
}
