pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Velto.Kit
import Velto.Shell
import Velto.Quickplay

// The start page: the pins, new and history half and the Smart DJ half, one in front and the other shrunk
// and faded below it; the library's status line at the foot. While the library has no songs it is the
// empty-library page instead. Every rule lives in the page controller; this file draws it.
FocusScope {
    id: view
    objectName: "quickplayView"

    readonly property bool empty: page.empty
    readonly property QuickplayModel content: QuickplayModel {
        stores: Stores
    }
    readonly property QuickplayPage page: QuickplayPage {
        model: view.content
        defaults: Stores.defaults
        width: area.width
        height: area.height
        reduceMotion: Motion.reduceMotion
        frontFocused: collectionDepth.holdsKeys || smartDJDepth.holdsKeys
    }

    Accessible.role: Accessible.Pane
    Accessible.name: "Quickplay"

    EmptyLibraryView {
        anchors.fill: parent
        visible: view.empty
    }

    // The seeding runs when the page shows and at each change of the number of artists.
    Connections {
        target: Stores.library
        enabled: !view.empty
        function onArtistsChanged() { view.page.seedSmartDJ() }
    }
    onEmptyChanged: if (!empty) page.seedSmartDJ()
    Component.onCompleted: {
        if (!empty) page.seedSmartDJ()
        forceActiveFocus()
        // A pointer that moves lights the tile under it (the page decides).
        page.watchPointer(view)
    }

    focus: true
    activeFocusOnTab: true

    function frontDepth() { return page.front === QuickplayHalf.Half.smartDJ ? smartDJDepth : collectionDepth }
    // The cover of the half behind, while it can take the focus; none otherwise.
    function farCover() {
        const back = frontDepth() === smartDJDepth ? collectionDepth : smartDJDepth
        return back.coverButton.visible && back.coverButton.enabled ? back.coverButton : null
    }
    Timer {
        id: keepFront
        interval: 0
        onTriggered: if (!view.activeFocus) view.frontDepth().keepFocus()
    }
    Keys.onPressed: event => {
        event.accepted = !view.empty && view.page.key(event.key, event.modifiers)
    }

    // The halves swap with the cursor on the new front's first tile: a reader hears that tile (or, with no
    // cursor, the half) once it stands where the swap takes it.
    Connections {
        target: view.page
        function onFrontChanging() { settled.hold() }
    }
    SettledFocus {
        id: settled
        moving: collectionDepth.moving || smartDJDepth.moving
    }

    Item {
        id: area
        objectName: "quickplayHalves"
        visible: !view.empty
        width: parent.width
        // The status line's room is kept while it is hidden, so the halves stay where they are when a scan
        // starts and ends.
        height: parent.height - status.height - 6
        clip: true

        // The faint page title, above the right end of a full Smart DJ row.
        Text {
            objectName: "quickplayTitle"
            x: (area.width - view.page.titleBox) / 2 + view.page.titleBox - width - 30 * view.page.scale
            y: view.page.titleY
            text: "quickplay"
            font.pixelSize: view.page.titleSize
            font.weight: Font.Light
            color: view.Theme.primary
            opacity: view.page.front === QuickplayHalf.Half.smartDJ ? 0.05 : 0
            Accessible.ignored: true
            Behavior on opacity {
                NumberAnimation { duration: view.page.swapMs; easing: view.page.swap }
            }
        }

        Depth {
            id: collectionDepth
            objectName: "collectionHalf"
            half: QuickplayHalf.Half.collection
            name: "pins, new and history"
            CollectionHalf {
                anchors.fill: parent
                page: view.page
                content: view.content
            }
        }
        Depth {
            id: smartDJDepth
            objectName: "smartDJHalf"
            half: QuickplayHalf.Half.smartDJ
            name: "Smart DJ"
            SmartDJHalf {
                anchors.fill: parent
                page: view.page
                content: view.content
            }
        }

        // The keyboard's mark on the cover of the half behind, round the half as it is drawn: laid over the
        // page rather than in the half, whose shrinking and fading would thin and pale it, and kept inside
        // the page, which cuts off a half behind that reaches below it.
        Rectangle {
            objectName: "coverFocusRing"
            readonly property Depth depth: collectionDepth.coverFocused ? collectionDepth
                                        : smartDJDepth.coverFocused ? smartDJDepth : null
            readonly property real shown: depth ? depth.shownScale : 1
            readonly property real topEdge: depth ? depth.y - 3 : 0
            visible: depth !== null
            z: 2
            x: depth ? depth.x + depth.width * (1 - shown) / 2 - 3 : 0
            y: topEdge
            width: depth ? depth.width * shown + 6 : 0
            height: depth ? Math.min(depth.height * shown + 6, area.height - 2 - topEdge) : 0
            color: "transparent"
            border.width: 2
            border.color: view.Theme.accentText
            radius: 6
        }
    }

    StatusLine {
        id: status
        x: 34
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        visible: !view.empty && text !== ""
    }

    // A half, in front or pushed back: pushed back it takes no input, shrinks about its top centre and fades,
    // under a cover that brings it forward.
    component Depth: Item {
        id: depth
        required property int half
        required property string name
        default property alias content: holder.data
        readonly property bool far: view.page.front !== half
        readonly property bool hover: cover.hovered
        readonly property bool coverFocused: cover.visualFocus
        // In front and holding the window's keyboard focus (a half behind cannot take it).
        readonly property bool holdsKeys: holder.activeFocus
        readonly property real shownScale: scale * lean.scale
        readonly property bool moving: slide.running

        // The half brought forward holds the page's focus: it takes it from its cover, which goes.
        onFarChanged: if (!far) holder.focus = true
        Component.onCompleted: if (!far) holder.focus = true
        function takeFocus(reason) { holder.forceActiveFocus(reason) }
        function keepFocus() { holder.focus = true }
        readonly property Item coverButton: cover

        width: area.width
        height: view.page.halfHeight(half, view.page.scale)
        y: far ? view.page.backTop : view.page.top
        z: far ? 0 : 1
        transformOrigin: Item.Top
        scale: far ? 0.5 : 1
        opacity: far ? 0.55 : 1
        // Only a half on screen moves: the halves stand hidden behind the empty-library view while the
        // first scan runs, and an animation there would draw the window for nothing.
        Behavior on y {
            enabled: depth.visible
            NumberAnimation { id: slide; duration: view.page.swapMs; easing: view.page.swap }
        }
        Behavior on scale {
            enabled: depth.visible
            NumberAnimation { duration: view.page.swapMs; easing: view.page.swap }
        }
        Behavior on opacity {
            enabled: depth.visible
            NumberAnimation { duration: view.page.swapMs; easing: view.page.swap }
        }

        // The hover's share of the far look, on its own curve: 0.5 → 0.52 and 0.32 → 0.55.
        Item {
            id: lean
            anchors.fill: parent
            transformOrigin: Item.Top
            scale: depth.far && depth.hover ? 0.52 / 0.5 : 1
            opacity: depth.far && !depth.hover ? 0.32 / 0.55 : 1
            Behavior on scale {
                NumberAnimation { duration: Motion.hoverMs; easing: Motion.hover }
            }
            Behavior on opacity {
                NumberAnimation { duration: Motion.hoverMs; easing: Motion.hover }
            }
            // The half in front holds the page's keyboard focus (the page's keys reach the page through
            // it): Tab onto the page before any arrow is heard as this half, and marked round it until the
            // first arrow puts the cursor on a tile.
            //
            // Tab goes on from it to the cover of the half behind, the page's last stop; Shift+Tab from
            // there comes back to it.
            AccessibleGroup {
                id: holder
                anchors.fill: parent
                enabled: !depth.far
                accessibleName: depth.name
                concealed: depth.far
                Keys.onTabPressed: event => {
                    const back = view.farCover()
                    event.accepted = back !== null
                    if (back) back.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            // Inside the half: the page clips at its edges. The half's tiles run on past the page's right
            // edge, under the ring, so the ring lies on a band of the window's colour on either side of its
            // line, where it reads against the band and not against a dark cover.
            Rectangle {
                readonly property real band: 4
                anchors.fill: halfRing
                anchors.margins: -band
                radius: halfRing.radius + band
                color: "transparent"
                border.width: halfRing.border.width + 2 * band
                border.color: depth.Theme.base
                visible: halfRing.visible
            }
            Rectangle {
                id: halfRing
                objectName: "halfFocusRing"
                anchors.fill: parent
                anchors.margins: 4
                color: "transparent"
                border.width: 2
                border.color: depth.Theme.primary
                radius: 4
                // Not while the pointer lights a tile: one mark at a time.
                visible: holder.keyboardFocus && view.page.cursor === "" && !view.page.pointing
            }
            C.AbstractButton {
                id: cover
                objectName: "depthCover"
                anchors.fill: parent
                visible: depth.far
                hoverEnabled: true
                // What a reader can press, the keyboard reaches; a click leaves the focus where it was.
                focusPolicy: Qt.TabFocus
                background: null
                contentItem: null
                Accessible.role: Accessible.Button
                Accessible.name: "Show " + depth.name
                HelpText.text: "Show " + depth.name
                HelpText.hovering: hovered
                Keys.onReturnPressed: cover.clicked()
                Keys.onEnterPressed: cover.clicked()
                Keys.onBacktabPressed: view.frontDepth().takeFocus(Qt.BacktabFocusReason)
                // The arrows walk the half in front, which takes the focus back for them.
                Keys.onLeftPressed: event => {
                    view.frontDepth().takeFocus(Qt.OtherFocusReason)
                    event.accepted = false
                }
                Keys.onRightPressed: event => {
                    view.frontDepth().takeFocus(Qt.OtherFocusReason)
                    event.accepted = false
                }
                // Brought forward, the half takes the focus from its cover, which goes (Depth.onFarChanged).
                onClicked: view.page.bringForwardHalf(depth.half)
                // Left for another part of the window, the page keeps the half in front as the place Tab
                // comes back to; the cover is reached from there. Once the move of the focus is done.
                onActiveFocusChanged: if (!activeFocus) keepFront.restart()
            }
        }
    }
}
