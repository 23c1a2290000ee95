pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import Velto.Shell

// One view for an identity, exchanged for a new one when the identity changes: the old view takes its way out
// (WayOut) under `motion` and is dropped once it is gone, while the new one comes in over it and takes the
// focus. The same identity again keeps its view and all its state; a null identity shows none. Which views
// are there and when one goes is ExchangeViews's rule; how they move is Motion.exchange's.
FocusScope {
    id: exchange
    // The identity of the view shown.
    property var key: null
    // The view made for an identity: a Component, or a function of the identity giving one.
    property var view: null
    // What a view is made with, from its identity, taken when the identity comes: a leaving view keeps
    // showing it.
    property var initial: key => ({})
    property pageTransition motion: Motion.exchange(Motion.InPlace, Motion.reduceMotion)
    // How long the ways in and out take, and their curve.
    property int duration: Motion.enterMs
    property var easing: Motion.enter
    property alias firstArrives: views.firstArrives
    // Off while nobody sees the exchange: the old view goes at once and the new one is simply there.
    property bool animated: true
    // Views are made at the exchange's size and keep it; off, they take its width and their own height.
    property bool fills: true
    // The view of the current identity; null while there is none.
    readonly property Item current: own.current
    // The views there are, the ones on their way out included.
    readonly property alias count: views.count
    // A view begins its way out: it takes no input and no focus from now on. A view that shares something
    // with the one after it (a model the page keeps) lets go of it here.
    signal leaving(Item view)
    // Another view is about to come in, with the focus, while the one shown takes its way out.
    signal exchanging()

    implicitWidth: current ? current.implicitWidth : 0
    implicitHeight: current ? current.implicitHeight : 0

    function show() {
        const none = key === null || key === undefined
        if (animated) exchanging()
        views.show(key, none ? undefined : exchange.initial.call(null, key), animated)
    }
    function viewFor(key: var): Component {
        return typeof view === "function" ? exchange.view.call(null, key) : view
    }
    onKeyChanged: show()
    Component.onCompleted: show()

    QtObject {
        id: own
        property Item current: null
    }
    ExchangeViews {
        id: views
    }

    // Each view stands in a slot of its own, oldest first, so the newest is drawn over the ones leaving. The
    // slots are the instantiator's objects, so a search of the window's objects finds the views in them.
    Instantiator {
        model: views
        // A view that is gone leaves the scene at once: its slot is only deleted later, and until then a
        // search of the window's items would still find it.
        onObjectRemoved: (index, object) => (object as Item).parent = null
        delegate: FocusScope {
            id: slot
            parent: exchange
            required property var key
            required property var initial
            required property int serial
            required property bool leaving
            required property bool arrives
            property Item view: null
            width: exchange.width
            height: exchange.fills ? exchange.height : (view ? view.height : 0)
            focus: !leaving
            enabled: !leaving

            Component.onCompleted: {
                const made = exchange.viewFor(key)
                if (!made) return
                const from = exchange.motion.insertFrom
                const comes = arrives && !from.atRest
                // Made at its size, so a grid in it is cut for the real width from the start, and where its
                // arrival starts.
                const properties = Object.assign({ focus: true, width: width },
                                                 exchange.fills ? { height: height } : {},
                                                 comes ? { x: from.x, opacity: from.opacity } : {},
                                                 initial)
                view = made.createObject(slot, properties) as Item
                if (!view) return
                view.width = Qt.binding(() => slot.width)
                if (exchange.fills) view.height = Qt.binding(() => slot.height)
                if (!leaving) own.current = view
                if (comes) arrival.start()
            }
            onLeavingChanged: {
                if (!leaving) return
                arrival.stop()
                if (own.current === view) own.current = null
                if (!view) {
                    views.gone(serial)
                    return
                }
                exchange.leaving(view)
                away.play()
            }

            ParallelAnimation {
                id: arrival
                NumberAnimation {
                    target: slot.view
                    property: "x"
                    to: 0
                    duration: exchange.duration
                    easing: exchange.easing
                }
                NumberAnimation {
                    target: slot.view
                    property: "opacity"
                    to: 1
                    duration: exchange.duration
                    easing: exchange.easing
                }
            }
            WayOut {
                id: away
                target: slot.view
                to: exchange.motion.removeTo
                duration: exchange.duration
                easing: exchange.easing
                standIn: false
                onGone: views.gone(slot.serial)
            }
        }
    }
}
