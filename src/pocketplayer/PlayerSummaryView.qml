import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velto.Shell
import Velto.Kit
import Velto.PocketPlayer

// "My Player": the picked pocket player as if it were plugged in (its name and size, a status line, its
// picture with the preview sync panel, the sync plan and how full a sync would make it), or the no-player
// page while none is picked. The plan is kept up to date behind either.
Item {
    id: view

    PlayerSummaryPage {
        id: summary
    }
    SettledFocus {
        id: settled
        view: body
        // The player's first control comes in with its block.
        moving: body.item instanceof PlayerSample && (body.item as PlayerSample).arriving
    }

    // The page's content keeps 40 clear at the trailing side; the scroll bar runs in that strip, never over
    // the content.
    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 34
        spacing: 0

        PlayerSubMenu {
            Layout.topMargin: 10
        }

        // The player, or the models to pick one from while none is picked. It scrolls where the window is
        // too low for all of it; where it is tall enough the body fills it, the storage bar at its foot.
        Flickable {
            id: scroller
            objectName: "summaryScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: body.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            // A model tile or button that Tab reaches below the fold scrolls into view.
            FocusReveal { flickable: scroller }

            Loader {
                id: body
                readonly property bool sample: Stores.app !== null && Stores.app.samplePlayer
                width: Math.max(0, scroller.width - 40)
                height: Math.max(scroller.height, implicitHeight)
                onSampleChanged: show()
                Component.onCompleted: show()
                function show() {
                    // A player picked with the keyboard: the focus goes on to the player's first control,
                    // not back to the page as the model it was on goes. A reader hears only where it lands.
                    const kept = holdsFocus(body.Window.activeFocusItem)
                    if (kept) settled.hold()
                    if (sample)
                        setSource(Qt.resolvedUrl("PlayerSample.qml"), { page: summary })
                    else
                        setSource(Qt.resolvedUrl("NoPlayerView.qml"))
                    if (!kept || !item) return
                    const next = (item as Item).nextItemInFocusChain(true)
                    if (holdsFocus(next)) next.forceActiveFocus(Qt.TabFocusReason)
                }
                function holdsFocus(focus: Item): bool {
                    for (let up = focus; up; up = up.parent)
                        if (up === body) return true
                    return false
                }
            }
        }
    }
}
