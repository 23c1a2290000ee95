import QtQuick
import QtQuick.Window

// A turning tile's look (see TurningTile.frag): its card washed, lit and shaded as the wall's picture is
// there, or with `blank` 1 the tile's place bare, or with `blank` 2 the card over the bare place.
// With HeldTile.frag as its shader, a tile at rest drawn as the wall's picture would draw it.
ShaderEffect {
    id: look
    // The tile's place in the wall, in the wall's points.
    required property rect place
    // The wall the tile belongs to: its wash and light are laid out over the whole of it.
    required property Item wall
    required property TintedWall wash
    required property WallPicture picture
    // What the card shows: a texture provider, of which `faceRect` (0 to 1) is the part on the card.
    required property Item face
    property rect faceRect: Qt.rect(0, 0, 1, 1)
    // The size in pixels of the face's texture.
    property size faceSize: Qt.size(1, 1)
    // 0: the card over what lies under it; 1: the bare place; 2: the card over the bare place, opaque.
    property real blank: 0
    // The tile's own place in the wall, in the wall's points (HeldTile.frag: the item reaches past it).
    property rect tileRect: place
    // With HeldTile.frag: when not empty, the washed layer's texels in this rectangle, one a pixel, as that
    // layer would hold them with the tile at rest, rather than the tile as the page shows it.
    property rect texelRect

    readonly property color washFrom: look.wash.washFrom
    readonly property color washTo: look.wash.washTo
    readonly property real washOpacity: look.wash.washOpacity
    readonly property color light: look.wash.light
    readonly property real lightOpacity: look.wash.lightOpacity
    readonly property real lightRadius: look.wash.lightRadius
    readonly property size wallSize: Qt.size(look.wall.width, look.wall.height)
    readonly property point offset: Qt.point(look.place.x, look.place.y)
    readonly property size extent: Qt.size(look.place.width, look.place.height)
    readonly property point origin: look.picture.origin
    // Not drawn (a turning tile's drawing waiting for its next tile), or drawing texels, which the drift
    // does not move, it does not follow the drift's steps.
    readonly property real drift: look.visible && look.texelRect.width <= 0 ? look.picture.drift : 1
    readonly property color ground: look.picture.ground
    readonly property point shadeFrom: look.picture.shadeFrom
    readonly property point shadeTo: look.picture.shadeTo
    readonly property vector3d shadeAlphas: look.picture.shadeAlphas
    readonly property size pictureSize: look.picture.pictureSize
    // The washed layer's texture is as large as its points at the screen's pixel ratio.
    readonly property size pictureTexels: Qt.size(Math.round(Math.ceil(look.pictureSize.width) * Screen.devicePixelRatio),
                                                  Math.round(Math.ceil(look.pictureSize.height) * Screen.devicePixelRatio))

    width: look.place.width
    height: look.place.height
    fragmentShader: Qt.resolvedUrl("TurningTile.frag.qsb")
}
