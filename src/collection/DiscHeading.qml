import QtQuick
import Velto.Shell
import Velto.Collection

// The heading above a disc's songs in an album's song list ("disc 2"), none on an album of one disc. The
// first disc's heading has no space above it. Made by the list from its own file: this Qt's list views
// cannot make a bound inline section heading.
Item {
    id: heading
    required property string section
    readonly property AlbumSongsModel songs: ListView.view ? ListView.view.model as AlbumSongsModel : null

    width: ListView.view ? ListView.view.width : 0
    height: section === "" ? 0 : label.y + label.implicitHeight + 4
    Caps {
        id: label
        x: 8
        y: heading.songs && heading.section === heading.songs.firstDisc ? 0 : 14
        visible: heading.section !== ""
        text: heading.section
        size: 10
        color: heading.Theme.secondary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
