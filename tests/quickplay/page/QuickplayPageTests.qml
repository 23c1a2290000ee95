import QtQuick
import QtTest
import Velto.Kit
import Velto.Shell
import Velto.Quickplay

// The whole start page over real stores (see PageQuickMain.cpp): Mira, Odo and Ash with two albums each,
// the pins "Odo First" and Ash, "Mira Second" in the history, and Mira and Odo as Smart DJ artists.
Item {
    id: root
    width: 1060
    height: 600

    Component {
        id: pageView
        QuickplayView { anchors.fill: parent }
    }
    MenuLayer {
        id: layer
        anchors.fill: parent
        z: 10
        dark: false
    }

    TestCase {
        id: testCase
        name: "QuickplayPage"
        when: windowShown

        property QuickplayView view

        function find(item, test) {
            if (test(item)) return item
            for (let i = 0; i < item.children.length; ++i) {
                const hit = find(item.children[i], test)
                if (hit) return hit
            }
            return null
        }
        function named(name) { return find(view, i => i.objectName === name) }
        function tileOf(prefix) { return find(view, i => i.objectName.startsWith("quickTile:" + prefix)) }
        // The texts of the open menu's panels.
        function menuTexts() {
            let out = []
            const collect = item => {
                if (item.text !== undefined && typeof item.text === "string" && item.visible) out.push(item.text)
                for (let i = 0; i < item.children.length; ++i) collect(item.children[i])
            }
            layer.panels().filter(p => !p.closing).forEach(collect)
            return out
        }

        function init() {
            DropMenu.close()
            tryCompare(layer, "menuOpen", false)
            probe.reset()
            mouseMove(root, root.width - 2, root.height - 2)
            view = createTemporaryObject(pageView, root)
            verify(!view.empty)
            view.forceActiveFocus()
            waitForRendering(view)
        }

        // Set while a test has turned the desktop's animations off.
        property bool animationsOff: false
        function cleanup() {
            motionRig.release()
            if (animationsOff) {
                motionRig.setDesktopAnimations(true)
                animationsOff = false
                tryCompare(Motion, "reduceMotion", false)
            }
        }

        // Pinning Mira puts her at the front of the pins, fading in, while the pin that was second (Ash)
        // glides on to the next column of the mosaic; with reduce motion Ash jumps and Mira still fades.
        function pinMiraAndFollowAsh(reduce) {
            const ash = tileOf("artist:")
            verify(ash.itemId.toLowerCase().includes("ash"), ash.itemId)
            tryVerify(() => ash.x === ash.place.x && ash.y === ash.place.y && ash.opacity === 1, 3000, "Ash at rest")
            const from = Qt.point(ash.x, ash.y)
            motionRig.take()
            view.page.togglePin("artist:Mira")
            tryVerify(() => view.page.tiles()[0].toLowerCase().includes("mira"))
            const mira = find(view, i => i.objectName === "quickTile:" + view.page.tiles()[0])
            compare(mira.parent, ash.parent) // in the pins column
            const to = Qt.point(ash.place.x, ash.place.y)
            verify(to.x > from.x && to.y < from.y, "Ash goes to the next chunk: " + from + " " + to)
            motionRig.step(120)
            verify(mira.opacity > 0.05 && mira.opacity < 0.95, "Mira fades in: " + mira.opacity)
            if (reduce) {
                compare(ash.x, to.x)
                compare(ash.y, to.y)
            } else {
                verify(ash.x > from.x && ash.x < to.x, "Ash mid-way: " + ash.x)
                verify(ash.y < from.y && ash.y > to.y, "Ash mid-way: " + ash.y)
            }
            motionRig.step(1000)
            compare(Qt.point(ash.x, ash.y), to)
            compare(Qt.point(mira.x, mira.y), Qt.point(mira.place.x, mira.place.y))
            compare(mira.opacity, 1)
            motionRig.release()
        }
        function test_aPinnedTileGlidesToItsNewPlace() {
            pinMiraAndFollowAsh(Motion.reduceMotion)
        }

        // The desktop turns its animations off while the page is shown, then on again: each next change
        // follows the setting of that moment, Ash jumping while they are off (Mira still fading in) and
        // gliding again once they are back.
        function test_reduceMotionFollowsTheDesktopLive() {
            if (Motion.reduceMotion)
                skip("this run holds reduce motion on")
            animationsOff = true
            motionRig.setDesktopAnimations(false)
            tryCompare(Motion, "reduceMotion", true)
            pinMiraAndFollowAsh(true)
            motionRig.setDesktopAnimations(true)
            animationsOff = false
            tryCompare(Motion, "reduceMotion", false)
            probe.reset()
            tryVerify(() => !view.page.tiles()[0].toLowerCase().includes("mira"))
            pinMiraAndFollowAsh(false)
        }

        // The sum of the sideways shifts the entrances add to an item.
        function shiftOf(item) {
            let x = 0
            for (let i = 0; i < item.transform.length; ++i) x += item.transform[i].x
            return x
        }

        // On the page's first showing the Smart DJ tiles come one after another, 60 ms apart, each from 40
        // points to the right (only fading with reduce motion), the add tile last.
        function test_theSmartDJTilesStaggerIn() {
            const reduce = Motion.reduceMotion
            motionRig.take()
            const page = createTemporaryObject(pageView, root)
            const tiles = ["dj:mira", "dj:odo", "dj:add"].map(n => find(page, i => i.objectName === n))
            tiles.forEach(t => verify(t !== null))
            motionRig.step(40)
            verify(tiles[0].opacity > 0.05, "the first has started: " + tiles[0].opacity)
            compare(tiles[1].opacity, 0)
            compare(tiles[2].opacity, 0)
            compare(shiftOf(tiles[1]), reduce ? 0 : 40)
            motionRig.step(60) // 100 ms: the second has started, the add tile (120 ms) not yet
            verify(tiles[1].opacity > 0 && tiles[1].opacity < tiles[0].opacity,
                   "the second follows: " + tiles[1].opacity + " " + tiles[0].opacity)
            compare(tiles[2].opacity, 0)
            if (reduce)
                compare(shiftOf(tiles[1]), 0)
            else
                verify(shiftOf(tiles[1]) > shiftOf(tiles[0]) && shiftOf(tiles[1]) < 40,
                       "the second is further out: " + shiftOf(tiles[1]) + " " + shiftOf(tiles[0]))
            motionRig.step(1000)
            tiles.forEach(t => {
                compare(t.opacity, 1)
                compare(shiftOf(t), 0)
            })
            motionRig.release()
        }

        // Adding Ash: her tile comes in at the end of the row in its turn of the stagger, as a tile there does
        // when the page appears, while the add tile slides over to make room and the row keeps centred (with
        // reduce motion the add tile is there at once and Ash's tile only fades in).
        function test_anAddedSmartDJTileFadesInWhileTheAddTileSlides() {
            const reduce = Motion.reduceMotion
            const row = named("smartDJRow")
            const half = row.parent
            const add = named("dj:add")
            tryCompare(add, "opacity", 1)
            const from = add.mapToItem(half, 0, 0).x
            const wide = row.width
            motionRig.take()
            view.page.toggleSmartDJ("Ash")
            tryVerify(() => named("dj:ash") !== null, 2000, "Ash's tile is made")
            // The row lays its tiles out again when it is next drawn.
            tryVerify(() => row.width > wide, 2000, "the row makes room")
            const ash = named("dj:ash")
            motionRig.step(60)
            compare(ash.opacity, 0) // its turn in the stagger is the third, at 120 ms
            const mid = add.mapToItem(half, 0, 0).x
            motionRig.step(140)
            verify(ash.opacity > 0.05 && ash.opacity < 0.95, "Ash's tile comes in: " + ash.opacity)
            if (reduce)
                compare(shiftOf(ash), 0)
            else
                verify(shiftOf(ash) > 0 && shiftOf(ash) < 40, "from the right: " + shiftOf(ash))
            motionRig.step(1000)
            const to = add.mapToItem(half, 0, 0).x
            verify(to > from, "the add tile moves right: " + from + " " + to)
            if (reduce)
                compare(mid, to)
            else
                verify(mid > from && mid < to, "the add tile mid-way: " + mid)
            compare(ash.opacity, 1)
            compare(row.mapToItem(half, 0, 0).x, Math.round((half.width - row.width) / 2))
            motionRig.release()
            compare(probe.smartDJ(), ["Mira", "Odo", "Ash"])
        }

        // Unpinning "Odo First" takes its tile out of the pins: it fades out where it stood, beneath Ash, who
        // glides up into its place (with reduce motion Ash is there at once and the fade stays).
        function test_anUnpinnedTileFadesWhileTheRestCloseUp() {
            const reduce = Motion.reduceMotion
            const ash = tileOf("artist:")
            const odo = find(view, i => i.objectName.startsWith("quickTile:album:") && i.parent === ash.parent
                                        && i.title === "Odo First")
            verify(odo !== null)
            tryCompare(ash, "opacity", 1)
            const gone = "leavingTile:" + odo.itemId
            const was = Qt.point(odo.x, odo.y)
            const from = Qt.point(ash.x, ash.y)
            motionRig.take()
            view.page.togglePin(odo.itemId)
            tryVerify(() => named(gone) !== null, 2000, "a copy of the tile stays to fade out")
            const ghost = named(gone)
            compare(Qt.point(ghost.x, ghost.y), was)
            verify(!ghost.enabled)
            const to = Qt.point(ash.place.x, ash.place.y)
            verify(to.y < from.y, "Ash moves up: " + from + " " + to)
            motionRig.step(60)
            verify(ghost.opacity > 0.05 && ghost.opacity < 0.95, "the unpinned tile fades: " + ghost.opacity)
            if (reduce)
                compare(ash.y, to.y)
            else
                verify(ash.y < from.y && ash.y > to.y, "Ash mid-way: " + ash.y)
            motionRig.step(1000)
            compare(Qt.point(ash.x, ash.y), to)
            motionRig.release()
            tryVerify(() => named(gone) === null, 2000, "the copy goes once faded")
        }

        // Taking Mira off Smart DJ fades her tile out where it stood while Odo's tile slides into the centred
        // row (with reduce motion it is there at once and the fade stays). Mira's tile is no longer a tile:
        // its copy takes no input.
        function test_aRemovedSmartDJTileFadesWhileTheRestSlide() {
            const reduce = Motion.reduceMotion
            const row = named("smartDJRow")
            const half = row.parent
            const mira = named("dj:mira")
            const odo = named("dj:odo")
            tryCompare(odo, "opacity", 1)
            tryCompare(mira, "opacity", 1)
            const was = mira.mapToItem(half, 0, 0)
            const from = odo.mapToItem(half, 0, 0).x
            const wide = row.width
            motionRig.take()
            view.page.toggleSmartDJ("Mira")
            tryVerify(() => named("leavingTile:Mira") !== null, 2000, "a copy of Mira's tile stays to fade out")
            // The row lays its tiles out again when it is next drawn.
            tryVerify(() => row.width < wide, 2000, "the row closes up")
            const ghost = named("leavingTile:Mira")
            compare(Qt.point(ghost.x, ghost.y), was)
            verify(!ghost.enabled)
            motionRig.step(60)
            verify(ghost.opacity > 0.05 && ghost.opacity < 0.95, "Mira's tile fades: " + ghost.opacity)
            const mid = odo.mapToItem(half, 0, 0).x
            motionRig.step(1000)
            const to = odo.mapToItem(half, 0, 0).x
            verify(to < from, "Odo moves left: " + from + " " + to)
            compare(to, Math.round((half.width - row.width) / 2), "the row is centred again")
            if (reduce)
                compare(mid, to)
            else
                verify(mid < from && mid > to, "Odo mid-way: " + mid)
            compare(odo.opacity, 1)
            motionRig.release()
            tryVerify(() => named("leavingTile:Mira") === null, 2000, "the copy goes once faded")
            compare(probe.smartDJ(), ["Odo"])
        }

        // A rescan that finds nothing new leaves the page as it is: the status line comes and goes in room
        // kept for it, so the halves neither move nor play their entrance, and the tiles stay the same items.
        function test_aRescanThatFindsNothingNewChangesNothingOnThePage() {
            const area = named("quickplayHalves")
            const collection = named("collectionHalf")
            const smartDJ = named("smartDJHalf")
            const tile = tileOf("album:")
            verify(tile !== null)
            const before = {height: area.height, top: collection.y, back: smartDJ.y,
                            arrivals: [view.page.collectionArrival, view.page.smartDJArrival]}
            let moves = 0
            const counted = () => ++moves
            collection.yChanged.connect(counted)
            smartDJ.yChanged.connect(counted)
            area.heightChanged.connect(counted)

            probe.rescan()
            verify(probe.scanning())
            compare(named("statusCaption").text.length > 0, true)
            compare(area.height, before.height)
            tryVerify(() => !probe.scanning())
            wait(Motion.enterMs)
            compare(moves, 0)
            compare(area.height, before.height)
            compare(collection.y, before.top)
            compare(smartDJ.y, before.back)
            compare([view.page.collectionArrival, view.page.smartDJArrival], before.arrivals)
            verify(tileOf("album:") === tile)
        }

        function test_theHalvesSwapWithUpAndDownAndTheChoiceIsKept() {
            const collection = named("collectionHalf")
            const smartDJ = named("smartDJHalf")
            compare(view.page.front, QuickplayHalf.Half.collection)
            compare(collection.scale, 1)
            compare(smartDJ.scale, 0.5)
            compare(collection.y, view.page.top)
            compare(smartDJ.y, view.page.backTop)
            compare(named("quickplayTitle").opacity, 0)

            keyClick(Qt.Key_Up)
            compare(view.page.front, QuickplayHalf.Half.smartDJ)
            compare(probe.front(), "smartDJ")
            tryCompare(smartDJ, "scale", 1)
            tryCompare(collection, "scale", 0.5)
            tryCompare(smartDJ, "y", view.page.top)
            tryCompare(named("quickplayTitle"), "opacity", 0.05)

            // A new page (a restart) opens with the half last brought forward.
            const again = createTemporaryObject(pageView, root)
            compare(again.page.front, QuickplayHalf.Half.smartDJ)
            again.destroy()

            view.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(view.page.front, QuickplayHalf.Half.collection)
            compare(probe.front(), "collection")
            tryCompare(collection, "scale", 1)
        }

        function test_aClickOnTheFadedHalfBringsItForward() {
            const smartDJ = named("smartDJHalf")
            const cover = find(smartDJ, i => i.objectName === "depthCover")
            verify(cover.visible)
            compare(cover.Accessible.name, "Show Smart DJ")
            // The far half's own tiles take no clicks: the click lands on the cover, not on a Smart DJ tile.
            tryCompare(smartDJ, "scale", 0.5)
            mouseClick(cover)
            compare(view.page.front, QuickplayHalf.Half.smartDJ)
            compare(probe.smartDJArtist(), "")
            tryCompare(smartDJ, "scale", 1)
            const back = find(named("collectionHalf"), i => i.objectName === "depthCover")
            compare(back.Accessible.name, "Show pins, new and history")
            mouseClick(back)
            compare(view.page.front, QuickplayHalf.Half.collection)
        }

        function test_arrowsWalkTheTilesAndReturnOpensOne() {
            const tiles = view.page.tiles()
            verify(tiles.length >= 4, tiles)
            keyClick(Qt.Key_Left)
            compare(view.page.cursor, tiles[0])
            const first = find(view, i => i.objectName === "quickTile:" + tiles[0])
            verify(first.cursor)
            tryCompare(first, "lifted", true)
            keyClick(Qt.Key_Right)
            compare(view.page.cursor, tiles[1])
            verify(!first.cursor)
            // Ctrl+Right is not the page's.
            keyClick(Qt.Key_Right, Qt.ControlModifier)
            compare(view.page.cursor, tiles[1])

            // Return on the pinned album plays it.
            view.page.cursor = tileOf("album:").itemId
            keyClick(Qt.Key_Return)
            compare(probe.queued(), 2)

            // Swapping with a cursor puts it on the new half's first tile, which lights like hover.
            keyClick(Qt.Key_Up)
            compare(view.page.cursor, "dj:mira")
            tryCompare(named("dj:mira"), "lit", true)
            keyClick(Qt.Key_Return)
            // The mix starts once the artist relations are built on their worker (the album just played
            // made them stale), and Now Playing opens then.
            tryVerify(() => probe.smartDJArtist() === "Mira", 5000)
            tryVerify(() => probe.nowPlaying(), 5000)
        }

        function test_returnOnTheAddTileOpensItsMenu() {
            keyClick(Qt.Key_Up)
            const tiles = view.page.tiles()
            compare(tiles, ["dj:mira", "dj:odo", "dj:add"])
            view.page.cursor = "dj:add"
            keyClick(Qt.Key_Return)
            verify(layer.menuOpen)
            compare(view.page.addingSmartDJ, false)
            const texts = menuTexts()
            verify(texts.indexOf("Ash") >= 0, texts)
            verify(texts.indexOf("Mira") < 0, texts)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(probe.smartDJ(), ["Mira", "Odo", "Ash"])
            tryCompare(named("dj:ash"), "visible", true)
        }

        function test_rightClickMenusOfTheTiles() {
            // A small album tile shows two round actions, but its menu still offers the pin.
            const album = tileOf("album:")
            verify(album.width < 100, album.width)
            mouseClick(album, 10, 10, Qt.RightButton)
            verify(layer.menuOpen)
            let texts = menuTexts()
            verify(texts.indexOf("pinned to quickplay") >= 0, texts)
            verify(texts.indexOf("show in collection") >= 0, texts)
            keyClick(Qt.Key_Escape)
            tryCompare(layer, "menuOpen", false)

            // The artist's menu: Smart DJ first.
            const artist = tileOf("artist:")
            mouseClick(artist, 10, 10, Qt.RightButton)
            verify(layer.menuOpen)
            texts = menuTexts()
            verify(texts.indexOf("smart dj") >= 0, texts)
            verify(texts.indexOf("show in collection") >= 0, texts)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(probe.smartDJArtist(), artist.key)
        }

        function test_aSmartDJTileHasTheArtistsMenuAndAClickStartsTheMix() {
            keyClick(Qt.Key_Up)
            const odo = named("dj:odo")
            tryCompare(named("smartDJHalf"), "scale", 1)
            mouseClick(odo, 20, 20, Qt.RightButton)
            verify(layer.menuOpen)
            const texts = menuTexts()
            verify(texts.indexOf("smart dj") >= 0, texts)
            verify(texts.indexOf("show in collection") >= 0, texts)
            compare(probe.smartDJArtist(), "", "a right click starts nothing")
            keyClick(Qt.Key_Escape)
            tryCompare(layer, "menuOpen", false)
            compare(probe.smartDJArtist(), "", "dismissed")
            compare(probe.page(), 0)
            mouseClick(odo, 20, 20)
            // The mix starts once the artist relations, built off the GUI thread, are there.
            tryVerify(() => probe.smartDJArtist() === "Odo", 5000, "the mix of Odo starts")
            tryVerify(() => probe.nowPlaying(), 3000, "page " + probe.page())
        }
    }
}
