import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Velto.Shell
import Velto.Window

// My Player's pages in the whole window, at its default size and at its smallest: whatever a page holds can
// be brought into view above the footer, by scrolling where the window is too low for all of it, and the
// scroll bar covers none of it.
Item {
    id: root
    width: 1280
    height: 800

    Component {
        id: windowMaker
        RootView {
            mixview: Component { Item {} }
        }
    }

    TestCase {
        name: "PlayerPagesFit"
        when: windowShown
        visible: true

        function within(item, ancestor) {
            for (let p = item.parent; p; p = p.parent)
                if (p === ancestor) return true
            return false
        }
        function shown(item, name) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (!child.visible) continue
                if (child.objectName === name) return child
                const found = shown(child, name)
                if (found) return found
            }
            return null
        }
        // What the page draws: every shown item without shown children of its own.
        function leaves(item, out) {
            let shownChildren = 0
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (!child.visible || child.opacity === 0) continue
                ++shownChildren
                leaves(child, out)
            }
            if (shownChildren === 0 && item.width > 0 && item.height > 0) out.push(item)
            return out
        }

        function test_everythingCanBeBroughtIntoView_data() {
            const out = []
            for (const size of [[1280, 800], [1040, 700]])
                for (const page of [{ name: "noPlayer", page: Nav.Page.playerSummary, sample: false },
                                    { name: "summary", page: Nav.Page.playerSummary, sample: true },
                                    { name: "settings", page: Nav.Page.playerSettings, sample: true },
                                    { name: "settingsNoPlayer", page: Nav.Page.playerSettings, sample: false }])
                    out.push({ tag: page.name + " " + size[0] + "x" + size[1], width: size[0], height: size[1],
                               page: page.page, sample: page.sample,
                               scroll: page.page === Nav.Page.playerSummary ? "summaryScroll" : "sectionScroll" })
            return out
        }
        function test_everythingCanBeBroughtIntoView(data) {
            Stores.app.samplePlayer = data.sample
            Stores.app.go(data.page)
            tryCompare(Stores.app, "page", data.page)
            const view = createTemporaryObject(windowMaker, root, { width: data.width, height: data.height })
            // The page shown (a page that left may linger, hidden, while it goes).
            let scroll = null
            tryVerify(() => (scroll = shown(view, data.scroll)) !== null, 5000)
            const area = findChild(view, "pageArea")
            tryCompare(area, "busy", false)
            // Every block has come in.
            wait(1200)
            const footerTop = findChild(view, "footer").mapToItem(view, 0, 0).y
            const areaTop = area.mapToItem(view, 0, 0).y
            const scrollBottom = scroll.mapToItem(view, 0, scroll.height).y
            verify(scrollBottom <= footerTop + 0.5, "the scrolled part ends at " + scrollBottom
                   + ", the footer starts at " + footerTop)

            // A busy machine (a sanitized run) may still be making the page's blocks.
            tryVerify(() => leaves(area, []).length > 10, 10000)
            const drawn = leaves(area, [])
            // The scroll bar runs in the page's trailing padding, clear of everything it scrolls.
            const bar = scroll.ScrollBar.vertical
            verify(bar)
            const barLeft = bar.mapToItem(view, 0, 0).x
            for (const item of drawn) {
                const what = (item.objectName || String(item)) + (item.text !== undefined ? " \"" + item.text + "\"" : "")
                if (within(item, scroll.contentItem)) {
                    // Inside the scrolled part: within its content, which it scrolls through.
                    const p = item.mapToItem(scroll.contentItem, 0, 0)
                    verify(p.y >= -0.5 && p.y + item.height <= scroll.contentHeight + 0.5,
                           what + " at " + p.y + "+" + item.height + " of " + scroll.contentHeight)
                    verify(p.x + item.width <= scroll.width + 0.5, what + " reaches " + (p.x + item.width))
                    const right = item.mapToItem(view, item.width, 0).x
                    verify(right <= barLeft + 0.5, what + " reaches " + right + ", under the scroll bar at " + barLeft)
                } else {
                    const p = item.mapToItem(view, 0, 0)
                    verify(p.y >= areaTop - 0.5 && p.y + item.height <= footerTop + 0.5,
                           what + " at " + p.y + "+" + item.height + " between " + areaTop + " and " + footerTop)
                    verify(p.x + item.width <= view.width + 0.5, what + " reaches " + (p.x + item.width))
                }
            }
        }
    }
}
