import QtQuick
import Velto.NowPlaying

// The washed wall as the page shows it: `source` (a picture of the wall's top left part, as large as the page)
// drifted by `drift` about `origin`, laid on `ground` and darkened from the lower left along the line
// `shadeFrom` to `shadeTo` (see WallPicture.frag). Opaque: one pass over the page is all the wall costs a
// frame, and the picture is drawn anew only when the wall itself changes.
ShaderEffect {
    id: view
    required property Item source
    property point origin
    property real drift: 1
    property color ground: Qt.rgba(10 / 255, 10 / 255, 10 / 255, 1)
    property point shadeFrom
    property point shadeTo
    property vector3d shadeAlphas

    readonly property ShaderEffectSource picture: held
    readonly property size pageSize: Qt.size(view.width, view.height)
    readonly property size pictureSize: Qt.size(view.source.width, view.source.height)

    blending: false
    vertexShader: Qt.resolvedUrl("WallPicture.vert.qsb")
    fragmentShader: Qt.resolvedUrl("WallPicture.frag.qsb")

    ShaderEffectSource {
        id: held
        sourceItem: view.source
        hideSource: true
        smooth: true
        visible: false
    }
    // The picture is drawn anew in the frame whose sync changed what it holds: none follows for it.
    QuietLayer {
        layer: held
    }
}
