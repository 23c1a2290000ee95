pragma ComponentBehavior: Bound
import QtQuick
import Velto.Shell
import Velto.NowPlaying

// The wall of 72 covers behind Now Playing, leaning toward the playing album artist.
MosaicLayout {
    id: wall
    // The album artist of the playing song; undefined while nothing plays.
    property var albumArtist
    // 0: the tiles' turns animate at every frame; otherwise they step on that beat (ms).
    property int turnStepMs: 0
    readonly property alias model: walls
    // How many tiles the wall has, and how many of them are made, from the first: `tileAt` gives those.
    readonly property int count: tiles.count
    // Whether the wall's picture takes tiles held after their turns in itself (SoftwareWall's patches).
    property bool heldWritten: false
    property int made: 0

    function tileAt(index: int): FlipTile {
        return tiles.itemAt(index) as FlipTile
    }
    // The tiles are made one by one after the count is known.
    function countMade(): int {
        let n = 0
        while (n < tiles.count && tiles.itemAt(n) !== null)
            ++n
        return n
    }

    columns: 12
    spacing: 3
    Accessible.ignored: true

    CoverWallModel {
        id: walls
        library: Stores.library
        pictures: Stores.pictures
        albumArtist: wall.albumArtist
        running: wall.visible
        // The page clips the wall to itself: rows below its height are never seen.
        rowsSeen: walls.rowsIn(wall.parent ? wall.parent.height : wall.height, wall.width, wall.spacing)
    }

    // Tiles whose turns ended, drawn on their own until a few can come to rest in one redraw of the picture.
    HeldTiles {
        id: held
        written: wall.heldWritten
    }

    Repeater {
        id: tiles
        model: walls
        delegate: FlipTile {
            id: tile
            MosaicLayout.span: tile.span
            flips: !Motion.reduceMotion
            stepMs: wall.turnStepMs
            holder: held
        }
        onItemAdded: wall.made = wall.countMade()
        onItemRemoved: wall.made = 0
    }
}
