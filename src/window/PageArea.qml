import QtQuick
import QtQuick.Controls.Basic
import Velto.Kit
import Velto.Shell

// The page area: the page the navigation model names, sliding in from the right when going deeper and from
// the left when going back (fading instead with reduce motion), clipped so it never passes over the chrome.
StackView {
    id: area
    property int page: Nav.Page.quickplay
    property bool forward: true
    // The slide of the change under way, taken when the page changes: the navigation model publishes the
    // direction first, then the page.
    property pageTransition slide: Motion.page(true, Motion.reduceMotion)

    // The views the page table names, by their names: a page's row says which view draws it, and the view
    // is made available here once. Now Playing names none: it takes over the whole window, never this
    // area. Each view is named by its file and loaded when its page is first shown: a view named by its
    // type would be compiled, with every type it uses, when this file is, and a start that shows one page
    // carried all of them.
    component PageView: QtObject {
        required property string name
        required property string source
    }
    property list<PageView> views: [
        PageView { name: "QuickplayView"; source: "qrc:/Velto/Quickplay/QuickplayView.qml" },
        PageView { name: "CollectionView"; source: "qrc:/Velto/Collection/CollectionView.qml" },
        PageView { name: "PlayerSummaryView"; source: "qrc:/Velto/PocketPlayer/PlayerSummaryView.qml" },
        PageView { name: "PlayerSettingsView"; source: "qrc:/Velto/PocketPlayer/PlayerSettingsView.qml" },
        PageView { name: "SettingsView"; source: "qrc:/Velto/Settings/SettingsView.qml" }
    ]

    // The file of the view so named, "" for none.
    function viewNamed(name: string): string {
        for (let i = 0; i < views.length; ++i)
            if (views[i].name === name) return views[i].source
        return ""
    }
    // Every page of the page table with its view's file: [{page, view}]; a page whose view is not here
    // shows nothing.
    readonly property var table: {
        const rows = []
        for (const row of PageTable.pages)
            rows.push({ page: row.page, view: area.viewNamed(row.view), name: row.name })
        return rows
    }

    function viewFor(page: int): string {
        for (let i = 0; i < table.length; ++i)
            if (table[i].page === page) return table[i].view
        return ""
    }
    function nameOf(page: int): string {
        for (let i = 0; i < table.length; ++i)
            if (table[i].page === page) return table[i].name
        return ""
    }

    clip: true
    Component.onCompleted: push(pageSlot, { page: area.page, view: area.viewFor(area.page), name: area.nameOf(area.page) },
                                StackView.Immediate)
    onPageChanged: {
        settled.hold()
        slide = Motion.page(forward, Motion.reduceMotion)
        replace(pageSlot, { page: area.page, view: area.viewFor(area.page), name: area.nameOf(area.page) })
    }

    // A slot is told its page and view when it is made. The page takes the keyboard focus as it is shown,
    // and again when the user presses inside it while the focus is elsewhere.
    Component {
        id: pageSlot
        FocusScope {
            id: slot
            property int page: -1
            property string view: ""
            property string name: ""
            objectName: "page-" + page
            // Read by the page's name: what a reader is told holds the focus where nothing named inside does.
            Accessible.role: Accessible.Pane
            Accessible.name: name
            Loader {
                objectName: "pageView"
                anchors.fill: parent
                focus: true
                source: slot.view
            }
        }
    }
    onCurrentItemChanged: if (currentItem) currentItem.forceActiveFocus()
    // The page takes the keys at once, and a screen reader hears where the focus is once the page is in
    // place: one focus event, on the element that holds it.
    SettledFocus {
        id: settled
        moving: area.busy
    }
    FocusOnPress {
        anchors.fill: parent
        target: area.currentItem
    }

    // The slide is in points, whatever the area's width.
    replaceEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: area.slide.insertFrom.x; to: 0; duration: Motion.enterMs; easing: Motion.enter }
            NumberAnimation { property: "opacity"; from: area.slide.insertFrom.opacity; to: 1; duration: Motion.enterMs; easing: Motion.enter }
        }
    }
    replaceExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "x"; from: 0; to: area.slide.removeTo.x; duration: Motion.enterMs; easing: Motion.enter }
            NumberAnimation { property: "opacity"; from: 1; to: area.slide.removeTo.opacity; duration: Motion.enterMs; easing: Motion.enter }
        }
    }
}
