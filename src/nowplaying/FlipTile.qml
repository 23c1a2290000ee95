import QtQuick
import QtQuick.Window
import Velto.Shell
import Velto.NowPlaying

// One tile of the cover wall: it fades in once, then turns over like a card whenever it is given another
// picture. Its decisions are its state's. It draws the tile at rest, into the wall's picture; a turn is drawn
// above the wall on its own (TurningTile, from `card`), and meanwhile this holds what it showed before.
Item {
    id: tile
    required property string itemId
    required property url url
    required property string pictureOf
    required property bool axisX
    required property real introDelay
    required property int span
    // Within what the page shows: a tile below it asks for no picture.
    required property bool seen
    property bool flips: true
    property int stepMs: 0
    // The tiles of the wall held after their turns, drawn on their own until the wall's picture takes them.
    property HeldTiles holder: null
    readonly property FlipTileState card: card

    FlipTileState {
        id: card
        flips: tile.flips
        seen: tile.seen
        introDelay: tile.introDelay
        stepMs: tile.stepMs
        holder: tile.holder
        pictureSize: Qt.size(Math.ceil(tile.width * Screen.devicePixelRatio),
                             Math.ceil(tile.height * Screen.devicePixelRatio))
    }
    // A flip changes the row's roles one by one: the item is handed over once all of them are in, so a new
    // id never goes out with the address of the item before it.
    function handOver() {
        card.setItem(tile.itemId, tile.url, tile.pictureOf)
    }
    Timer {
        id: handing
        interval: 0
        onTriggered: tile.handOver()
    }
    onItemIdChanged: handing.restart()
    onUrlChanged: handing.restart()
    onPictureOfChanged: handing.restart()
    Component.onCompleted: tile.handOver()

    Artwork {
        id: art
        anchors.fill: parent
        kind: "album"
        alignment: Qt.AlignTop
        // Asked for once the state has its cover in the cache (it fades in then): a request of its own
        // before that would join the state's load at the usual priority and lose the wall's order.
        url: tile.seen && card.faded && String(card.restUrl) !== "" ? card.restUrl : undefined
        picture: tile.seen && card.restPictureOf !== ""
                 ? ArtworkSources.artistSource(card.restPictureOf, ArtworkCache.revision) : ""
        opacity: 0
        states: State {
            when: card.faded
            PropertyChanges { art.opacity: 1 }
        }
        transitions: Transition {
            SequentialAnimation {
                PauseAnimation { duration: card.fadeDelayMs }
                NumberAnimation { property: "opacity"; duration: card.fadeMs; easing.type: Easing.OutQuad }
            }
        }
    }
}
