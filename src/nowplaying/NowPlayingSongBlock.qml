import QtQuick
import QtQuick.Window
import QtQuick.Templates as T
import Velto.Kit
import Velto.Shell
import Velto.NowPlaying

// The song block at the lower left of Now Playing: the cover card, which turns over when the album
// changes, and beside it the artist, the album, the title and the like button, each replaced on its own
// when what it shows changes.
Row {
    id: block
    property NowPlayingController controller
    readonly property SongBlock model: model
    readonly property real side: 150

    spacing: 22.5

    SongBlock {
        id: model
        source: block.controller
        reduceMotion: Motion.reduceMotion
        pictureSize: Qt.size(Math.ceil((block.side - 10) * Screen.devicePixelRatio),
                             Math.ceil((block.side - 10) * Screen.devicePixelRatio))
    }

    T.AbstractButton {
        id: coverButton
        objectName: "cover"
        width: block.side
        height: block.side
        hoverEnabled: true
        // The page's first stop of Tab; a click leaves the keys with the page.
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Accessible.name: model.coverName
        HoverHint.text: model.coverHelp
        HoverHint.hovering: hovered
        onClicked: block.controller.showAlbum()

        contentItem: Item {}
        background: null
        FocusMark { shown: coverButton.visualFocus; z: 1 }

        Item {
            id: card
            anchors.fill: parent
            objectName: "coverCard"
            // The card comes in once, 0.12 s after it is on screen: it fades in and grows toward the top
            // trailing side. Its wait is timed on the clock the frames follow, like every entrance of the
            // page, so it keeps its place among them however long a frame takes.
            property real arrival: 0
            property real waited: 0
            opacity: arrival
            transform: [
                Scale {
                    origin.x: 0
                    origin.y: card.height
                    xScale: Motion.reduceMotion ? 1 : 0.94 + 0.06 * card.arrival
                    yScale: xScale
                },
                Rotation {
                    objectName: "coverTurn"
                    origin.x: card.width / 2
                    origin.y: card.height / 2
                    axis { x: 0; y: 1; z: 0 }
                    angle: model.angle
                    Behavior on angle {
                        enabled: model.angleMs > 0
                        NumberAnimation { duration: model.angleMs; easing: model.angleEasing }
                    }
                }
            ]
            Entrance {
                // Once its cover is at hand: the card comes in with its picture, not a placeholder.
                showing: card.visible && card.Window.window !== null && model.coverReady
                onPlay: arriving.start()
            }
            SequentialAnimation {
                id: arriving
                // The wait as an animation of its own: a pause alone would be timed off that clock.
                NumberAnimation { target: card; property: "waited"; from: 0; to: 1; duration: 120 }
                NumberAnimation {
                    target: card
                    property: "arrival"
                    to: 1
                    duration: Motion.enterMs
                    easing: Motion.enter
                }
            }
            Rectangle {
                anchors.fill: parent
                color: "white"
            }
            Artwork {
                objectName: "coverArt"
                anchors.fill: parent
                playing: true
                anchors.margins: 5
                kind: "album"
                url: String(model.shownCover) !== "" ? model.shownCover : undefined
            }
        }
    }

    Item {
        id: texts
        width: Math.max(0, block.width - block.side - block.spacing)
        height: block.side

        // Drawn through a layer for its shadow, which would cut off whatever reaches out of it: the
        // keyboard's mark round the artist link and the like button, which stand at its edges, reaches
        // 8 points out. The layer takes that room round the texts.
        Item {
            id: shadowed
            readonly property real room: 10
            x: -room
            y: -room
            width: texts.width + 2 * room
            height: texts.height + 2 * room
            layer.enabled: true
            layer.effect: SoftShadow {
                color: Qt.rgba(0, 0, 0, 0.45)
                radius: 8
                dx: 0
                dy: 1
            }

            Item {
                x: shadowed.room
                y: shadowed.room
                width: texts.width
                height: texts.height
                Column {
                    width: parent.width
                    SwapLine {
                        objectName: "artistLine"
                        // Over the album line under it, which the keyboard's mark round the link reaches.
                        z: 1
                        width: parent.width
                        key: model.artistKey
                        song: model.song
                        beat: 4
                        content: Component {
                            Item {
                                property var song
                                implicitHeight: artistLink.implicitHeight + 12
                                implicitWidth: artistLink.implicitWidth
                                ArtistLink {
                                    id: artistLink
                                    y: 12
                                    width: Math.min(implicitWidth, parent.width)
                                    name: parent.song ? parent.song.artist : ""
                                    artist: parent.song ? parent.song.albumArtist : ""
                                    font { family: "Inter"; pixelSize: 28; weight: Font.Bold; capitalization: Font.AllUppercase }
                                    restColor: "white"
                                    tabStop: true
                                }
                            }
                        }
                    }
                    SwapLine {
                        objectName: "albumLine"
                        width: parent.width
                        key: model.albumKey
                        song: model.song
                        beat: 5
                        content: Component {
                            Text {
                                property var song
                                text: song ? song.album : ""
                                font { family: "Inter"; pixelSize: 23; weight: Font.Light; capitalization: Font.AllUppercase }
                                color: "white"
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                    SwapLine {
                        objectName: "titleLine"
                        width: parent.width
                        key: model.songKey
                        song: model.song
                        beat: 6
                        content: Component {
                            Item {
                                property var song
                                implicitHeight: title.implicitHeight + 10
                                implicitWidth: title.implicitWidth
                                Text {
                                    id: title
                                    y: 10
                                    width: parent.width
                                    text: parent.song ? parent.song.title : ""
                                    font { family: "Inter"; pixelSize: 24; weight: Font.Medium }
                                    color: Theme.primary
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                            }
                        }
                    }
                }
                SwapLine {
                    objectName: "likeLine"
                    x: -2
                    anchors.bottom: parent.bottom
                    width: 60
                    height: 32
                    key: model.songKey
                    song: model.song
                    beat: 7
                    content: Component {
                        Item {
                            property var song
                            implicitWidth: like.implicitWidth
                            implicitHeight: like.implicitHeight
                            LikeButton {
                                id: like
                                objectName: "like"
                                song: parent.song ? parent.song.path : ""
                                size: 32
                                frameHeight: 32
                                bare: false
                            }
                        }
                    }
                }
            }
        }
    }
}
