pragma ComponentBehavior: Bound
import QtQuick
import Velto.Shell
import Velto.Quickplay
import Velto.Kit
import Velto.Collection

// The collection page: "music", the four section buttons, the chosen section and the library's status
// line; the empty-library page instead while the library holds no song. The section is kept by the
// navigation model; choosing the section already shown keeps its view and state.
Item {
    id: page
    objectName: "collectionView"
    readonly property bool empty: SongLists.all.total === 0
    readonly property int section: Stores.app ? Stores.app.collectionTamsk : Nav.CollectionTamsk.artists

    // The view that draws a section, from the section's row: it names its type, whose file lies beside this
    // one. The file is loaded when the section is first shown.
    function viewFor(section: int): Component {
        for (const row of CollectionSections.rows)
            if (row.section === section) return Qt.createComponent(Qt.resolvedUrl(row.view + ".qml"))
        return null
    }

    EmptyLibraryView {
        anchors.fill: parent
        visible: page.empty
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: 34
        anchors.topMargin: 10
        anchors.rightMargin: 28
        visible: !page.empty

        Item {
            id: titleRow
            width: parent.width
            height: pageTitle.implicitHeight
            Text {
                id: pageTitle
                text: "music"
                font: page.Theme.pageTitle
                color: page.Theme.primary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Row {
                anchors.right: parent.right
                anchors.baseline: pageTitle.baseline
                spacing: 22
                Repeater {
                    model: CollectionSections.rows
                    delegate: MenuButton {
                        required property var modelData
                        objectName: "section-" + modelData.title
                        title: modelData.title
                        size: 15
                        selected: page.section === modelData.section
                        onClicked: Stores.app.collectionTamsk = modelData.section
                        // A pick held on "playlists" opens it, to be dropped on a playlist there.
                        SpringLoaded {
                            active: parent.modelData.section === Nav.CollectionTamsk.playlists && !parent.selected
                            onOpen: Stores.app.collectionTamsk = Nav.CollectionTamsk.playlists
                        }
                    }
                }
            }
        }

        // The chosen section, keyed by the section: the same section again keeps the shown view. Choosing
        // another one exchanges them in place: the old section fades out while the new one fades in over it
        // (with reduce motion too: a fade is not motion). The first section is simply there.
        Exchange {
            id: sectionView
            objectName: "collectionSection"
            anchors.top: titleRow.bottom
            anchors.topMargin: 22
            anchors.bottom: status.top
            anchors.bottomMargin: 6
            width: parent.width
            focus: true
            key: page.empty ? null : page.section
            view: section => page.viewFor(section)
            animated: page.visible
            // The new section takes the focus as it comes in: a reader hears where, once the old one has
            // gone, and not the page around it on the way.
            onExchanging: settled.hold()
        }
        SettledFocus {
            id: settled
            view: sectionView
            moving: sectionView.count > 1
        }

        StatusLine {
            id: status
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            width: parent.width
        }
    }
}
