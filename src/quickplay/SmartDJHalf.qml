pragma ComponentBehavior: Bound
import QtQuick
import Velto.Shell
import Velto.Kit
import Velto.Quickplay

// The Smart DJ half: a tile for each Smart DJ artist, washed in colours chosen so that neighbours differ,
// then, while fewer than five are kept, the tile that adds one.
Item {
    id: half
    required property QuickplayPage page
    required property QuickplayModel content
    readonly property real s: page.scale
    readonly property int arrival: page.smartDJArrival
    readonly property real tileWidth: Math.round(176 * s)
    readonly property real tileHeight: Math.round(132 * s)

    SmartDJWashes {
        id: washes
        model: half.content
        pictures: Stores.pictures
    }

    Row {
        id: row
        objectName: "smartDJRow"
        // Centred; while the tiles change the row glides to its new centre with them instead of jumping.
        x: Math.round((half.width - width) / 2)
        Behavior on x {
            enabled: row.moving
            NumberAnimation { duration: Motion.moveMs(Motion.reduceMotion); easing: Motion.enter }
        }
        y: 12
        spacing: 8 * half.s
        // Adding or removing an artist slides the tiles after it to their new places; a tile that joins fades
        // in where it lands and one taken off fades out where it stood. With reduce motion the tiles jump and
        // the fades stay.
        move: Transition {
            NumberAnimation { property: "x"; duration: Motion.moveMs(Motion.reduceMotion); easing: Motion.enter }
        }
        // From a change of the artists until the row has laid its tiles out again.
        property bool moving: false
        onPositioningComplete: moving = false
        Connections {
            target: half.content.smartDJ
            function onRowsAboutToBeInserted() { row.moving = true }
            function onRowsAboutToBeRemoved(parent: var, first: int, last: int) {
                row.moving = true
                for (let i = first; i <= last; ++i) {
                    const t = tiles.itemAt(i) as SmartDJTile
                    if (!t) continue
                    const at = t.mapToItem(half, 0, 0)
                    leavingTile.createObject(half, {
                        artistName: t.artistName, artwork: t.artwork, tint: t.tint, nameSize: t.nameSize,
                        x: at.x, y: at.y, width: t.width, height: t.height, opacity: t.opacity
                    })
                }
            }
        }
        Component {
            id: leavingTile
            SmartDJTile {
                objectName: "leavingTile:" + artistName
                z: -1
                enabled: false
                Accessible.ignored: true
                WayOut {}
            }
        }

        Repeater {
            id: tiles
            model: half.content.smartDJ
            SmartDJTile {
                id: djTile
                required property int index
                required property string itemId
                required property string key
                width: half.tileWidth
                height: half.tileHeight
                objectName: itemId
                artistName: key
                tint: { washes.chosen; return washes.tint(key, index) }
                nameSize: SmartDJLook.nameSize(half.s)
                cursor: half.page.cursor === itemId
                marked: half.page.marked === itemId
                pointing: half.page.pointing
                actions: [pinAction, showAction, removeAction]
                menu: ArtistMenu {
                    name: djTile.key
                    showInCollection: true
                }
                onPlay: half.page.startSmartDJ(key)
                onShow: half.page.showArtist(key)

                readonly property bool pinned: Stores.app && Stores.app.pins && half.page.pinned("artist:" + key)
                readonly property HoverAction pinAction: HoverAction {
                    symbol: djTile.pinned ? "pin.slash" : "pin"
                    label: djTile.pinned ? "Unpin from Quickplay" : "Pin to Quickplay"
                    onRun: half.page.togglePin("artist:" + djTile.key)
                }
                readonly property HoverAction showAction: HoverAction {
                    symbol: "arrow.up.right"
                    label: "Show in Collection"
                    onRun: half.page.showArtist(djTile.key)
                }
                readonly property HoverAction removeAction: HoverAction {
                    symbol: "minus"
                    label: "Remove from Smart DJ"
                    onRun: half.page.toggleSmartDJ(djTile.key)
                }
                Arrival { index: djTile.index; token: half.arrival; fadesIn: row.moving }
                StaggerIn { index: djTile.index }
            }
        }
        AddSmartDJTile {
            id: add
            objectName: "dj:add"
            visible: half.content.smartDJ.count <= 4
            width: half.tileWidth
            height: half.tileHeight
            page: half.page
            cursor: half.page.cursor === "dj:add"
            marked: half.page.marked === "dj:add"
            // Back when an artist is taken off the full row: it fades in where it lands.
            onVisibleChanged: if (visible && row.moving) addArrival.fadeIn()
            Arrival { id: addArrival; index: half.content.smartDJ.count; token: half.arrival }
            StaggerIn { index: half.content.smartDJ.count }
        }
    }
}
