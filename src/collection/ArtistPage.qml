pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velto.Shell
import Velto.Kit
import Velto.Collection

// The chosen artist's page: one scroll of the hero, the albums, the most played songs and the similar
// artists, with the open album's songs in a column at the right. As the hero scrolls away the name glides
// out of it into a compact bar along the top edge. How everything moves with the scroll comes from
// HeroMotion; the album grid's rules and keys from the section's grid model.
Item {
    id: page
    objectName: "artistPage"
    property ArtistSection section
    // Given when the page is made: a page shows one artist, and keeps its name while it leaves for
    // another artist's page.
    property string artistName: ""
    readonly property alias flick: flick
    readonly property alias motion: motion
    readonly property alias model: pageModel
    readonly property alias grid: grid
    readonly property alias songs: songs
    readonly property bool hasSongs: albumID !== ""
    // How far the open album's songs have come in: they arrive and leave in the page's entering motion,
    // and the page column narrows and widens with them.
    property real songsShown: hasSongs ? 1 : 0
    Behavior on songsShown {
        enabled: page.settled
        NumberAnimation { duration: Motion.enterMs; easing: Motion.enter }
    }
    readonly property real columnWidth: motion.columnWidth(width, songsShown)
    // The album the songs' column shows; kept while the column leaves.
    property string songsAlbum: ""
    property bool settled: false

    Accessible.role: Accessible.Pane
    Accessible.name: artistName

    HeroMotion {
        id: motion
        // Negative while the page is pulled down past its top.
        scrolled: flick.contentY - flick.originY
        pageHeight: page.height
        pageWidth: page.columnWidth
        reduceMotion: Motion.reduceMotion
    }
    ArtistPageModel {
        id: pageModel
        app: Stores.app
        library: Stores.library
        player: Stores.player
        pictures: Stores.pictures
        name: page.artistName
    }

    // The page comes and goes through the section's exchange of pages, which moves and fades it.
    Component.onCompleted: {
        shownAlbum = albumID
        songsAlbum = albumID
        settled = true
        // The grid or the songs of the page this one replaces had the keyboard: they have it here too.
        if (grid.active) grid.takeFocus()
        else if (songs.active) songs.takeFocus()
    }
    // Just before the section's grid moves on to another artist: the page keeps its albums in a copy of
    // its own (an artist's albums, a few rows), so they leave with it instead of vanishing.
    function keepAlbums() {
        if (!section) return
        keptAlbums.copyFrom(section.albumGrid)
        grid.model = keptAlbums
    }
    AlbumGridModel {
        id: keptAlbums
    }
    // Leaves for another artist's page: it lets go of the section, whose albums are now the other
    // artist's, and keeps its name, hero and albums while it goes.
    function leave() {
        section = null
    }

    // A newly opened album (not the first one shown) is scrolled into view, just far enough. One whose row
    // is still being made (the rows below the fold come after the first frame) is scrolled to once it is.
    property string shownAlbum: ""
    property string pendingReveal: ""
    readonly property string albumID: section ? section.albumID : ""
    onAlbumIDChanged: {
        if (albumID !== "") songsAlbum = albumID
        const first = shownAlbum === ""
        shownAlbum = albumID
        pendingReveal = ""
        if (first || albumID === "") return
        revealAlbum(albumID)
    }
    Connections {
        target: grid
        function onRowMade() {
            if (page.pendingReveal !== "") page.revealAlbum(page.pendingReveal)
        }
    }
    function revealAlbum(id: string) {
        const cell = cellOf(grid, id)
        pendingReveal = cell ? "" : id
        if (cell) reveal(cell)
    }
    // Measured from where the page is going: a scroll still on its way to an earlier reveal (the first
    // frame of it not yet drawn) gives way to this one, even when this one asks for the offset the page
    // still stands at.
    function reveal(item: Item) {
        // A focused control's ring stands outside it (a lifted tile's the furthest): it is shown whole too,
        // where it fits; what is taller than the view covers it from its top.
        const ring = item.height + 24 <= flick.height ? 12 : 0
        const top = item.mapToItem(flick.contentItem, 0, 0).y - ring
        const going = scrollTo.running ? scrollTo.to : flick.contentY
        const target = motion.revealOffset(top, top + item.height + 2 * ring, going, flick.height, hero.height)
        if (Math.abs(target - going) < 0.5) return
        scrollTo.stop()
        if (Math.abs(target - flick.contentY) < 0.5) return
        scrollTo.to = target
        scrollTo.restart()
    }
    // What the keyboard focus moves onto (a similar artist's tile, the album sort) is scrolled into view.
    // The album grid takes the keyboard whole and marks its cursor's album: that album is what is shown.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            const focus = page.Window.activeFocusItem
            for (let up = focus; up; up = up.parent) {
                if (up === grid) {
                    const cell = grid.model ? page.cellOf(grid, grid.model.selection) : null
                    return page.reveal(cell ? cell : focus)
                }
                if (up === flick.contentItem) return page.reveal(focus)
            }
        }
    }
    // The grid's cell of an album, found among the grid's rows; null when it has none.
    function cellOf(item: Item, id: string): Item {
        const cell = item as AlbumCell
        if (cell && cell.albumId === id) return cell
        for (let i = 0; i < item.children.length; ++i) {
            const found = cellOf(item.children[i], id)
            if (found) return found
        }
        return null
    }
    NumberAnimation {
        id: scrollTo
        target: flick
        property: "contentY"
        duration: Motion.hoverMs
        easing: Motion.hover
    }

    Flickable {
        id: flick
        objectName: "artistScroll"
        x: -6
        width: page.columnWidth + 12
        height: page.height
        clip: true
        contentWidth: width
        contentHeight: Math.max(content.implicitHeight + 32, motion.minimumContent)
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: 6
            width: page.columnWidth
            spacing: 30

            ArtistHero {
                id: hero
                width: page.columnWidth
                height: motion.height
                motion: motion
                model: pageModel
            }

            Column {
                x: 32
                width: motion.contentWidth
                spacing: 44

                Column {
                    width: parent.width
                    spacing: 16
                    ColumnHeader {
                        width: parent.width
                        count: grid.model ? grid.model.albumCount : 0
                        noun: "album"
                        sort: page.section ? page.section.albumSortLabel : ""
                        sortable: true
                        onSortClicked: page.section.nextAlbumSort()
                    }
                    AlbumGrid {
                        id: grid
                        objectName: "artistAlbumGrid"
                        width: parent.width
                        fixedWidth: motion.contentWidth
                        // The page's own width comes after it is made; cells are made for the real one.
                        laidOut: page.width > 0
                        // The rows that can show under the hero at the top are made at once, the rest
                        // just after the first frame.
                        eagerRows: Math.max(1, Math.ceil(Math.max(0, page.height - motion.height)
                                                         / (grid.cellWidth + grid.spacing)))
                        model: page.section ? page.section.albumGrid : null
                        minWidth: 150
                        spacing: 24
                        showArtistLink: false
                        quietSelection: true
                        active: page.section !== null && page.section.focusColumn === CollectionColumn.Focus.albums
                        onFocusRequested: page.section.focusColumn = CollectionColumn.Focus.albums
                    }
                }
                ArtistMostPlayedView {
                    width: parent.width
                    artistName: page.artistName
                    flick: flick
                    motion: motion
                }
                ArtistSimilarView {
                    width: parent.width
                    artistName: page.artistName
                    section: page.section
                }
            }
        }
    }

    // The open album's songs; Left in them gives the grid the keyboard.
    AlbumSongs {
        id: songs
        objectName: "artistAlbumSongs"
        visible: page.songsShown > 0
        opacity: page.songsShown
        x: page.motion.songsX(page.width, page.songsShown, Motion.reduceMotion)
        width: 380
        height: page.height
        albumId: page.songsAlbum
        showArtist: false
        active: page.section !== null && page.section.focusColumn === CollectionColumn.Focus.songs
        onFocusRequested: page.section.focusColumn = CollectionColumn.Focus.songs
        onLeftPressed: page.section.focusColumn = CollectionColumn.Focus.albums
    }

    ArtistBar {
        id: bar
        width: page.columnWidth
        model: pageModel
        progress: motion.barProgress
        // Of the progress shown, which with reduce motion eases in after the switch.
        takesClicks: motion.takesClicks(bar.progress)
        nameRoom: motion.barNameRoom(bar.width)
        showsName: Motion.reduceMotion
        Behavior on progress {
            enabled: Motion.reduceMotion
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }
    }

    // The hero's name, drawn over the page so it can leave the hero and settle in the bar.
    Item {
        id: glidingName
        objectName: "glidingName"
        visible: !Motion.reduceMotion
        x: motion.nameX
        y: motion.nameTop
        width: motion.nameWidth
        height: 86
        scale: motion.nameScale
        transformOrigin: Item.Left
        Accessible.ignored: true
        Text {
            anchors.fill: parent
            text: page.artistName.toLowerCase()
            color: "white"
            opacity: 1 - motion.progress
            font.pixelSize: 72
            font.weight: Font.Light
            font.family: page.Theme.display.family
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(72 * 0.45)
            verticalAlignment: Text.AlignVCenter
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Text {
            anchors.fill: parent
            text: page.artistName.toLowerCase()
            color: page.Theme.primary
            opacity: motion.progress
            font.pixelSize: 72
            font.weight: Font.Light
            font.family: page.Theme.display.family
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(72 * 0.45)
            verticalAlignment: Text.AlignVCenter
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
