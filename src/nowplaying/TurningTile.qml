import QtQuick
import Velto.Shell
import Velto.NowPlaying

// A tile of the wall while it turns, drawn on its own above the wall's picture, so that a turn redraws the
// tile rather than the picture of the whole wall. Its place is covered by the wall as it looks there with no
// tile (washed ground, shaded), and over it the card swings: its picture, sampled straight from the cover's
// own texture (or the placeholder's), turned in perspective as a whole, then washed, lit and shaded as the
// wall's picture is (see TurningTile.frag). Nothing is drawn into a texture of its own for the turn: such a
// texture, made or changed, costs the window a second frame, at the turn's start and at its swap. It is
// placed in the wall's points; whatever holds it drifts it with the wall.
Item {
    id: turning
    // The tile drawn; none while the drawing waits for the next tile that turns (see TurningTiles).
    required property FlipTile tile
    // Its card, or while it waits a card that never turns.
    readonly property FlipTileState card: turning.tile !== null ? turning.tile.card : idle
    // The wall the tile belongs to: its wash and light are laid out over the whole of it.
    required property Item wall
    required property TintedWall wash
    required property WallPicture picture
    // The wall's picture as a plain picture, in software GL (none elsewhere): a held tile is written into it.
    property SoftwareWall software: null

    objectName: "turningTile"
    visible: turning.tile !== null
    x: turning.tile !== null ? turning.tile.x : 0
    y: turning.tile !== null ? turning.tile.y : 0
    width: turning.tile !== null ? turning.tile.width : 0
    height: turning.tile !== null ? turning.tile.height : 0

    // Facing the viewer (at either end of its turn) the card covers the tile's place and draws the bare
    // place under itself, in one pass.
    readonly property bool facing: swing.angle === 0
    // Its turn over, held until the wall's picture takes it: drawn as that picture will draw it, reaching a
    // point past its place on each side, where the picture's filtering blends it with the gap.
    readonly property bool resting: turning.card.held && !turning.card.turning
    readonly property real reach: 1.5
    readonly property bool aboutX: turning.tile !== null && turning.tile.axisX

    FlipTileState {
        id: idle
    }

    // Held where the wall is drawn as a plain picture, the tile is written into that picture once, as the
    // washed layer will hold it, rather than drawn on its own at every frame until the layer takes it.
    WallPatch {
        id: patch
        wall: turning.resting ? turning.software : null
        layer: heldLayer
        place: Qt.rect(turning.x, turning.y, turning.width, turning.height)
        pictureTexels: heldTexels.pictureTexels
    }
    TileWash {
        id: heldTexels
        objectName: "heldTexels"
        place: Qt.rect(0, 0, patch.texels.width, patch.texels.height)
        tileRect: Qt.rect(turning.x, turning.y, turning.width, turning.height)
        texelRect: patch.texels
        wall: turning.wall
        wash: turning.wash
        picture: turning.picture
        face: art.face
        faceRect: art.faceRect
        faceSize: art.faceSize
        blending: false
        fragmentShader: Qt.resolvedUrl("HeldTile.frag.qsb")
    }
    ShaderEffectSource {
        id: heldLayer
        sourceItem: heldTexels
        hideSource: true
        visible: false
        textureSize: patch.texelCount
    }
    // The wall reads the layer in the frame its tile changes in: the layer needs no frame of its own.
    QuietLayer {
        layer: heldLayer
    }
    TileWash {
        objectName: "restingTile"
        visible: turning.resting && !patch.written
        x: -turning.reach
        y: -turning.reach
        place: Qt.rect(turning.x - turning.reach, turning.y - turning.reach, turning.width + 2 * turning.reach,
                       turning.height + 2 * turning.reach)
        tileRect: Qt.rect(turning.x, turning.y, turning.width, turning.height)
        wall: turning.wall
        wash: turning.wash
        picture: turning.picture
        face: art.face
        faceRect: art.faceRect
        faceSize: art.faceSize
        blending: false
        fragmentShader: Qt.resolvedUrl("HeldTile.frag.qsb")
    }
    TileWash {
        objectName: "bareTile"
        visible: !turning.facing && !turning.resting
        place: Qt.rect(turning.x, turning.y, turning.width, turning.height)
        wall: turning.wall
        wash: turning.wash
        picture: turning.picture
        face: art.face
        faceRect: art.faceRect
        faceSize: art.faceSize
        blank: 1
        blending: false
    }
    TileWash {
        objectName: "card"
        visible: !turning.resting
        place: Qt.rect(turning.x, turning.y, turning.width, turning.height)
        wall: turning.wall
        wash: turning.wash
        picture: turning.picture
        face: art.face
        faceRect: art.faceRect
        faceSize: art.faceSize
        blank: turning.facing ? 2 : 0
        blending: !turning.facing
        transform: Rotation {
            id: swing
            origin.x: turning.width / 2
            origin.y: turning.height / 2
            axis { x: turning.aboutX ? 1 : 0; y: turning.aboutX ? 0 : 1; z: 0 }
            angle: turning.card.angle
            Behavior on angle {
                enabled: turning.card.angleMs > 0
                NumberAnimation { duration: turning.card.angleMs; easing: turning.card.angleEasing }
            }
        }
    }

    // The card's picture, never drawn itself: the card samples what it holds. Drawn fully transparent, it
    // still keeps its picture (or its placeholder) made and up to date for that.
    Artwork {
        id: art
        width: turning.width
        height: turning.height
        opacity: 0
        kind: "album"
        alignment: Qt.AlignTop
        url: String(turning.card.shownUrl) !== "" ? turning.card.shownUrl : undefined
        picture: turning.card.shownPictureOf !== ""
                 ? ArtworkSources.artistSource(turning.card.shownPictureOf, ArtworkCache.revision) : ""
    }
}
