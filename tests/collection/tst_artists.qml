import QtQuick
import QtTest
import Velto.Shell
import Velto.Collection

// The artists section in a window over the application's stores ("Ann" and "Bob"): the column's keys open
// pages, an unknown artist shows the wall, pinning from a row's action shows the mark once the pointer goes.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: artistsSection
        ArtistBrowser {
            width: 1200
            height: 700
        }
    }

    TestCase {
        name: "ArtistViews"
        when: windowShown
        visible: true

        function init() {
            Stores.app.showArtist(undefined)
        }

        // The page shown, not one on its way out.
        function pageOf(section) {
            return findChild(section, "artistPages").current
        }

        function test_theColumnKeysOpenPagesAndTheWall() {
            const section = createTemporaryObject(artistsSection, root)
            tryVerify(() => section.list.activeFocus)
            compare(section.rules.artistIndex, 0)
            verify(pageOf(section) === null)

            keyClick(Qt.Key_Down)
            compare(Stores.app.selectedArtist, "Ann")
            tryVerify(() => pageOf(section) !== null)
            compare(pageOf(section).artistName, "Ann")

            keyClick(Qt.Key_Down)
            compare(Stores.app.selectedArtist, "Bob")
            tryVerify(() => pageOf(section) !== null && pageOf(section).artistName === "Bob")

            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(Stores.app.selectedArtist, undefined)
            tryVerify(() => pageOf(section) === null)

            // A name the library does not hold: the wall, the cursor on "All artists".
            Stores.app.showArtist("Nobody")
            compare(section.rules.artistIndex, 0)
            verify(pageOf(section) === null)
        }

        function cleanup() {
            motionRig.release()
        }

        // Choosing another artist brings the new page in while the old one fades out as it stood, with its
        // albums, moving 30 points to the right (only fading with reduce motion), and then goes.
        function test_anArtistsPageLeavesForTheNext() {
            const data = { reduce: Motion.reduceMotion, shift: Motion.reduceMotion ? 0 : 30 }
            const section = createTemporaryObject(artistsSection, root)
            Stores.app.showArtist("Ann")
            tryVerify(() => pageOf(section) !== null)
            const ann = pageOf(section)
            tryCompare(ann, "opacity", 1)
            motionRig.take()
            Stores.app.showArtist("Bob")
            tryVerify(() => pageOf(section) !== null && pageOf(section) !== ann)
            const bob = pageOf(section)
            compare(bob.artistName, "Bob")
            motionRig.step(120)
            const pages = findChild(section, "artistPages")
            compare(pages.count, 2)
            compare(pages.current, bob)
            compare(ann.artistName, "Ann")
            verify(!ann.enabled)
            verify(ann.opacity > 0.05 && ann.opacity < 0.95, "Ann's page fades: " + ann.opacity)
            // Her albums leave with her page while Bob's page shows his.
            verify(findChild(ann, "albumCell:First") !== null, "Ann's album leaves with her page")
            verify(findChild(ann, "albumCell:Second") === null)
            tryVerify(() => findChild(bob, "albumCell:Second") !== null, 2000, "Bob's album is on his page")
            verify(bob.opacity > 0.05 && bob.opacity < 0.95, "Bob's page arrives: " + bob.opacity)
            const x = ann.x
            if (data.reduce)
                compare(x, 0)
            else
                verify(x > 0 && x < data.shift, "Ann's page moves right: " + x)
            motionRig.step(1000)
            compare(bob.opacity, 1)
            motionRig.release()
            tryVerify(() => pages.count === 1)
        }

        // The wall's cells come one after another, 60 ms apart, each from 40 points to the right (only fading
        // with reduce motion).
        function test_theWallsCellsStaggerIn() {
            const reduce = Motion.reduceMotion
            const shiftOf = item => {
                let x = 0
                for (let i = 0; i < item.transform.length; ++i) x += item.transform[i].x
                return x
            }
            motionRig.take()
            const section = createTemporaryObject(artistsSection, root)
            const grid = findChild(section, "artistWall")
            tryVerify(() => grid.count === 2 && grid.itemAtIndex(1) !== null, 3000, "both cells are made")
            const cells = [grid.itemAtIndex(0), grid.itemAtIndex(1)]
            compare(cells[1].opacity, 0)
            compare(shiftOf(cells[1]), reduce ? 0 : 40)
            motionRig.step(40)
            verify(cells[0].opacity > 0.05, "the first has started: " + cells[0].opacity)
            verify(cells[1].opacity < 0.5 * cells[0].opacity, "the second waits: " + cells[1].opacity)
            motionRig.step(60)
            verify(cells[1].opacity > 0 && cells[1].opacity < cells[0].opacity,
                   "the second follows: " + cells[1].opacity + " " + cells[0].opacity)
            if (reduce)
                compare(shiftOf(cells[1]), 0)
            else
                verify(shiftOf(cells[1]) > shiftOf(cells[0]) && shiftOf(cells[1]) < 40,
                       "the second is further out: " + shiftOf(cells[1]))
            motionRig.step(1000)
            cells.forEach(c => {
                compare(c.opacity, 1)
                compare(shiftOf(c), 0)
            })
            motionRig.release()
        }

        function test_pinningFromARowShowsTheMark() {
            const section = createTemporaryObject(artistsSection, root)
            tryVerify(() => section.list.count === 3)
            waitForRendering(section)
            const row = section.list.itemAtIndex(2)
            verify(!row.pinned)
            mouseMove(row, 20, row.height / 2)
            const actions = findChild(row, "artistRowActions")
            tryCompare(actions, "opacity", 1)
            let pin = null
            for (let i = 0; i < actions.children.length; ++i)
                if (actions.children[i].hoverAction && actions.children[i].hoverAction.symbol.startsWith("pin"))
                    pin = actions.children[i]
            compare(pin.hoverAction.label, "Pin to Quickplay")
            mouseClick(pin, pin.width / 2, pin.height / 2)
            tryCompare(row, "pinned", true)
            compare(pin.hoverAction.label, "Unpin from Quickplay")
            mouseMove(root, 1250, 780)
            tryCompare(findChild(row, "pinnedMark"), "visible", true)
            Stores.app.togglePin("artist:Bob")
            tryCompare(row, "pinned", false)
        }

        function test_aWallTileTakesItsPinAction() {
            const section = createTemporaryObject(artistsSection, root)
            const grid = findChild(section, "artistWall")
            tryVerify(() => grid.count === 2)
            waitForRendering(grid)
            const cell = grid.itemAtIndex(0)
            mouseMove(cell, 60, 60)
            const row = findChild(cell, "tileActions")
            tryVerify(() => row.item !== null && row.opacity === 1)
            const buttons = row.item.children
            let pin = null
            for (let i = 0; i < buttons.length; ++i)
                if (buttons[i].hoverAction && buttons[i].hoverAction.symbol === "pin") pin = buttons[i]
            compare(pin.hoverAction.label, "Pin to Quickplay")
            mouseClick(pin, pin.width / 2, pin.height / 2)
            tryVerify(() => Stores.app.isPinned("artist:Ann"))
            verify(!section.rules.hasArtist)
            Stores.app.togglePin("artist:Ann")
        }

        function test_theHeroFollowsTheScroll() {
            Stores.app.showArtist("Ann")
            const section = createTemporaryObject(artistsSection, root)
            tryVerify(() => pageOf(section) !== null)
            const page = pageOf(section)
            waitForRendering(page)
            // The page can always scroll past the glide, and the bar takes clicks only once it is in.
            verify(page.flick.contentHeight - page.flick.height >= page.motion.glideSpan)
            compare(findChild(page, "artistBar").enabled, false)
            page.flick.contentY = page.motion.glideSpan
            tryCompare(page.motion, "progress", 1)
            tryCompare(findChild(page, "artistBar"), "enabled", true)
        }
    }
}
