import QtQuick
import Velto.Shell

// The top band of the frameless main window: it moves the window when dragged, maximises or restores it on
// a double click, and holds the menus at its left and the window controls at its right.
Item {
    id: band
    // The window the band lies in (a plain window in tests, the main window in the program).
    readonly property var window: band.Window.window
    default property alias menus: menuRow.data
    // Lying on the covers of Now Playing: a shade of black behind the band, and its titles and controls in
    // the ink that reads on it (the frame's rules give both).
    property bool overCovers: false
    readonly property color ink: overCovers ? FrameRules.coverInk() : band.Theme.muted
    readonly property color hoverInk: overCovers ? FrameRules.coverInkHovered() : band.Theme.primary
    height: 30

    // Full over the band's text, then fading out gently over the top of the page.
    Rectangle {
        objectName: "bandShade"
        visible: band.overCovers
        width: parent.width
        height: 64
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, FrameRules.coverShade()) }
            GradientStop { position: 24 / 64; color: Qt.rgba(0, 0, 0, FrameRules.coverShade()) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    DragHandler {
        target: null
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        onActiveChanged: if (active) band.window.startSystemMove()
    }
    TapHandler {
        onDoubleTapped: band.Window.visibility === Window.Maximized ? band.window.showNormal()
                                                                    : band.window.showMaximized()
    }
    Row {
        id: menuRow
        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
    }
    WindowControls {
        anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
        ink: band.overCovers ? band.ink : "#8a8a90"
        hoverInk: band.overCovers ? band.hoverInk : "#ffffff"
    }
}
