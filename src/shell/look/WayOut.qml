import QtQuick
import Velto.Shell

// The way out of a view exchange: the view fades and moves from where it stands to `to`, over the enter time
// with the enter curve unless told otherwise, and then it is gone. Exchange plays it on every view it lets go. Put inside a
// stand-in that only leaves (a copy of a tile whose row has left its model, made where the tile stood), it
// plays on its parent as soon as it is made and takes the stand-in with it.
Item {
    id: out
    property Item target: parent as Item
    // Where the view ends: a shift along x from `restX`, and an opacity. A fade in place by default: a fade is
    // not motion, so it plays with reduce motion too.
    property pageSlide to: Motion.exchange(Motion.InPlace, Motion.reduceMotion).removeTo
    property real restX: 0
    property int duration: Motion.enterMs
    property var easing: Motion.enter
    // A stand-in leaves when it is made and is destroyed when gone. Off, the owner calls play() and hears
    // gone().
    property bool standIn: true
    readonly property bool running: away.running
    signal gone()
    visible: false

    function play() {
        if (!target) return
        shift.to = restX + to.x
        away.restart()
    }

    ParallelAnimation {
        id: away
        NumberAnimation {
            id: shift
            target: out.target
            property: "x"
            duration: out.duration
            easing: out.easing
        }
        NumberAnimation {
            target: out.target
            property: "opacity"
            to: out.to.opacity
            duration: out.duration
            easing: out.easing
        }
        onFinished: {
            out.gone()
            if (out.standIn) out.target.destroy()
        }
    }
    Component.onCompleted: {
        if (!standIn || !target) return
        restX = target.x
        play()
    }
}
