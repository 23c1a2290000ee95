import QtQuick
import QtTest
import Velto.Kit
import Velto.Shell
import Velto.Settings

TestCase {
    id: testCase
    name: "Settings"
    when: windowShown
    visible: true
    width: 1280
    height: 800

    Component {
        id: pageComponent
        SettingsView { width: 1200; height: 760 }
    }

    Item {
        id: pillHolder
        x: 400; y: 40; width: 300; height: 60
        // Shown only for its own tests, so that it is not drawn over the page's pictures.
        visible: false
        property int runs: 0
        property bool menuOpenWhenRun: false
        ConfirmPill {
            id: pill
            title: "clear history"
            question: "this can't be undone"
            onConfirmed: {
                pillHolder.runs++
                pillHolder.menuOpenWhenRun = DropMenu.isOpen
            }
        }
    }

    MenuLayer {
        id: layer
        anchors.fill: parent
        dark: false
    }

    SignalSpy { id: playerSpy; target: Stores.root; signalName: "chosenPlayerChanged" }

    function init() {
        // A Setting of a key that was never declared reads as nothing and only warns: the tests here load
        // every section's rows, so a misspelt key fails them.
        failOnWarning(/is not declared/)
        DropMenu.close()
        tryCompare(layer, "menuOpen", false)
        pillHolder.runs = 0
        pillHolder.menuOpenWhenRun = false
        pillHolder.visible = false
        playerSpy.clear()
    }

    function cleanup() {
        motionRig.release()
    }

    function heading(view) {
        const slot = findChild(view, "section" + view.page.section)
        return findChild(slot, "sectionHeading")
    }

    function test_everyVisitStartsOnMusicWithAnEmptyField() {
        let view = createTemporaryObject(pageComponent, testCase)
        compare(view.page.section, 0)
        tryVerify(() => heading(view) !== null)
        compare(heading(view).text, "music")
        view.page.section = 4
        tryVerify(() => heading(view) !== null && heading(view).text === "artist pictures")
        view.page.keyDraft = "half a key"
        view.page.editingKey = true
        view.destroy()
        wait(0)

        view = createTemporaryObject(pageComponent, testCase)
        compare(view.page.section, 0)
        compare(view.page.keyDraft, "")
        compare(view.page.editingKey, false)
        const field = findChild(view, "keyField")
        verify(field)
        compare(field.text, "")
    }

    function test_theListMovesTheSectionAndTheOldOneFadesOut() {
        const view = createTemporaryObject(pageComponent, testCase)
        const list = findChild(view, "sectionList")
        tryVerify(() => list.activeFocus)
        // On the stepped clock: a slow machine would otherwise finish the fade before it is looked at.
        motionRig.take()
        keyClick(Qt.Key_Down)
        compare(view.page.section, 1)
        // The music rows fade out rather than vanish.
        const music = findChild(view, "section0")
        motionRig.step(Motion.hoverMs / 2)
        verify(music.visible && music.opacity > 0 && music.opacity < 1, "fading: " + music.opacity)
        motionRig.step(Motion.hoverMs)
        compare(music.visible, false)
        compare(heading(view).text, "playback")
    }

    function test_aSectionOpensAtItsTop() {
        // Low enough that the music rows scroll.
        const view = createTemporaryObject(pageComponent, testCase, { height: 420 })
        const scroll = findChild(view, "sectionScroll")
        rowsOf(view, 0)
        tryVerify(() => scroll.contentHeight > scroll.height + 100)
        scroll.contentY = scroll.contentHeight - scroll.height
        rowsOf(view, 3)
        compare(scroll.contentY, 0)
        const top = heading(view).mapToItem(scroll, 0, 0).y
        verify(top >= 0 && top < 10, "heading at " + top)
    }

    // After a long section a shorter one scrolls over its own rows only: once the old rows have faded, the
    // scroll range ends 30 below the new section's last row, not in a blank column where the old one was.
    function test_aShorterSectionScrollsOnlyAsFarAsItsRows_data() {
        return [{ tag: "about to playback", from: 5, to: 1 }, { tag: "about to theme", from: 5, to: 2 },
                { tag: "music to playback", from: 0, to: 1 }]
    }
    function test_aShorterSectionScrollsOnlyAsFarAsItsRows(data) {
        const view = createTemporaryObject(pageComponent, testCase, { height: 420 })
        const scroll = findChild(view, "sectionScroll")
        const longer = rowsOf(view, data.from)
        tryVerify(() => scroll.contentHeight > scroll.height + 50)
        scroll.contentY = scroll.contentHeight - scroll.height
        const shorter = rowsOf(view, data.to)
        tryVerify(() => !longer.visible)
        tryCompare(scroll, "contentHeight", shorter.height + 30)
        // Scrolled to its end, the last row is in view.
        scroll.contentY = Math.max(0, scroll.contentHeight - scroll.height)
        const bottom = shorter.mapToItem(scroll, 0, shorter.height).y
        if (scroll.contentY > 0)
            fuzzyCompare(bottom, scroll.height - 30, 1)
    }

    function test_clearPinsWithoutPinsIsDisabled() {
        Stores.app.clearPins()
        const view = createTemporaryObject(pageComponent, testCase)
        const slot = rowsOf(view, 3)
        const clear = findChild(slot, "clearPins")
        verify(!clear.enabled)
        verify(clear.contentItem.opacity < 0.5 && clear.background.opacity < 0.5)
        mouseMove(clear, clear.width / 2, clear.height / 2)
        wait(50)
        compare(clear.look.fill.a, 0)
        mouseClick(clear)
        verify(!DropMenu.isOpen)

        Stores.app.togglePin("artist:Somebody")
        tryCompare(clear, "enabled", true)
        compare(clear.contentItem.opacity, 1)
        Stores.app.clearPins()
    }

    function test_theChosenPlayerFollowsAnotherWriter() {
        Stores.defaults.write("player.finish", "red")
        compare(playerSpy.count, 1)
        compare(Stores.root.chosenPlayer.finish, "red")
        Stores.defaults.write("player.finish", "blue")
        compare(playerSpy.count, 2)
        compare(Stores.root.chosenPlayer.finish, "blue")
    }

    function test_anUnknownAccentIsMagenta() {
        const view = createTemporaryObject(pageComponent, testCase)
        Stores.defaults.write("accent", "lime")
        compare(view.page.accentChoice, "lime")
        Stores.defaults.write("accent", "teal")
        compare(view.page.accentChoice, "magenta")
        Stores.defaults.write("accent", "magenta")
    }

    function test_confirmPillRunsNothingWhenTheMenuIsDismissed() {
        pillHolder.visible = true
        mouseClick(pill)
        verify(DropMenu.isOpen)
        keyClick(Qt.Key_Escape)
        verify(!DropMenu.isOpen)
        compare(pillHolder.runs, 0)

        mouseClick(pill)
        verify(DropMenu.isOpen)
        mouseClick(testCase, 1200, 700)
        verify(!DropMenu.isOpen)
        wait(50)
        compare(pillHolder.runs, 0)
    }

    function test_confirmPillRunsItsActionOnceAfterTheMenuIsGone() {
        pillHolder.visible = true
        mouseClick(pill)
        verify(DropMenu.isOpen)
        const panel = layer.panels().filter(p => !p.closing)[0]
        // The question as the heading over one row.
        compare(panel.height, 12 + 28 + 20)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        compare(pillHolder.runs, 1)
        verify(!pillHolder.menuOpenWhenRun)
        wait(50)
        compare(pillHolder.runs, 1)
    }

    function rowsOf(view, section) {
        view.page.section = section
        const slot = findChild(view, "section" + section)
        tryVerify(() => findChild(slot, "rows").item !== null && slot.opacity === 1)
        return slot
    }

    function test_theLightsHelpFollowsItsSwitch() {
        const view = createTemporaryObject(pageComponent, testCase)
        const rows = rowsOf(view, 1)
        const lightSwitch = findChild(rows, "lightSwitch")
        const row = findChild(rows, "lightRow")
        verify(lightSwitch.isOn)
        compare(row.help, "The band of light moves with the music.")
        mouseClick(lightSwitch)
        compare(Stores.defaults.read("showEqualizer"), false)
        compare(row.help, "The band of light stays still.")
        verify(!lightSwitch.isOn)
        mouseClick(lightSwitch)
        compare(Stores.defaults.read("showEqualizer"), true)
    }

    function test_choosingTheCoverChipStoresItAndUnderlinesIt() {
        const view = createTemporaryObject(pageComponent, testCase)
        const rows = rowsOf(view, 2)
        const cover = findChild(rows, "chip-cover")
        const lime = findChild(rows, "chip-lime")
        mouseClick(cover)
        compare(Stores.defaults.read("accent"), "cover")
        verify(cover.selected)
        compare(findChild(cover, "underline").color, cover.Theme.primary)
        tryCompare(findChild(lime, "swatch"), "opacity", 0.6)
        compare(findChild(rows, "accentHelp").text,
                "Changes with the cover of each song you play. Magenta while nothing plays.")
        Stores.defaults.write("accent", "magenta")
    }

    // Under the pointer a chip's caption turns from the muted colour to the soft one over the hover time
    // (a colour change: the same with reduce motion), and back when the pointer goes.
    function test_aChipsCaptionTakesItsHoverColourWithTheHoverCurve() {
        const view = createTemporaryObject(pageComponent, testCase)
        const rows = rowsOf(view, 2)
        const lime = findChild(rows, "chip-lime")
        verify(!lime.selected)
        const caption = findChild(lime, "chipCaption")
        const muted = lime.Theme.muted, soft = lime.Theme.soft
        verify(!Qt.colorEqual(muted, soft))
        mouseMove(testCase, 2, 2)
        tryVerify(() => Qt.colorEqual(caption.color, muted))
        motionRig.take()
        mouseMove(lime, lime.width / 2, 8)
        verify(lime.hovered)
        motionRig.step(Motion.hoverMs / 4)
        // The channel in which the two colours differ most.
        const k = ["r", "g", "b", "a"].reduce((best, c) =>
            Math.abs(soft[c] - muted[c]) > Math.abs(soft[best] - muted[best]) ? c : best, "r")
        const f = (caption.color[k] - muted[k]) / (soft[k] - muted[k])
        verify(f > 0.1 && f < 0.9, "part-way to the soft colour: " + f)
        motionRig.step(Motion.hoverMs)
        verify(Qt.colorEqual(caption.color, soft), "soft at the end: " + caption.color)
        mouseMove(testCase, 2, 2)
        motionRig.step(Motion.hoverMs / 4)
        verify(!Qt.colorEqual(caption.color, soft) && !Qt.colorEqual(caption.color, muted), "on its way back")
        motionRig.step(Motion.hoverMs)
        verify(Qt.colorEqual(caption.color, muted))
        motionRig.release()
    }

    // Only the hover is eased: a chip that becomes the chosen one (or stops being it) takes its caption
    // colour and its swatch's full strength at once, with the animation clock standing still.
    function test_choosingAChipChangesItsColoursAtOnce() {
        const view = createTemporaryObject(pageComponent, testCase)
        const rows = rowsOf(view, 2)
        const lime = findChild(rows, "chip-lime")
        const caption = findChild(lime, "chipCaption")
        const swatch = findChild(lime, "swatch")
        mouseMove(testCase, 2, 2)
        tryVerify(() => Qt.colorEqual(caption.color, lime.Theme.muted))
        tryCompare(swatch, "opacity", 0.6)
        motionRig.take()
        Stores.defaults.write("accent", "lime")
        verify(lime.selected)
        verify(Qt.colorEqual(caption.color, lime.Theme.primary), "chosen at once: " + caption.color)
        compare(swatch.opacity, 1)
        Stores.defaults.write("accent", "magenta")
        verify(!lime.selected)
        verify(Qt.colorEqual(caption.color, lime.Theme.muted), "let go at once: " + caption.color)
        compare(swatch.opacity, 0.6)
        motionRig.release()
    }

    function test_anEmptySlotsDashesAreFourPointsLong() {
        const view = createTemporaryObject(pageComponent, testCase)
        const rows = rowsOf(view, 3)
        const first = findChild(rows, "smartDJ-0")
        verify(first)
        const dashes = findChild(first, "dashes")
        const path = dashes.data[0]
        compare(path.strokeWidth, 1.5)
        compare(path.dashPattern[0] * path.strokeWidth, 4)
        compare(path.dashPattern[1] * path.strokeWidth, 4)
    }

    function test_aPictureSlotsActionsAreButtonsAndItsMenu() {
        const view = createTemporaryObject(pageComponent, testCase)
        const picture = probe.screenshot("slot-picture")
        grabImage(view).save(picture)
        verify(Stores.pictures.set("file://" + picture, "Abba"))
        const rows = rowsOf(view, 4)
        const slot = findChild(rows, "picture-Abba")
        verify(slot)
        const buttons = findChild(slot, "actions")
        verify(!buttons.visible)
        mouseMove(slot, 56, 56)
        tryCompare(buttons, "visible", true)
        compare(buttons.actions.length, 2)
        compare(buttons.actions[0].label, "Change Abba's picture")

        // A right click offers the same actions as rows; the last removes the picture.
        mouseClick(slot, 56, 56, Qt.RightButton)
        verify(layer.menuOpen)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Return)
        tryVerify(() => !Stores.pictures.has("Abba"))
        tryCompare(layer, "menuOpen", false)
    }

    function test_everySectionIsDrawn() {
        const view = createTemporaryObject(pageComponent, testCase)
        for (let section = 0; section < 6; ++section) {
            rowsOf(view, section)
            compare(heading(view).text, view.page.label(section))
            // The entrance, then the fade between sections.
            wait(section === 0 ? 800 : 200)
            const image = grabImage(view)
            image.save(probe.screenshot("settings-" + section))
        }
    }
}
