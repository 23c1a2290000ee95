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

        // The chosen section. Choosing another one exchanges them: the old section fades out while the new
        // one fades in over it, in place, and the old one is dropped once it is gone (with reduce motion
        // too: a fade is not motion). The leaving section takes no input and no focus.
        FocusScope {
            id: sectionView
            objectName: "collectionSection"
            anchors.top: titleRow.bottom
            anchors.topMargin: 22
            anchors.bottom: status.top
            anchors.bottomMargin: 6
            width: parent.width
            focus: true
            // Keyed by the section: the same section again keeps the shown view.
            readonly property int wanted: page.empty ? -1 : page.section
            property int shownSection: -1
            // The shown section's view; null while there is none.
            property Item item: null

            function show() {
                if (shownSection === wanted) return
                shownSection = wanted
                const old = item
                item = null
                if (old) {
                    old.enabled = false
                    old.focus = false
                    old.z = 0
                    const leave = fadeOut.createObject(old, { target: old }) as NumberAnimation
                    leave.start()
                }
                const view = wanted < 0 ? null : page.viewFor(wanted)
                if (!view) return
                // Made at its size, so its grids are cut for the real width from the start; it arrives
                // transparent when another section is there to fade from.
                const made = view.createObject(sectionView, {
                    focus: true,
                    width: sectionView.width,
                    height: sectionView.height,
                    z: 1,
                    opacity: old && page.visible ? 0 : 1
                }) as Item
                made.width = Qt.binding(() => sectionView.width)
                made.height = Qt.binding(() => sectionView.height)
                item = made
                if (made.opacity < 1) {
                    const arrive = fadeIn.createObject(made, { target: made }) as NumberAnimation
                    arrive.start()
                }
            }
            onWantedChanged: show()
            Component.onCompleted: show()

            Component {
                id: fadeIn
                NumberAnimation {
                    id: arriving
                    property: "opacity"
                    to: 1
                    duration: Motion.enterMs
                    easing: Motion.enter
                    onFinished: arriving.destroy()
                }
            }
            Component {
                id: fadeOut
                NumberAnimation {
                    id: leaving
                    property: "opacity"
                    to: 0
                    duration: Motion.enterMs
                    easing: Motion.enter
                    // Takes the section it faded out with it.
                    onFinished: leaving.target.destroy()
                }
            }
        }

        StatusLine {
            id: status
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            width: parent.width
        }
    }
}
