pragma ComponentBehavior: Bound
import QtQuick
import Velto.Shell
import Velto.Collection

// The hero without a picture of the artist: the artist's newest covers side by side at the trailing edge,
// over a blurred, saturated copy of the newest, the leftmost fading in from the left. The blur is made once
// for the cover and kept; only the covers' slow zoom moves.
Item {
    id: strip
    property ArtistPageModel model
    property bool drift: false
    readonly property var albums: model ? model.stripAlbums(width, height, revision) : []
    // Asks for the strip again when the artist's albums change.
    property int revision: 0
    readonly property string backdropArt: albums.length > 0 ? albums[albums.length - 1].artwork : ""
    clip: true

    Connections {
        target: strip.model
        function onChanged() { strip.revision++ }
    }

    // The newest cover at a quarter of the strip's size: only its blur is shown.
    readonly property int blurWidth: Math.max(1, Math.ceil(width / 4))
    readonly property int blurHeight: Math.max(1, Math.ceil(height / 4))
    Item {
        id: backdropSource
        width: strip.blurWidth
        height: strip.blurHeight
        visible: false
        Artwork {
            anchors.fill: parent
            url: strip.backdropArt
            kind: "album"
        }
    }
    // The backdrop blurred in two passes (see BlurPass.frag): across into a texture of its size, then down
    // over the whole strip, the colours made 30% more saturated, drawn half as large again and slightly
    // clear. Neither pass draws again unless the cover changes.
    ShaderEffectSource {
        id: small
        sourceItem: backdropSource
        smooth: true
        visible: false
    }
    ShaderEffect {
        id: across
        width: strip.blurWidth
        height: strip.blurHeight
        visible: false
        readonly property var source: small
        readonly property vector2d texel: Qt.vector2d(1 / strip.blurWidth, 0)
        readonly property real sigma: 4.6
        readonly property real saturation: 0
        fragmentShader: Qt.resolvedUrl("BlurPass.frag.qsb")
    }
    ShaderEffectSource {
        id: acrossTexture
        sourceItem: across
        smooth: true
        visible: false
    }
    ShaderEffect {
        objectName: "stripBackdrop"
        anchors.fill: parent
        readonly property var source: acrossTexture
        readonly property vector2d texel: Qt.vector2d(0, 1 / strip.blurHeight)
        readonly property real sigma: 4.6
        readonly property real saturation: 0.3
        fragmentShader: Qt.resolvedUrl("BlurPass.frag.qsb")
        scale: 1.5
        opacity: 0.85
    }

    Row {
        id: covers
        objectName: "coverStrip"
        anchors.right: parent.right
        height: strip.height
        transformOrigin: Item.Right
        layer.enabled: true
        layer.effect: EdgeFade {
            fadeIn: Math.min(0.6 / Math.max(1, strip.albums.length), 0.5)
        }
        Repeater {
            model: strip.albums
            delegate: Artwork {
                required property var modelData
                width: strip.height
                height: strip.height
                url: modelData.artwork
                kind: "album"
            }
        }
        SequentialAnimation on scale {
            running: strip.drift
            loops: Animation.Infinite
            NumberAnimation { to: 1.06; duration: 30000; easing.type: Easing.InOutQuad }
            NumberAnimation { to: 1; duration: 30000; easing.type: Easing.InOutQuad }
        }
    }
}
