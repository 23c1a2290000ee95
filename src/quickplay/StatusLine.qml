import QtQuick
import Velto.Shell
import Velto.Library
import Velto.Quickplay

// The library's one-line status: the import of dropped files, else why VELTO cannot save its data, else
// the scan and how far it got (LibraryStatus decides). With nothing to say it is empty and hidden, but
// keeps its line's height: a page that leaves it room does not move when a scan starts and ends (a rescan
// that finds nothing new changes nothing above it), and a column skips it while hidden.
Item {
    id: line
    property LibraryStore library: Stores.library
    readonly property string text: status.text

    implicitWidth: caption.implicitWidth
    implicitHeight: caption.implicitHeight
    visible: text !== ""

    LibraryStatus {
        id: status
        library: line.library
    }

    Caps {
        id: caption
        objectName: "statusCaption"
        width: line.width > 0 ? line.width : implicitWidth
        text: line.text
        size: 11
        color: line.Theme.secondary
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
