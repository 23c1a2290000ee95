pragma ComponentBehavior: Bound
import QtQuick
import Velto.Shell
import Velto.Collection

// The artist's most played songs, at most five: nothing at all while none has been played. The rows are
// one stop of the Tab order with a keyboard cursor of their own, as in the other song lists; the page's
// scroll keeps the row under it in view.
Column {
    id: block
    property string artistName
    // The page's scroll and its motion, which says how far to scroll to show a row.
    property Flickable flick: null
    property HeroMotion motion: null
    readonly property ArtistMostPlayed songs: ArtistMostPlayed {
        library: Stores.library
        player: Stores.player
        artist: block.artistName
    }
    visible: songs.count > 0
    height: visible ? implicitHeight : 0
    spacing: 16

    ColumnHeader {
        count: block.songs.count
        noun: "song"
        sort: "most played"
    }
    Column {
        id: rows
        objectName: "mostPlayedRows"
        width: block.width
        activeFocusOnTab: true
        Accessible.role: Accessible.List
        Accessible.name: "Most played"

        SongCursor {
            id: cursorState
            model: block.songs
            onCursorChanged: rows.reveal()
        }
        onActiveFocusChanged: if (activeFocus) {
            cursorState.focusTaken()
            reveal()
        }
        // Scrolls the page just far enough to show the row under the cursor.
        function reveal() {
            if (!activeFocus || !block.flick || !block.motion) return
            const row = repeater.itemAt(cursorState.cursor)
            if (!row) return
            const top = row.mapToItem(block.flick.contentItem, 0, 0).y
            block.flick.contentY = block.motion.revealOffset(top, top + row.height, block.flick.contentY,
                                                             block.flick.height)
        }
        Keys.onPressed: event => {
            event.accepted = cursorState.key(event.key, event.modifiers, event.text, event.isAutoRepeat,
                                             rows.Window.activeFocusItem)
        }

        Repeater {
            id: repeater
            model: block.songs
            delegate: SongRow {
                width: block.width
                list: block.songs
                columns: false
                subtitle: block.songs.subtitleAt(index)
                cursor: rows.activeFocus && cursorState.cursor === index
                onPlay: (at) => block.songs.play(at)
            }
        }
    }
}
