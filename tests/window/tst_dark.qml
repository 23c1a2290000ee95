import QtQuick
import QtTest
import Velto.Kit
import Velto.Shell
import Velto.Window

// The window in the dark appearance, with the application's real stores: what floats over the pages (the
// Up Next panel, help texts, the chooser of "Add Music…") is drawn dark too, and no bubble leaves the window.
TestCase {
    id: testCase
    name: "DarkWindow"
    when: windowShown
    visible: true
    width: 1280
    height: 800

    RootView {
        id: root
        anchors.fill: parent
    }
    MenuLayer {
        id: layer
        anchors.fill: parent
        dark: Stores.root.dark
    }

    // Controls with hints at each edge of the window.
    component EdgeControl: Item {
        property int hintEdge: HoverHint.Top
        width: 36
        height: 30
        HoverHint.text: "A hint that is rather long"
        HoverHint.edge: hintEdge
        HoverHint.hovering: hover.hovered
        HoverHandler { id: hover }
    }
    EdgeControl { id: leftEdge; x: 0; y: 400 }
    EdgeControl { id: rightEdge; x: testCase.width - width; y: 400 }
    EdgeControl { id: topEdge; x: 600; y: 0 }
    EdgeControl { id: bottomEdge; x: 300; y: testCase.height - height; hintEdge: HoverHint.Bottom }

    readonly property AppModel app: Stores.app

    function item(name) {
        const found = findChild(root, name)
        verify(found, name)
        return found
    }

    function initTestCase() {
        Stores.defaults.write("appearance", "dark")
        tryCompare(Stores.root, "dark", true)
    }
    function cleanupTestCase() {
        Stores.defaults.write("appearance", "light")
    }
    function init() {
        // Dark again after a case that changed the appearance and failed before it set it back.
        Stores.defaults.write("appearance", "dark")
        tryCompare(Stores.root, "dark", true)
        DropMenu.close()
        tryCompare(layer, "menuOpen", false)
        mouseMove(root, 640, 400)
    }

    // The brightest of the three channels of a pixel of the window.
    function brightness(x, y) {
        const image = grabImage(testCase)
        const c = image.pixel(x, y)
        return Math.round(255 * Math.max(c.r, c.g, c.b))
    }
    function inside(rect) {
        return rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= testCase.width
                && rect.y + rect.height <= testCase.height
    }

    function test_upNextPanelIsDark() {
        const popup = item("upNextPopup")
        mouseClick(item("upNext"))
        tryCompare(popup, "opened", true)
        const panel = findChild(popup.contentItem, "queuePanel")
        verify(panel, "the Up Next panel")
        compare(panel.Theme.dark, true)
        waitForRendering(panel)
        // Below the empty queue's sentence: only the panel's own ground, 0x0D0D0D at 0.92.
        const at = panel.mapToItem(testCase, panel.width / 2, panel.height - 40)
        verify(brightness(at.x, at.y) <= 0x20, "the panel's ground " + brightness(at.x, at.y))
        popup.close()
        tryCompare(popup, "visible", false)
    }

    function test_helpTextIsDarkAndInsideTheWindow() {
        const button = item("pocketPlayerButton")
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(button.HelpText, "shown", true)
        const bubble = button.HelpText.bubble
        verify(bubble)
        tryCompare(bubble, "opacity", 1)
        compare(findChild(bubble, "helpLabel").text,
                "Drag artists, albums, songs or playlists here to put them on your player")
        const frame = bubble.mapToItem(testCase, 0, 0, bubble.width, bubble.height)
        verify(inside(frame), "inside the window " + JSON.stringify(frame))
        // Ordinary text, not caps, on the dark panel colour.
        compare(findChild(bubble, "helpLabel").font.capitalization, Font.MixedCase)
        verify(brightness(frame.x + 3, frame.y + frame.height / 2) <= 0x24,
               "the help text's ground " + brightness(frame.x + 3, frame.y + frame.height / 2))
        // The appearance changed under the resting pointer: the shown bubble follows it, and back.
        Stores.defaults.write("appearance", "light")
        tryCompare(bubble.Theme, "dark", false)
        Stores.defaults.write("appearance", "dark")
        tryCompare(bubble.Theme, "dark", true)
        mouseMove(root, 640, 300)
        tryCompare(button.HelpText, "shown", false)
    }

    function test_addMusicAsksInTheProgramsMenuUnderFile() {
        const file = findChild(root, "menu File")
        verify(file)
        Stores.choosers.addMusic()
        verify(layer.menuOpen)
        const panel = layer.panels()[0]
        tryCompare(panel, "opacity", 1)
        verify(findChild(panel, "row songs…"))
        verify(findChild(panel, "row a folder…"))
        // Hanging under the File button, not at the window's top centre.
        const under = file.mapToItem(testCase, 0, file.height)
        // (4 px left of the button, kept 8 px from the window's edge.)
        compare(panel.x, Math.max(under.x - 4, 8))
        compare(panel.y, under.y + 6)
        verify(brightness(panel.x + 200, panel.y + panel.height - 3) <= 0x24,
               "the menu's ground " + brightness(panel.x + 200, panel.y + panel.height - 3))
        keyClick(Qt.Key_Escape)
        tryCompare(layer, "menuOpen", false)
    }

    function test_hintBubblesStayInsideTheWindow_data() {
        return [
            { tag: "left", control: leftEdge },
            { tag: "right", control: rightEdge },
            { tag: "top", control: topEdge },
            { tag: "bottom", control: bottomEdge },
        ]
    }
    function test_hintBubblesStayInsideTheWindow(data) {
        mouseMove(data.control, data.control.width / 2, data.control.height / 2)
        tryCompare(data.control.HoverHint, "shown", true)
        const bubble = data.control.HoverHint.bubble
        const frame = bubble.mapToItem(testCase, 0, 0, bubble.width, bubble.height)
        verify(frame.width > 100, "the whole text " + frame.width)
        verify(inside(frame), data.tag + " " + JSON.stringify(frame))
        mouseMove(root, 640, 400)
        tryCompare(data.control.HoverHint, "shown", false)
    }
}
