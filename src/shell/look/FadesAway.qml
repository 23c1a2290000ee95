import QtQuick
import Velto.Shell

// Put inside a stand-in for a view whose row has left its model (a tile taken off a column): the view itself
// goes with its row at once, so the stand-in, made from the same data where the view stood, fades out in its
// place and then goes. A fade is not motion: it plays with reduce motion too.
Item {
    id: away
    readonly property Item target: parent as Item
    visible: false
    NumberAnimation {
        id: fade
        target: away.target
        property: "opacity"
        to: 0
        duration: Motion.enterMs
        easing: Motion.enter
        onFinished: away.target.destroy()
    }
    Component.onCompleted: if (target) fade.start()
}
