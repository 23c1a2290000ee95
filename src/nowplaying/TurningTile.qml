import QtQuick
import Velto.Shell

// A tile of the wall while it turns, drawn on its own above the wall's picture, so that a turn redraws the
// tile rather than the picture of the whole wall: the card swinging in a picture of the tile's place with a
// margin round it (the near edge grows as it swings toward the viewer), washed, laid on the ground and shaded
// as the wall's picture is there (see TurningTile.frag). It is placed in the wall's points; whatever holds it
// drifts it with the wall.
ShaderEffect {
    id: turning
    required property FlipTile tile
    // The wall the tile belongs to: its wash and light are laid out over the whole of it.
    required property Item wall
    required property TintedWall wash
    required property WallPicture picture

    // Enough for the near edge of a card that swings about its centre in Qt Quick's perspective.
    readonly property real margin: Math.ceil(Math.max(tile.width, tile.height) * 0.1) + 1

    readonly property ShaderEffectSource face: faceSource
    readonly property color washFrom: turning.wash.washFrom
    readonly property color washTo: turning.wash.washTo
    readonly property real washOpacity: turning.wash.washOpacity
    readonly property color light: turning.wash.light
    readonly property real lightOpacity: turning.wash.lightOpacity
    readonly property real lightRadius: turning.wash.lightRadius
    readonly property size wallSize: Qt.size(turning.wall.width, turning.wall.height)
    readonly property point offset: Qt.point(turning.x, turning.y)
    readonly property size extent: Qt.size(turning.width, turning.height)
    readonly property rect cell: Qt.rect(turning.margin, turning.margin, turning.tile.width, turning.tile.height)
    readonly property point origin: turning.picture.origin
    readonly property real drift: turning.picture.drift
    readonly property color ground: turning.picture.ground
    readonly property point shadeFrom: turning.picture.shadeFrom
    readonly property point shadeTo: turning.picture.shadeTo
    readonly property vector3d shadeAlphas: turning.picture.shadeAlphas

    x: tile.x - margin
    y: tile.y - margin
    width: tile.width + 2 * margin
    height: tile.height + 2 * margin
    fragmentShader: Qt.resolvedUrl("TurningTile.frag.qsb")

    Item {
        id: card
        width: turning.width
        height: turning.height

        Artwork {
            id: art
            x: turning.margin
            y: turning.margin
            width: turning.tile.width
            height: turning.tile.height
            kind: "album"
            alignment: Qt.AlignTop
            url: String(turning.tile.card.shownUrl) !== "" ? turning.tile.card.shownUrl : undefined
            picture: turning.tile.card.shownPictureOf !== ""
                     ? ArtworkSources.artistSource(turning.tile.card.shownPictureOf, ArtworkCache.revision) : ""
            transform: Rotation {
                origin.x: art.width / 2
                origin.y: art.height / 2
                axis { x: turning.tile.axisX ? 1 : 0; y: turning.tile.axisX ? 0 : 1; z: 0 }
                angle: turning.tile.card.angle
                Behavior on angle {
                    enabled: turning.tile.card.angleMs > 0
                    NumberAnimation { duration: turning.tile.card.angleMs; easing: turning.tile.card.angleEasing }
                }
            }
        }
    }
    ShaderEffectSource {
        id: faceSource
        sourceItem: card
        hideSource: true
        smooth: true
        visible: false
    }
}
