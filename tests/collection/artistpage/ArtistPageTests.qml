import QtQuick
import QtTest
import Velto.Shell
import Velto.Collection

// The artist page of "Ann", whose twelve albums reach below the fold: the keyboard goes from the artist
// column into the album grid, along it into the open album's songs and back; an album opened after the page
// appeared scrolls its cell into view, the one it opened with does not. In the column, an artist named "all"
// is scrolled to on its own row, not on "All artists". On the collection page as wide as the window, the
// wall of all 33 artists shows every column that fits.
Item {
    id: root
    width: 1280
    height: 700

    // The collection page, as wide as the window it fills.
    Component {
        id: collectionPage
        CollectionView {}
    }

    TestCase {
        name: "ArtistWall"
        when: windowShown
        visible: true

        function inView(grid, cell) {
            return cell.y + cell.height > grid.contentY && cell.y < grid.contentY + grid.height
        }
        function cleanup() {
            motionRig.release()
        }

        // A cell first seen when the wall is scrolled to it comes in then, in its turn of the first twelve
        // (0.72 s from the thirteenth on), fading and, with full motion, sliding in; it has not played its
        // entrance out of sight.
        function test_aCellScrolledIntoViewComesInThen() {
            const reduce = Motion.reduceMotion
            tryVerify(() => SongLists.all.total > 0, 10000)
            Stores.app.showArtist(undefined)
            Stores.app.collectionTamsk = Nav.CollectionTamsk.artists
            const view = createTemporaryObject(collectionPage, root, { width: 1280, height: 700 })
            let grid = null
            tryVerify(() => (grid = findChild(view, "artistWall")) !== null && grid.visible && grid.count === 33,
                      5000)
            tryVerify(() => grid.itemAtIndex(0) !== null && grid.itemAtIndex(0).opacity === 1, 3000)
            const last = grid.count - 1
            verify(grid.itemAtIndex(last) === null || !inView(grid, grid.itemAtIndex(last)), "the last is below")
            motionRig.take()
            grid.positionViewAtEnd()
            let cell = null
            tryVerify(() => (cell = grid.itemAtIndex(last)) !== null && inView(grid, cell), 2000)
            compare(cell.opacity, 0)
            motionRig.step(700) // its turn is at 720 ms
            compare(cell.opacity, 0)
            motionRig.step(150)
            verify(cell.opacity > 0.05 && cell.opacity < 1, "coming in: " + cell.opacity)
            if (reduce)
                compare(cell.transform[0].x, 0)
            else
                verify(cell.transform[0].x > 0 && cell.transform[0].x < 40, "from the right: " + cell.transform[0].x)
            motionRig.step(1000)
            compare(cell.opacity, 1)
            compare(cell.transform[0].x, 0)
            motionRig.release()
        }

        function test_theWallShowsEveryColumnThatFits_data() {
            return [{ tag: "1000", width: 1000 }, { tag: "1280", width: 1280 }, { tag: "1920", width: 1920 }]
        }
        function test_theWallShowsEveryColumnThatFits(data) {
            // The collection shows its sections once the songs list has the library.
            tryVerify(() => SongLists.all.total > 0, 10000)
            Stores.app.showArtist(undefined)
            Stores.app.collectionTamsk = Nav.CollectionTamsk.artists
            const view = createTemporaryObject(collectionPage, root, { width: data.width, height: 700 })
            let grid = null
            tryVerify(() => (grid = findChild(view, "artistWall")) !== null && grid.visible && grid.count === 33,
                      5000)
            waitForRendering(grid)
            // The cells in view stagger in from the right (those below wait to be scrolled to): measure
            // where they come to rest.
            const shown = []
            for (let i = 0; i < grid.count; ++i) {
                const cell = grid.itemAtIndex(i)
                if (cell && cell.visible && inView(grid, cell)) shown.push(cell)
            }
            tryVerify(() => shown.every(cell => cell.transform.length > 0 && cell.transform[0].x === 0), 3000)
            const wall = grid.parent
            const xs = new Set()
            for (const cell of shown) xs.add(Math.round(cell.mapToItem(wall, 0, 0).x))
            // Columns of 150 to 200 with 24 between, as many as fit the wall's width.
            const fit = Math.floor((wall.width + 24) / 174)
            compare(xs.size, fit, "wall " + wall.width)
            // The last column ends at the wall's edge, unless the cells are as wide as they may be.
            const last = Math.max(...xs) + grid.itemAtIndex(0).width
            verify(last <= wall.width + 0.5, "last " + last + " wall " + wall.width)
            verify(wall.width - last < 1 || grid.itemAtIndex(0).width === 200, "empty " + (wall.width - last))
        }
    }

    Component {
        id: artistsSection
        ArtistBrowser {
            width: 1200
            height: 600
        }
    }

    TestCase {
        name: "ArtistPage"
        when: windowShown
        visible: true

        // The page shown, not one on its way out.
        function pageOf(section) {
            return findChild(section, "artistPages").current
        }
        function albumIds(section) {
            const out = []
            for (const album of section.rules.albums) out.push(album.id)
            return out
        }
        function inView(page, id) {
            const cell = page.cellOf(page.grid, id)
            if (!cell) return false
            const y = cell.mapToItem(page.flick, 0, 0).y
            return y >= -0.5 && y + cell.height <= page.flick.height + 0.5
        }
        function openPage(album) {
            Stores.app.showArtist("Ann", album)
            const section = createTemporaryObject(artistsSection, root)
            tryVerify(() => pageOf(section) !== null)
            tryVerify(() => section.list.activeFocus)
            waitForRendering(pageOf(section))
            return section
        }

        function test_theKeysGoFromTheColumnIntoTheGridTheSongsAndBack() {
            const section = openPage(undefined)
            const page = pageOf(section)
            const ids = albumIds(section)
            compare(ids.length, 12)
            compare(page.grid.model.albumCount, 12)
            // The open album's songs stand at the right from the first frame: only a column that comes
            // later slides in.
            compare(page.songs.opacity, 1)
            compare(page.songs.x, page.width - 380)
            compare(page.columnWidth, page.width - 380 - 36)
            verify(page.grid.columns > 1)
            compare(page.songs.albumId, ids[0])

            keyClick(Qt.Key_Right)
            compare(section.rules.focusColumn, CollectionColumn.Focus.albums)
            tryVerify(() => page.grid.activeFocus)
            // Along the first row: each album opens beside the page.
            for (let i = 1; i < page.grid.columns; ++i) {
                keyClick(Qt.Key_Right)
                compare(Stores.app.selectedAlbumID, ids[i])
            }
            compare(page.songs.albumId, ids[page.grid.columns - 1])
            // At the row's end Right gives the songs the keyboard, and Left there gives it back.
            keyClick(Qt.Key_Right)
            tryVerify(() => page.songs.list.activeFocus)
            compare(section.rules.focusColumn, CollectionColumn.Focus.songs)
            keyClick(Qt.Key_Left)
            tryVerify(() => page.grid.activeFocus)
            for (let i = 1; i < page.grid.columns; ++i) keyClick(Qt.Key_Left)
            compare(Stores.app.selectedAlbumID, ids[0])
            // At the row's start Left goes back to the artist column, still on Ann.
            keyClick(Qt.Key_Left)
            tryVerify(() => section.list.activeFocus)
            compare(Stores.app.selectedArtist, "Ann")
        }

        function test_aDragOfPicturesShowsTheDropCaptionInCaps() {
            const page = pageOf(openPage(undefined))
            const hero = findChild(page, "artistHero")
            hero.dropping = true
            const caption = findChild(hero, "heroDropCaption")
            verify(caption !== null)
            compare(caption.text, "drop to use as Ann's picture")
            compare(caption.font.capitalization, Font.AllUppercase)
            tryCompare(findChild(hero, "heroDropLayer"), "opacity", 1)
            hero.dropping = false
        }

        function test_anArtistNamedAllScrollsToItsOwnRow() {
            Stores.app.showArtist("all")
            const section = createTemporaryObject(artistsSection, root)
            tryVerify(() => pageOf(section) !== null)
            tryVerify(() => section.list.activeFocus)
            const row = section.rules.artistIndex
            verify(row > 30)
            tryVerify(() => {
                const item = section.list.itemAtIndex(row)
                return item !== null && item.y >= section.list.contentY
                    && item.y + item.height <= section.list.contentY + section.list.height
            })
            compare(section.list.itemAtIndex(row).rowName, "all")
            compare(pageOf(section).artistName, "all")
        }

        // The hero follows every offset the page scrolls to, also on the way back to the top after a reveal
        // far down: its facts and buttons fade with the offset, and a stale one leaves them faded with the
        // page at its top.
        function test_theHeroFollowsEveryScroll() {
            failOnWarning(/Binding loop/)
            const section = openPage(undefined)
            const page = pageOf(section)
            for (const to of [40, 300, page.flick.contentHeight - page.flick.height, 120, 0, 200, 0]) {
                page.flick.contentY = to
                compare(page.motion.scrolled, page.flick.contentY, "at " + to)
            }
            compare(page.motion.fade, 0)
            // Scrolled to the end, the page grows wider: fewer rows of albums, a shorter page, and the
            // offset it is held back to.
            page.flick.contentY = page.flick.contentHeight - page.flick.height
            const before = page.flick.contentHeight
            section.width = root.width + 900
            tryVerify(() => page.flick.contentHeight < before)
            wait(100)
            compare(page.motion.scrolled, page.flick.contentY)
        }

        // A reveal asked for while the page is still on its way to another (Tab passing an album far down
        // and reaching the hero's buttons before the scroll has moved) goes where the last one asks.
        function test_theLastRevealWinsOverOneOnItsWay() {
            const section = openPage(undefined)
            const page = pageOf(section)
            const ids = albumIds(section)
            compare(page.flick.contentY, 0)
            // The grid makes its cells once it has come in, which a busy machine does late.
            tryVerify(() => page.cellOf(page.grid, ids[ids.length - 1]) !== null)
            page.reveal(page.cellOf(page.grid, ids[ids.length - 1]))
            page.reveal(findChild(page, "heroFacts"))
            wait(600)
            compare(page.flick.contentY, 0)
        }

        function test_aNewAlbumScrollsItsCellIntoView() {
            let section = openPage(undefined)
            let page = pageOf(section)
            const ids = albumIds(section)
            const last = ids[ids.length - 1]
            compare(page.flick.contentY, 0)
            verify(!inView(page, last))

            // Opened from elsewhere: the page scrolls just far enough to show the cell whole.
            Stores.app.showArtist("Ann", last)
            tryVerify(() => page.flick.contentY > 0 && inView(page, last))
            wait(400)
            verify(inView(page, last))
            const down = page.flick.contentY
            // Back to the first album: up again.
            Stores.app.showArtist("Ann", ids[0])
            tryVerify(() => page.flick.contentY < down && inView(page, ids[0]))

            // The album a page opens with is not scrolled to.
            section.destroy()
            section = openPage(last)
            page = pageOf(section)
            compare(page.songs.albumId, last)
            wait(400)
            compare(page.flick.contentY, 0)
        }
    }
}
