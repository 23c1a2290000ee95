import QtQuick
import QtTest
import Velto.Shell

// The view exchange: one view per identity, the old one leaving under its motion and gone once out.
TestCase {
    id: testCase
    name: "Exchange"
    when: windowShown
    visible: true
    width: 400
    height: 300

    // Every view made and not yet destroyed.
    property var live: []
    function liveNames() { return live.map(v => v.name) }

    Component {
        id: viewMaker
        FocusScope {
            id: v
            property string name
            property int keys: 0
            objectName: "view-" + name
            Component.onCompleted: testCase.live.push(v)
            Component.onDestruction: testCase.live = testCase.live.filter(other => other !== v)
            Keys.onPressed: ++keys
        }
    }

    Component {
        id: exchangeMaker
        FocusScope {
            anchors.fill: parent
            property alias exchange: exchange
            property var way: Motion.InPlace
            Exchange {
                id: exchange
                anchors.fill: parent
                focus: true
                motion: Motion.exchange(parent.way, Motion.reduceMotion)
                view: viewMaker
                initial: key => ({ name: key })
            }
        }
    }

    function make(way) {
        live = []
        const holder = createTemporaryObject(exchangeMaker, testCase, { way: way })
        holder.forceActiveFocus()
        return holder.exchange
    }

    function cleanup() {
        motionRig.release()
    }

    function test_theOldViewIsGoneWhenTheExchangeEnds() {
        const exchange = make(Motion.InPlace)
        exchange.key = "a"
        const a = exchange.current
        compare(a.name, "a")
        compare(a.opacity, 1) // the first view is simply there
        motionRig.take()
        exchange.key = "a" // the same identity keeps its view
        compare(exchange.current, a)
        compare(exchange.count, 1)
        exchange.key = "b"
        const b = exchange.current
        compare(b.name, "b")
        compare(exchange.count, 2)
        motionRig.step(120)
        verify(a.opacity > 0.05 && a.opacity < 0.95, "the old view fades out: " + a.opacity)
        verify(b.opacity > 0.05 && b.opacity < 0.95, "the new view fades in: " + b.opacity)
        verify(!a.enabled)
        motionRig.step(1000)
        compare(b.opacity, 1)
        compare(exchange.count, 1)
        tryVerify(() => liveNames().join() === "b", 1000, "only the new view is left: " + liveNames())
        // No identity: the view leaves and none comes.
        exchange.key = null
        compare(exchange.current, null)
        motionRig.step(1000)
        compare(exchange.count, 0)
        tryVerify(() => liveNames().length === 0, 1000, "no view is left: " + liveNames())
    }

    function test_rapidExchangesLeaveOneView() {
        const exchange = make(Motion.FromRight)
        exchange.key = "a"
        motionRig.take()
        for (const key of ["b", "c", "a", "d"]) {
            exchange.key = key
            motionRig.step(50)
        }
        // Each one made is still on its way out, under the newest.
        compare(exchange.count, 5)
        const d = exchange.current
        compare(d.name, "d")
        verify(d.enabled)
        motionRig.step(1000)
        compare(exchange.count, 1)
        compare(exchange.current, d)
        tryVerify(() => liveNames().join() === "d", 1000, "one view is left: " + liveNames())
        compare(d.opacity, 1)
        compare(d.x, 0)
    }

    function test_theNewViewTakesTheFocus() {
        const exchange = make(Motion.InPlace)
        exchange.key = "a"
        const a = exchange.current
        verify(a.activeFocus)
        exchange.key = "b"
        const b = exchange.current
        verify(b.activeFocus, "the new view has the keyboard")
        verify(!a.activeFocus)
        keyClick(Qt.Key_Down)
        compare(b.keys, 1)
        compare(a.keys, 0)
    }

    // A view coming from the right and leaving that way: with reduce motion it only fades, in place.
    function test_reduceMotionOnlyFades() {
        const shift = Motion.reduceMotion ? 0 : 30
        const exchange = make(Motion.FromRight)
        exchange.key = "a"
        const a = exchange.current
        motionRig.take()
        exchange.key = "b"
        const b = exchange.current
        compare(b.x, shift)
        compare(b.opacity, 0)
        motionRig.step(120)
        verify(a.opacity > 0.05 && a.opacity < 0.95, "the old view fades: " + a.opacity)
        verify(b.opacity > 0.05 && b.opacity < 0.95, "the new view fades: " + b.opacity)
        if (shift === 0) {
            compare(a.x, 0)
            compare(b.x, 0)
        } else {
            verify(a.x > 0 && a.x < shift, "the old view moves right: " + a.x)
            verify(b.x > 0 && b.x < shift, "the new view comes from the right: " + b.x)
        }
        motionRig.step(1000)
        compare(b.x, 0)
        compare(b.opacity, 1)
        compare(exchange.count, 1)
    }
}
