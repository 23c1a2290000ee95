import QtQuick
import Velto.Shell

// Put inside an item that appears after the ones before it: when it first comes on screen it fades in
// and, with full motion, slides in from the right, `index` steps after its first sibling.
EntranceEffect {
    property int index: 0
    delayMs: Motion.staggerDelayMs(index)
    shift: Qt.point(Motion.staggerOffset(false, Motion.reduceMotion), 0)
    // Set when made: no entrance, the item is simply there (a cell scrolled into a wall that has arrived).
    property bool skip: false
    playsOnScreen: !skip
    Component.onCompleted: if (skip) show()
}
