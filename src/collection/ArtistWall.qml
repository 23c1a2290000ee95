pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velto.Shell
import Velto.Kit
import Velto.Collection

// The wall of artists shown while no artist is chosen: a tile per artist with its name and its counts.
// A click opens the artist's page in place of the wall.
Item {
    id: wall
    property ArtistSection section
    readonly property ArtistListModel artists: ArtistListModel {
        library: Stores.library
    }
    readonly property alias grid: grid
    readonly property real cell: ArtistWallGrid.cellWidth(width)

    ColumnHeader {
        id: header
        count: wall.artists.artistCount
        noun: "artist"
        sort: "a–z"
    }

    GridView {
        id: grid
        objectName: "artistWall"
        anchors.top: header.bottom
        anchors.topMargin: 16 - 6
        anchors.bottom: parent.bottom
        x: -6
        // With the room of the gap after the last column (see ArtistWallGrid).
        width: ArtistWallGrid.viewWidth(wall.width)
        leftMargin: 6
        rightMargin: 6
        topMargin: 6
        bottomMargin: 6
        clip: true
        model: wall.artists
        reuseItems: true
        cellWidth: wall.cell + 24
        cellHeight: wall.cell + 3 + 7 + 18 + 3 + 16 + 28
        boundsBehavior: Flickable.StopAtBounds
        // At the wall's own edge, not the view's (which reaches past it by the last gap).
        ScrollBar.vertical: ScrollBar {
            parent: wall
            x: wall.width + 6 - width
            y: grid.y
            height: grid.height
        }
        Accessible.role: Accessible.List
        Accessible.name: "Artists"
        // Tab reaches the wall; the arrows move its cursor (the current tile), Return opens the artist and
        // the Menu key opens the artist's menu.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Keys.onReturnPressed: if (currentIndex >= 0 && wall.section) wall.section.showArtist(wall.artists.nameAt(currentIndex))
        delegate: Item {
            id: cell
            required property int index
            required property string name
            required property string artwork
            required property int albumCount
            required property int songCount
            readonly property bool pinned: Stores.app !== null && Stores.app.pins.length >= 0
                                           && Stores.app.isPinned("artist:" + name)
            width: wall.cell
            height: grid.cellHeight
            z: tile.lifted ? 1 : 0
            // Each cell comes in when it first shows in the wall, as the wall appears or as it is scrolled
            // to, in its turn of the first twelve; a cell made ahead of the view waits until it is seen, and
            // a cell handed another artist comes in again.
            StaggerIn {
                id: stagger
                index: Motion.wallStaggerIndex(cell.index)
                inView: cell.y + cell.height > grid.contentY && cell.y < grid.contentY + grid.height
            }
            GridView.onReused: stagger.again()

            readonly property HoverAction smartDJAction: HoverAction {
                symbol: "dot.radiowaves.left.and.right"
                label: "Smart DJ"
                onRun: Stores.startSmartDJ(cell.name)
            }
            readonly property HoverAction pinAction: HoverAction {
                symbol: cell.pinned ? "pin.slash" : "pin"
                label: cell.pinned ? "Unpin from Quickplay" : "Pin to Quickplay"
                onRun: Stores.app.togglePin("artist:" + cell.name)
            }

            // Under the tile, so its action buttons take their own clicks; the drag and the right click
            // pass through the tile to it.
            Item {
                width: wall.cell
                height: wall.cell
                PickDrag {
                    pick: Picks.artist(cell.name)
                }
                RightClickMenu {
                    page: ArtistMenu { name: cell.name }
                }
            }
            Column {
                width: parent.width
                spacing: 3
                Tile {
                    id: tile
                    width: wall.cell
                    height: wall.cell
                    url: cell.artwork
                    kind: "artist"
                    picture: ArtworkSources.artistSource(cell.name, ArtworkCache.revision)
                    title: cell.name
                    label: Tile.Never
                    ring: true
                    lift: 1.03
                    actions: [cell.smartDJAction, cell.pinAction]
                    cursor: grid.activeFocus && cell.GridView.isCurrentItem
                    onActivated: if (wall.section) wall.section.showArtist(cell.name)
                    // The help names the artist the lines under the tile name: it goes below them.
                    HelpText.keepClear: [artistName, artistCounts]
                    // The same menu for the keyboard (the one above takes the right clicks).
                    RightClickCatcher {
                        anchors.fill: parent
                        page: ArtistMenu { name: cell.name }
                    }
                }
                Text {
                    id: artistName
                    topPadding: 7
                    width: parent.width
                    text: cell.name
                    font: cell.Theme.row
                    color: cell.Theme.primary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                Text {
                    id: artistCounts
                    width: parent.width
                    text: ArtistWallGrid.counts(cell.albumCount, cell.songCount)
                    font: cell.Theme.detail
                    color: cell.Theme.secondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
