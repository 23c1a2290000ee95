import QtQuick
import Velto.Shell

// Where Mixview lies: always dark, fading in and out with the page's entrance motion. A change from one
// seed to another keeps the same view, which re-centres itself. Closed, the view goes, so that opening
// Mixview again starts a new one. Shown, it holds the keyboard focus.
FocusScope {
    id: slot
    property bool shown: false
    // Another view in Mixview's place; Mixview's own when none is given.
    property Component view: null

    Theme.scheme: Theme.Dark
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        NumberAnimation { duration: Motion.enterMs; easing: Motion.enter }
    }
    onShownChanged: if (shown) forceActiveFocus()
    // A view given in Mixview's place.
    Loader {
        anchors.fill: parent
        focus: slot.view !== null
        active: slot.visible && slot.view !== null
        sourceComponent: slot.view
    }
    // Mixview's own, by its file, so that it and its types are made when it is first opened, not at start.
    Loader {
        anchors.fill: parent
        focus: slot.view === null
        active: slot.visible && slot.view === null
        source: active ? "qrc:/Velto/NowPlaying/MixviewView.qml" : ""
        onLoaded: {
            item.objectName = "mixviewView"
            item.backButton = mixviewBack
        }
    }
    Component {
        id: mixviewBack
        BackButton { size: 26 }
    }
}
