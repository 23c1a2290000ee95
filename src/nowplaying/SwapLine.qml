pragma ComponentBehavior: Bound
import QtQuick
import Velto.Kit
import Velto.Shell

// One line of the song block that is replaced whenever its identity changes: the old line slides 40 px to
// the left while it fades, the new one comes in `beat` steps after the block's first. The line is made from
// `content` with the song of that moment, so a leaving line keeps showing what it showed.
Item {
    id: swap
    // The line's identity: a change replaces the line.
    property var key
    property var song
    property int beat: 0
    property Component content: null
    readonly property Item current: lines.current
    // The line's own height, so the lines under it stand where they should.
    implicitHeight: lines.implicitHeight
    implicitWidth: lines.implicitWidth

    Exchange {
        id: lines
        width: swap.width
        key: swap.content ? swap.key : null
        fills: false
        motion: Motion.exchange(Motion.ToLeft, Motion.reduceMotion)
        view: holder
        initial: () => ({ song: swap.song })
    }

    // A line with its entrance.
    Component {
        id: holder
        Item {
            id: line
            property var song
            implicitWidth: loader.implicitWidth
            implicitHeight: loader.implicitHeight
            // A line on its way out is still drawn but no longer read: a reader meets one like button,
            // the current song's.
            AccessibleGroup {
                width: parent.width
                height: loader.height
                concealed: !line.enabled
                Loader {
                    id: loader
                    width: parent.width
                    sourceComponent: swap.content
                    onLoaded: item.song = Qt.binding(() => line.song)
                }
            }
            StaggerIn { index: swap.beat }
        }
    }
}
