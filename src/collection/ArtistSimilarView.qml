pragma ComponentBehavior: Bound
import QtQuick
import Velto.Shell
import Velto.Kit
import Velto.Collection

// Up to eight artists of the collection close to this one, each with the reason; a tile opens that artist.
// Nothing at all while there are none.
Column {
    id: block
    property string artistName
    property ArtistSection section
    readonly property ArtistSimilar similar: ArtistSimilar {
        relations: Stores.relations
        library: Stores.library
        lastFM: Stores.lastFM
        artist: block.artistName
    }
    visible: similar.count > 0
    height: visible ? implicitHeight : 0
    spacing: 16

    Caps {
        text: block.similar.title
        size: 11
        color: block.Theme.primary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // The row's own room; the list overflows it on every side, so that a tile lifted under the keyboard's
    // cursor shows its whole ring inside the list's clip.
    Item {
        width: block.width
        height: 140 + 4 + 18 + 4 + 16 + 12 + 6
        ListView {
            id: row
            objectName: "similarArtists"
            // Beyond the row: the room a lifted tile's ring takes, with some of the page round it.
            readonly property real overflow: 14
            x: -overflow
            y: 6 - overflow
            width: block.width + 2 * overflow
            height: parent.height + 2 * overflow - 12
            orientation: ListView.Horizontal
            spacing: 20
            leftMargin: overflow
            // Every tile stays made (there are eight at most): Tab reaches a tile scrolled out of the row
            // only while it exists.
            cacheBuffer: 8 * (140 + spacing)
            rightMargin: Math.max(overflow + 40, block.similar.endRoom(width))
            clip: true
            model: block.similar
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: block.similar.title
            layer.enabled: true
            // The row fades out at its right end.
            layer.effect: EdgeFade {
                fadeOut: block.similar.fade
            }
            // Scrolls just far enough to show a tile clear of the fade, with its ring.
            function reveal(tile: Item) {
                contentX = block.similar.revealX(tile.x, tile.x + tile.width, contentX, width,
                                                 originX - leftMargin,
                                                 originX + contentWidth + rightMargin - width)
            }

            delegate: Column {
                id: column
                required property string name
                required property string reason
                required property string artwork
                required property int index
                width: 140
                spacing: 4
                // A horizontal list keeps its content at its top: the tiles stand below the overflow here.
                topPadding: row.overflow
                z: tile.lifted ? 1 : 0

                readonly property HoverAction smartDJAction: HoverAction {
                    symbol: "dot.radiowaves.left.and.right"
                    label: "Smart DJ"
                    onRun: Stores.startSmartDJ(column.name)
                }

                Tile {
                    id: tile
                    width: 140
                    height: 140
                    url: column.artwork
                    kind: "artist"
                    picture: ArtworkSources.artistSource(column.name, ArtworkCache.revision)
                    title: column.name
                    label: Tile.Never
                    ring: true
                    lift: 1.04
                    actions: [column.smartDJAction]
                    onActivated: if (block.section) block.section.showArtist(column.name)
                    // The help leaves the artist's name and reason under the tile readable: it goes below them.
                    HelpText.keepClear: [similarName, similarReason]
                    // Each tile is a stop of Tab, marked as the keyboard's cursor while it holds the focus; Return
                    // opens the artist and the Menu key its menu (the menu below catches it).
                    activeFocusOnTab: true
                    cursor: activeFocus
                    onActiveFocusChanged: if (activeFocus) row.reveal(column)
                    Keys.onPressed: event => {
                        if (tile.rules.activates(event.key, event.modifiers)) {
                            tile.activated()
                            event.accepted = true
                        }
                    }
                    // Beneath the tile's own children, so the Smart DJ button takes its clicks.
                    RightClickMenu {
                        z: -1
                        page: ArtistMenu { name: column.name }
                    }
                }
                Item { width: 1; height: 2 }
                Text {
                    id: similarName
                    width: 140
                    text: column.name
                    font: column.Theme.row
                    color: column.Theme.primary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                Text {
                    id: similarReason
                    width: 140
                    text: column.reason
                    font: column.Theme.detail
                    color: column.Theme.secondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
