import QtQuick
import Velto.Kit
import Velto.Shell

Window {
    id: window
    objectName: "main"
    title: "VELTO"
    // Its size, smallest size and place come from the program as it makes the window (FirstWindow), from
    // the room the screen has.
    visible: true
    // The top band is the title bar: it moves the window and holds the menus and window controls.
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "black"
    // Whatever Qt Quick lays in the window's overlay rather than under a page (popups, dialogs) falls back
    // to the window's own scheme.
    Theme.scheme: Stores.root.dark ? Theme.Dark : Theme.Light

    RootView {
        id: rootView
        objectName: "root"
        anchors.fill: parent
    }

    // The window's menus, over all of its content, in the window's scheme.
    MenuLayer {
        objectName: "menuLayer"
        anchors.fill: parent
        dark: Stores.root.dark
    }

    ResizeEdges { window: window }
}
