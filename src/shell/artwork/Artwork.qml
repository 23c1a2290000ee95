import QtQuick
import Velto.Shell
import QtQuick.Window

// The picture of an artwork address, filling and clipped to the frame its container gives it, or the
// placeholder of its kind while there is none. A cover the cache already holds is drawn in the first frame.
Item {
    id: root

    // A song or picture file (path or "file:" URL); empty for none.
    property var url
    // "artist", "album", "song" or "playlist": what the placeholder says has no picture.
    property string kind: "album"
    // A picture the caller already has (an image URL, such as an artist's own picture); it wins.
    property url picture
    // Which part of a cropped picture stays in view (Qt.AlignTop keeps an artist's face).
    property int alignment: Qt.AlignCenter

    readonly property string addressSource: url ? ArtworkSources.source(url, ArtworkCache.revision) : ""
    readonly property string shownSource: String(picture) !== "" ? String(picture) : addressSource
    // An address without a picture is answered with nothing to draw: ready, but of no size.
    readonly property bool showsPicture: image.status === Image.Ready && image.implicitWidth > 0
    // The picture is asked for at the pixels it covers, and from the synchronous provider when the cache
    // already holds it at that size.
    readonly property int pixelWidth: Math.ceil(width * Screen.devicePixelRatio)
    readonly property int pixelHeight: Math.ceil(height * Screen.devicePixelRatio)
    readonly property string imageSource: width > 0 && height > 0
                                          ? ArtworkSources.forSize(shownSource, pixelWidth, pixelHeight) : ""

    clip: true

    Image {
        id: image
        objectName: "artworkImage"
        anchors.fill: parent
        // No request before the frame is known: the size is part of what is asked for.
        source: root.imageSource
        asynchronous: !root.imageSource.startsWith("image://artworkheld/")
        sourceSize.width: root.pixelWidth
        sourceSize.height: root.pixelHeight
        fillMode: Image.PreserveAspectCrop
        horizontalAlignment: (root.alignment & Qt.AlignLeft) ? Image.AlignLeft
                           : (root.alignment & Qt.AlignRight) ? Image.AlignRight : Image.AlignHCenter
        verticalAlignment: (root.alignment & Qt.AlignTop) ? Image.AlignTop
                         : (root.alignment & Qt.AlignBottom) ? Image.AlignBottom : Image.AlignVCenter
        smooth: true
    }

    PlaceholderArt {
        objectName: "artworkPlaceholder"
        anchors.fill: parent
        kind: root.kind
        visible: !root.showsPicture
    }
}
