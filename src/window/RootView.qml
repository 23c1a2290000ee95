import QtQuick
import QtQuick.Dialogs
import Velto.Kit
import Velto.Shell
import Velto.NowPlaying
import Velto.Quickplay

// The whole content of the main window: backdrop, the chrome (top band with the menus, header, the page
// area with its slide, footer) or Now Playing in its place, Mixview over either, and the drop panel.
// Pages, Now Playing and Mixview are the pages' own views and fill their slots as they are built; the
// slots stay empty until then.
Item {
    id: rootView
    readonly property AppModel app: Stores.app
    readonly property RootModel root: Stores.root
    readonly property bool nowPlaying: app.page === Nav.Page.nowPlaying
    // Mixview's view, laid over the header and page area, or over Now Playing; none until it is built.
    property Component mixview: null

    Theme.scheme: root.dark ? Theme.Dark : Theme.Light

    // The keyboard focus goes with what is shown: Now Playing, Mixview over either, or the page.
    function focusShown() {
        if (app.mixviewOpen) (nowPlaying ? nowPlayingMixview : chromeMixview).forceActiveFocus()
        else if (nowPlaying) nowPlayingSlot.forceActiveFocus()
        else if (pageArea.currentItem) pageArea.currentItem.forceActiveFocus()
    }
    onNowPlayingChanged: {
        nowPlayingSettled.hold()
        // Leaving, the page area is told its new page after this: the focus goes to that page, not to Now
        // Playing's empty slot it still shows.
        if (nowPlaying) focusShown()
        else afterPageChange.start()
    }
    Timer {
        id: afterPageChange
        interval: 0
        onTriggered: rootView.focusShown()
    }
    Connections {
        target: rootView.app
        function onMixviewChanged() {
            // Closing over the pages: a reader hears where the focus went back to once Mixview has faded.
            if (!rootView.app.mixviewOpen && !rootView.nowPlaying) mixviewSettled.hold()
            // Closing over Now Playing: the focus goes back to the control that opened Mixview, which must
            // show for the user to see it and for a reader to be told of it.
            if (!rootView.app.mixviewOpen && rootView.nowPlaying) {
                const page = nowPlayingPage.item as NowPlayingView
                if (page) page.controller.wake()
                nowPlayingSettled.hold()
            }
            rootView.focusShown()
        }
    }
    // The page area gives the focus to the slot of each new page, Now Playing's empty one too, in the same
    // turn as Now Playing shows: Now Playing takes it back.
    Connections {
        target: pageArea
        function onCurrentItemChanged() { if (rootView.nowPlaying) rootView.focusShown() }
    }

    // Seen only where the chrome's opaque backdrop does not cover the window: while the two cross-fade, and
    // under Mixview or Now Playing before the page is made. Left out under the opaque chrome and under Now
    // Playing's wall, as opaque, where every frame would fill the window once more for nothing (where the
    // window is drawn in software, a pass over every pixel on the CPU).
    Rectangle {
        anchors.fill: parent
        color: rootView.Theme.base
        visible: chrome.opacity < 1
                 && !(nowPlayingBranch.opacity === 1 && nowPlayingSlot.visible && nowPlayingPage.status === Loader.Ready)
    }

    // The chrome: every page but Now Playing.
    Item {
        id: chrome
        objectName: "chrome"
        anchors.fill: parent
        opacity: rootView.nowPlaying ? 0 : 1
        visible: opacity > 0
        // Out of the keyboard's reach from the moment Now Playing is the page, as it fades out under it.
        enabled: !rootView.nowPlaying
        Behavior on opacity {
            NumberAnimation { duration: Motion.enterMs; easing: Motion.enter }
        }
        onVisibleChanged: if (visible && !rootView.nowPlaying) rootView.focusShown()

        ChromeBackground {
            objectName: "chromeBackground"
            anchors.fill: parent
            plum: rootView.app.page === Nav.Page.quickplay
            lightBand: Component {
                LightBand { underPages: true }
            }
        }

        // The upper part (title band, header, page) above the footer, which Mixview never covers.
        Item {
            anchors.fill: parent

            Item {
                id: upper
                anchors { top: parent.top; left: parent.left; right: parent.right; bottom: footerSlot.top }

                // Header, page and notice. While Mixview lies over them they are out of reach of assistive
                // technology: once Mixview covers them, they are hidden outright (an ignored item would
                // still show its children to a screen reader).
                Item {
                    id: covered
                    objectName: "chromeContent"
                    anchors {
                        top: parent.top; topMargin: titleBand.height
                        left: parent.left; right: parent.right; bottom: parent.bottom
                    }
                    visible: !(rootView.app.mixviewOpen && chromeMixview.opacity === 1)

                    Item {
                        id: headerSlot
                        objectName: "headerSlot"
                        width: parent.width
                        height: header.implicitHeight
                        HeaderView {
                            id: header
                            objectName: "header"
                            anchors.fill: parent
                        }
                    }
                    PageArea {
                        id: pageArea
                        objectName: "pageArea"
                        anchors { top: headerSlot.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
                        page: rootView.app.page
                        forward: rootView.app.forward
                    }
                    Item {
                        id: noticeSlot
                        objectName: "noticeSlot"
                        anchors { bottom: pageArea.bottom; bottomMargin: 10; horizontalCenter: pageArea.horizontalCenter }
                        width: pageArea.width - 40
                        height: 30
                        // Made afresh on the way back from Now Playing: only notices posted after that show.
                        Loader {
                            anchors.fill: parent
                            active: !rootView.nowPlaying
                            sourceComponent: NoticeView {
                                objectName: "notices"
                                maximumWidth: parent ? parent.width : 0
                            }
                        }
                    }
                }
                SettledFocus {
                    id: mixviewSettled
                    view: covered
                    moving: chromeMixview.visible
                }
                // From the window's top, under the title band, which turns dark over it.
                MixviewSlot {
                    id: chromeMixview
                    objectName: "chromeMixview"
                    anchors { top: parent.top; left: covered.left; right: covered.right; bottom: covered.bottom }
                    shown: rootView.app.mixviewOpen && !rootView.nowPlaying
                    view: rootView.mixview
                }
            }
            Item {
                id: footerSlot
                objectName: "footerSlot"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: footer.implicitHeight
                FooterBar {
                    id: footer
                    objectName: "footer"
                    anchors.fill: parent
                    queuePanel: Component { QueuePanel { objectName: "queuePanel" } }
                }
            }
        }
    }

    // Now Playing takes the whole window, always dark; its own view fills this slot.
    Item {
        id: nowPlayingBranch
        objectName: "nowPlayingBranch"
        anchors.fill: parent
        Theme.scheme: Theme.Dark
        opacity: rootView.nowPlaying ? 1 : 0
        // On screen from the moment it is the page, while still transparent: the page's entrances (the
        // song block's lines, its cover card, the wall's sweep) run with the cross-fade, as they would if
        // the page had been there all along, rather than waiting for the page's first drawn frame, which
        // on a software renderer at a large size comes late.
        visible: rootView.nowPlaying || opacity > 0
        Behavior on opacity {
            NumberAnimation { id: nowPlayingFade; duration: Motion.enterMs; easing: Motion.enter }
        }
        // A screen reader hears the page once it has faded in, not while it is still transparent, and
        // nothing of it as it fades out.
        SettledFocus {
            id: nowPlayingSettled
            moving: nowPlayingFade.running
        }
        // An item that is not shown cannot take the focus: the page takes it once it is shown.
        onVisibleChanged: if (visible && rootView.nowPlaying) rootView.focusShown()
        // The page runs under the title band, which lies over it.
        FocusScope {
            id: nowPlayingSlot
            objectName: "nowPlayingSlot"
            anchors.fill: parent
            visible: !(rootView.app.mixviewOpen && nowPlayingMixview.opacity === 1)
            // Made afresh on every visit, so the page starts from its first state each time.
            Loader {
                id: nowPlayingPage
                objectName: "nowPlayingLoader"
                anchors.fill: parent
                focus: true
                active: rootView.nowPlaying
                // By its file, so that the page and its types are made on the first visit, not at start.
                source: active ? "qrc:/Velto/NowPlaying/NowPlayingView.qml" : ""
                onLoaded: item.backButton = nowPlayingBack
            }
            Component {
                id: nowPlayingBack
                BackButton { size: 44 }
            }
        }
        MixviewSlot {
            id: nowPlayingMixview
            objectName: "nowPlayingMixview"
            anchors.fill: nowPlayingSlot
            shown: rootView.app.mixviewOpen && rootView.nowPlaying
            view: rootView.mixview
        }
    }

    // The Menu key on a list, grid or page with a keyboard cursor opens the menu of the item under it.
    CursorMenuKey {}

    // The top band with the menus and the window controls, over the chrome and over Now Playing alike: on
    // Now Playing and under Mixview it lies on their dark backdrop, in their dark scheme, so the window can
    // still be moved, closed and driven from its menus.
    TitleBand {
        id: titleBand
        objectName: "titleBand"
        width: parent.width
        Theme.scheme: FrameRules.bandDark(rootView.root.dark, rootView.nowPlaying, rootView.app.mixviewOpen)
                      ? Theme.Dark : Theme.Light
        overCovers: rootView.nowPlaying
        // Over Now Playing's wall the keyboard's mark lies on a band of dark ground, as on the page.
        Theme.markGround: rootView.nowPlaying ? titleBand.Theme.base : "transparent"
        MenuStrip {
            id: menuStrip
            objectName: "menuStrip"
            ink: titleBand.ink
            hoverInk: titleBand.hoverInk
            commands: Stores.commands
            onAddSongs: Stores.choosers.chooseMusic(false)
            onAddFolder: Stores.choosers.chooseMusic(true)
        }
    }

    // The window's Space and Escape, asked after any open menu, the focused control and the page.
    WindowKeys {
        root: rootView.root
        chrome: !rootView.nowPlaying
    }

    // Files dragged over the window: the panel shows, a drop copies them in.
    DropArea {
        anchors.fill: parent
        // Only a drag that carries files is an import; text or a pick dragged between pages is left alone.
        onEntered: drag => {
            drag.accepted = rootView.root.carriesFiles(drag.urls);
            rootView.root.dropping = drag.accepted;
        }
        onExited: rootView.root.dropping = false
        onDropped: drop => {
            rootView.root.drop(drop.urls);
            drop.accept(Qt.CopyAction);
        }
    }

    Item {
        id: dropPanel
        objectName: "dropPanel"
        anchors.fill: parent
        Theme.scheme: Theme.Dark
        opacity: rootView.root.dropping ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            NumberAnimation { duration: Motion.hoverMs; easing: Motion.hover }
        }
        Rectangle {
            anchors.fill: parent
            color: dropPanel.Theme.scrim
        }
        Column {
            anchors.centerIn: parent
            spacing: 8
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "drop to add music"
                font: dropPanel.Theme.display
                color: dropPanel.Theme.primary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: rootView.root.dropSentence
                font: dropPanel.Theme.row
                color: dropPanel.Theme.soft
            }
        }
        // A 3-point outline on the inner side, in the accent running from the leading to the trailing edge.
        Item {
            objectName: "dropOutline"
            anchors.fill: parent
            Rectangle { width: parent.width; height: 3; gradient: AccentGradient {} }
            Rectangle { y: parent.height - 3; width: parent.width; height: 3; gradient: AccentGradient {} }
            Rectangle { y: 3; width: 3; height: parent.height - 6; color: dropPanel.Theme.accentFrom }
            Rectangle { x: parent.width - 3; y: 3; width: 3; height: parent.height - 6; color: dropPanel.Theme.accentTo }
        }
    }

    FileDialog {
        id: addFiles
        objectName: "addFilesDialog"
        currentFolder: Stores.choosers.addMusicFolder()
        title: Stores.choosers.addMusicMessage()
        fileMode: FileDialog.OpenFiles
        acceptLabel: Stores.choosers.addMusicButton()
        nameFilters: [Stores.choosers.audioFilesFilter()]
        onAccepted: Stores.library.bringIn(selectedFiles)
    }
    FolderDialog {
        id: addFolder
        objectName: "addFolderDialog"
        currentFolder: Stores.choosers.addMusicFolder()
        title: Stores.choosers.addMusicMessage()
        acceptLabel: Stores.choosers.addMusicButton()
        onAccepted: Stores.library.bringIn([selectedFolder])
    }
    FolderDialog {
        id: chooseFolder
        objectName: "chooseFolderDialog"
        currentFolder: Stores.choosers.chooseFolderStart
        acceptLabel: Stores.choosers.chooseFolderButton()
        onAccepted: Stores.library.useFolder(selectedFolder)
    }
    // Qt's dialog is made as it first opens: it is dressed in the window's scheme then.
    function openDialog(dialog) {
        dialog.open()
        rootView.root.dressControls(rootView.Window.window)
    }
    Connections {
        target: Stores.choosers
        function onAddMusicRequested() { menuStrip.askAddMusic() }
        function onChooserFallback(folder) { rootView.openDialog(folder ? addFolder : addFiles) }
        function onChooseFolderRequested() { rootView.openDialog(chooseFolder) }
    }

    Component.onCompleted: {
        rootView.root.dressControls(rootView.Window.window);
        root.shown();
    }
}
