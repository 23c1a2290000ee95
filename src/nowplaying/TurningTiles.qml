pragma ComponentBehavior: Bound
import QtQuick
import Velto.NowPlaying

// The tiles of the wall that are turning, each drawn on its own over its place in the wall's picture, which
// meanwhile holds still, and those held after their turns until the picture takes them. A tile's drawing is
// not made for its turn and thrown away after it: when the turn is over it waits, drawing nothing, for the
// next tile that turns. A drawing is made only when every one made so far is in use.
Item {
    id: tiles
    required property CoverWall wall
    required property TintedWall wash
    required property WallPicture picture
    // The wall's picture as a plain picture, in software GL: held tiles are written into it.
    property SoftwareWall software: null
    // How many tiles are turning now.
    property int turning: 0
    // How many drawings are made, in use or waiting.
    property int made: 0
    // The drawings waiting for a tile.
    property var waiting: []

    function take(tile: FlipTile): TurningTile {
        const drawing = tiles.waiting.pop()
        if (drawing !== undefined) {
            drawing.tile = tile
            return drawing
        }
        ++tiles.made
        return making.createObject(tiles, { tile: tile, wall: tiles.wall, wash: tiles.wash,
                                            picture: tiles.picture, software: tiles.software }) as TurningTile
    }
    function giveBack(drawing: TurningTile) {
        drawing.tile = null
        tiles.waiting.push(drawing)
    }

    Component {
        id: making
        TurningTile {}
    }

    Repeater {
        model: tiles.wall.count
        delegate: Item {
            id: slot
            required property int index
            readonly property FlipTile tile: tiles.wall.made > slot.index ? tiles.wall.tileAt(slot.index) : null
            readonly property bool turning: slot.tile !== null && slot.tile.card.turning
            readonly property bool drawn: slot.tile !== null && slot.tile.card.drawnOnItsOwn
            property TurningTile drawing: null
            property bool counted: false
            function follow() {
                if (slot.drawn && slot.drawing === null) {
                    slot.drawing = tiles.take(slot.tile)
                } else if (!slot.drawn && slot.drawing !== null) {
                    tiles.giveBack(slot.drawing)
                    slot.drawing = null
                }
                if (slot.turning !== slot.counted) {
                    tiles.turning += slot.turning ? 1 : -1
                    slot.counted = slot.turning
                }
            }
            onTurningChanged: slot.follow()
            onDrawnChanged: slot.follow()
            Component.onCompleted: slot.follow()
            Component.onDestruction: {
                if (slot.counted)
                    --tiles.turning
                if (slot.drawing !== null)
                    tiles.giveBack(slot.drawing)
            }
        }
    }
}
