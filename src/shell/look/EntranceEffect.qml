import QtQuick
import Velto.Shell

// What the entrance effects share: the parent item's opacity follows `progress`, and a translation of
// (1 − progress) × `shift` is added to its transforms. `progress` runs from 0 to 1 with the enter curve.
// Several effects on one item add up: their shifts add and the item's opacity is the product of their
// progresses (a Smart DJ tile staggers in with the page and slides in again with its half).
Item {
    id: effect
    property real delayMs: 0
    // How long the entrance runs; the enter animation's own length unless a view times its own.
    property int durationMs: Motion.enterMs
    property point shift: Qt.point(0, 0)
    property real progress: 0
    // The item it moves; its own transforms are kept and the offset is added to them.
    readonly property Item target: parent as Item
    // Plays by itself the first time the target comes on screen (not when it is made: a view made hidden
    // would have finished before it is seen). Off: the owner calls play(), show() and hide().
    property bool playsOnScreen: false
    // Whether the target is inside what its view shows: a cell made ahead of a scrolling view (in its
    // cache) is not on screen yet.
    property bool inView: true

    // Every effect on the target, this one included, when there are several; the first of them sets the
    // target's opacity.
    property var effects: []
    objectName: "entranceEffect"

    function play() {
        fade.stop()
        fading = false
        run.stop()
        progress = 0
        run.start()
    }
    // Fades in where it stands, without its shift: a view that arrives in the middle of a change (a tile
    // pinned into a column) rather than with its page.
    function fadeIn() {
        run.stop()
        fading = true
        progress = 0
        fade.start()
    }
    property bool fading: false
    property real waited: 0
    // The entrance is under way (waiting for its delay or moving): what a picture of the window waits for.
    readonly property bool running: run.running || fade.running
    // The target shows something new: hidden again, it plays its entrance anew when it is on screen.
    function again() {
        hide()
        entrance.again()
    }
    function hide() {
        run.stop()
        progress = 0
    }
    function show() {
        run.stop()
        progress = 1
    }

    visible: false
    // Whether the target is visible is known once its whole view is made: while it is being made, an item
    // of a view that stands hidden can still read as visible.
    property bool made: false
    Entrance {
        id: entrance
        showing: effect.made && effect.playsOnScreen && effect.inView && effect.target !== null
                  && effect.target.visible && effect.Window.window !== null
        onPlay: effect.play()
    }
    Translate {
        id: offset
        x: effect.fading ? 0 : (1 - effect.progress) * effect.shift.x
        y: effect.fading ? 0 : (1 - effect.progress) * effect.shift.y
    }
    Binding {
        target: effect.target
        property: "opacity"
        when: effect.effects.length === 0 || effect.effects[0] === effect
        value: {
            let p = effect.progress
            for (let i = 0; i < effect.effects.length; ++i)
                if (effect.effects[i] !== effect) p *= effect.effects[i].progress
            return p
        }
    }
    SequentialAnimation {
        id: run
        // The delay as an animation of its own rather than a pause: Qt times a sequence that only pauses
        // with a timer of its own, off the animation clock the frames follow.
        NumberAnimation { target: effect; property: "waited"; from: 0; to: 1; duration: Math.max(0, effect.delayMs) }
        NumberAnimation {
            target: effect
            property: "progress"
            to: 1
            duration: effect.durationMs
            easing: Motion.enter
        }
    }
    NumberAnimation {
        id: fade
        target: effect
        property: "progress"
        to: 1
        duration: Motion.enterMs
        easing: Motion.enter
        onFinished: effect.fading = false
    }
    Component.onCompleted: {
        made = true
        if (!target) return
        target.transform.push(offset)
        const all = []
        for (let i = 0; i < target.children.length; ++i)
            if (target.children[i].objectName === "entranceEffect") all.push(target.children[i])
        if (all.length > 1) effects = all
    }
}
