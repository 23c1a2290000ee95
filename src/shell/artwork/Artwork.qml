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
    // The playing song's cover: loaded before every other picture waiting, so the page around it never
    // holds it back.
    property bool playing: false

    readonly property string addressSource: !url ? ""
        : playing ? ArtworkSources.playingSource(url, ArtworkCache.revision)
                  : ArtworkSources.source(url, ArtworkCache.revision)
    readonly property string shownSource: String(picture) !== "" ? String(picture) : addressSource
    // An address without a picture is answered with nothing to draw: ready, but of no size.
    readonly property bool showsPicture: image.status === Image.Ready && image.implicitWidth > 0
    // The picture is asked for at the pixels it covers, and from the synchronous provider when the cache
    // already holds it at that size.
    readonly property int pixelWidth: Math.ceil(width * Screen.devicePixelRatio)
    readonly property int pixelHeight: Math.ceil(height * Screen.devicePixelRatio)
    readonly property string imageSource: width > 0 && height > 0
                                          ? ArtworkSources.forSize(shownSource, pixelWidth, pixelHeight) : ""

    // What a shader may sample in place of the drawn frame, with no picture of the frame made for it: the
    // picture's own texture, of which `faceRect` (in the texture's 0 to 1 measure) is the part the frame
    // shows, or the placeholder, drawn as large as the frame.
    readonly property Item face: root.showsPicture ? image : placeholder
    // The size in pixels of the texture `face` gives.
    readonly property size faceSize: root.showsPicture ? Qt.size(image.implicitWidth, image.implicitHeight)
                                                       : Qt.size(root.pixelWidth, root.pixelHeight)
    // As the picture's own drawing cuts it: to whole texels across the side it cuts.
    readonly property rect faceRect: {
        const pw = root.faceSize.width, ph = root.faceSize.height
        if (!root.showsPicture || pw <= 0 || ph <= 0 || root.width <= 0 || root.height <= 0)
            return Qt.rect(0, 0, 1, 1)
        const across = root.width / pw, down = root.height / ph
        if (across > down) {
            const kept = Math.floor(down / across * ph)
            const y = (root.alignment & Qt.AlignTop) ? 0
                    : (root.alignment & Qt.AlignBottom) ? Math.ceil(ph - kept) : Math.ceil((ph - kept) / 2)
            return Qt.rect(0, y / ph, 1, kept / ph)
        }
        const kept = Math.floor(across / down * pw)
        const x = (root.alignment & Qt.AlignLeft) ? 0
                : (root.alignment & Qt.AlignRight) ? Math.ceil(pw - kept) : Math.ceil((pw - kept) / 2)
        return Qt.rect(x / pw, 0, kept / pw, 1)
    }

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
        id: placeholder
        objectName: "artworkPlaceholder"
        anchors.fill: parent
        kind: root.kind
        visible: !root.showsPicture
    }
}
