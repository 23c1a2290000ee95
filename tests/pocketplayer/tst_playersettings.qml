import QtQuick
import QtTest
import Velto.Shell
import Velto.PocketPlayer

// The player settings page in a window, over the application's own stores.
TestCase {
    id: testCase
    name: "PlayerSettings"
    when: windowShown
    visible: true
    width: 1280
    height: 800

    Component {
        id: maker
        PlayerSettingsView {
            width: testCase.width
            height: testCase.height
        }
    }

    function findChildrenNamed(item, name) {
        let out = []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                out.push(child)
            out = out.concat(findChildrenNamed(child, name))
        }
        return out
    }
    function findChildNamed(item, name) {
        const all = findChildrenNamed(item, name)
        return all.length > 0 ? all[0] : null
    }

    // The rows slide in with the page: a pointer put on one before they stand still would be left behind by
    // it. The first page of a run is made slowly enough that a fixed wait is not sure.
    function waitForRowsAtRest(view) {
        tryVerify(() => findChildrenNamed(view, "entranceEffect").every(effect => effect.progress === 1),
                  5000, "the rows stand still")
    }

    function init() {
        pickProbe.clear()
        Stores.app.samplePlayer = false
        Stores.defaults.write("player.model", "flash")
        Stores.defaults.write("player.finish", "")
        Stores.defaults.write("player.capacity", 0)
        Stores.defaults.write("sync.convert", true)
        Stores.defaults.write("sync.quality", 256)
        Stores.defaults.write("sync.music", "all")
    }

    function openPlayerSection() {
        const view = createTemporaryObject(maker, testCase)
        view.page.section = 3
        tryVerify(() => findChildNamed(view, "model_flash") !== null)
        waitForRowsAtRest(view)
        return view
    }

    // Every section of the page's table names rows that load, made with the page, under the section's
    // heading: the music choice for sync, the switches for when syncing, the converting for conversion and
    // the model, colour and size for the player.
    function test_everySectionLoadsItsRows_data() {
        return [
            { tag: "sync", section: 0, label: "sync", control: "musicChoice" },
            { tag: "when syncing", section: 1, label: "when syncing", control: "autoSyncSwitch" },
            { tag: "conversion", section: 2, label: "conversion", control: "convertSwitch" },
            { tag: "player", section: 3, label: "player", control: "colourRow" }
        ]
    }
    function test_everySectionLoadsItsRows(data) {
        const view = createTemporaryObject(maker, testCase)
        compare(view.page.sections.length, 4)
        view.page.section = data.section
        const rows = findChildNamed(view, "rows")
        tryCompare(rows, "status", Loader.Ready)
        compare(rows.item.page, view.page)
        compare(findChildNamed(view, "sectionHeading").text, data.label)
        verify(findChildNamed(rows.item, data.control) !== null, data.control + " is among the rows")
    }

    function test_modelCards() {
        const view = openPlayerSection()
        const flash = findChildNamed(view, "model_flash")
        const hd = findChildNamed(view, "model_hd")
        compare(findChildNamed(flash, "cardCaption").text, "ivra 4 \u00b7 8 \u00b7 16")
        // One line, whatever the width.
        verify(findChildNamed(flash, "cardCaption").lineCount === 1)
        compare(findChildNamed(flash, "cardPicture").opacity, 1)
        verify(findChildNamed(flash, "cardUnderline").visible)
        tryCompare(findChildNamed(hd, "cardPicture"), "opacity", 0.5)
        verify(!findChildNamed(hd, "cardUnderline").visible)
        compare(findChildNamed(hd, "cardCaption").color, view.Theme.muted)
        mouseMove(view, 1, 1)
        mouseMove(hd, hd.width / 2, hd.height / 2)
        mouseMove(hd, hd.width / 2 + 1, hd.height / 2)
        tryCompare(findChildNamed(hd, "cardPicture"), "opacity", 1)
        tryCompare(findChildNamed(hd, "cardCaption"), "color", view.Theme.soft)
        mouseClick(hd)
        compare(Stores.defaults.read("player.model"), "hd")
        wait(50) // the page hears the stored model a moment later; the clock stands still meanwhile
        compare(Stores.defaults.read("player.finish"), "platinum")
        // The chosen card still acts: a colour goes back to the showcase one.
        Stores.defaults.write("player.finish", "red")
        wait(100)
        const hdAgain = findChildNamed(view, "model_hd")
        mouseClick(hdAgain)
        compare(Stores.defaults.read("player.finish"), "platinum")
    }

    function test_aColourOrSizeChangesTheModelCardsInPlace() {
        const view = openPlayerSection()
        const flash = findChildNamed(view, "model_flash")
        const hd = findChildNamed(view, "model_hd")
        const picture = findChildNamed(flash, "cardPicture")
        mouseClick(findChildNamed(view, "swatch2"))
        const finish = Stores.defaults.read("player.finish")
        tryVerify(() => flash.finish.name === finish)
        Stores.defaults.write("player.capacity", 16)
        Stores.defaults.write("player.name", "renamed")
        wait(50)
        // The same cards and pictures, changed.
        compare(findChildNamed(view, "model_flash"), flash)
        compare(findChildNamed(view, "model_hd"), hd)
        compare(findChildNamed(flash, "cardPicture"), picture)
        compare(picture.finish.name, finish)
    }

    function test_theNameFieldIsTitledName() {
        const field = findChildNamed(openPlayerSection(), "nameField")
        compare(field.placeholderText, "Name")
        compare(field.Accessible.name, "Name")
    }

    function test_swatches() {
        const view = openPlayerSection()
        const swatches = findChildrenNamed(view, "swatchRing")
        compare(swatches.length, 5)
        compare(swatches.filter(r => r.border.color !== Qt.rgba(0, 0, 0, 0) && r.border.color.a > 0).length, 1)
        const third = findChildNamed(view, "swatch2")
        const name = third.finish.name
        mouseClick(third)
        compare(Stores.defaults.read("player.finish"), name)
        tryVerify(() => findChildNamed(view, "swatch2").selected)
        // A click on the chosen swatch still writes it.
        Stores.defaults.write("player.finish", "nothing of this model")
        wait(100)
        mouseClick(findChildNamed(view, "swatch2"))
        compare(Stores.defaults.read("player.finish"), name)
    }

    function test_convertingOffDimsAndIgnores() {
        const view = createTemporaryObject(maker, testCase)
        view.page.section = 2
        tryVerify(() => findChildNamed(view, "convertedGroup") !== null)
        const group = findChildNamed(view, "convertedGroup")
        wait(100)
        Stores.defaults.write("sync.convert", false)
        tryCompare(group, "opacity", 0.4)
        verify(!group.enabled)
        const q = findChildNamed(findChildNamed(view, "qualityChoice"), "segment2")
        mouseClick(q)
        compare(Stores.defaults.read("sync.quality"), 256)
        Stores.defaults.write("sync.convert", true)
        tryCompare(group, "opacity", 1)
        mouseClick(q)
        compare(Stores.defaults.read("sync.quality"), 320)
    }

    function test_barOnlyWithASamplePlayer() {
        const view = createTemporaryObject(maker, testCase)
        const bar = findChildNamed(view, "afterSyncing")
        verify(!bar.visible)
        Stores.app.samplePlayer = true
        tryVerify(() => bar.visible)
        view.page.forget()
        tryVerify(() => !bar.visible)
        compare(Stores.defaults.read("player.model"), "flash")
    }

    function test_chosenListShowsWithChoose() {
        const view = createTemporaryObject(maker, testCase)
        tryVerify(() => findChildNamed(view, "musicHelp") !== null)
        verify(findChildNamed(view, "chosenMusic") === null || !findChildNamed(view, "chosenMusic").visible)
        Stores.defaults.write("sync.music", "choose")
        tryVerify(() => findChildNamed(view, "chosenMusic").visible)
        const list = findChildNamed(view, "chosenMusic")
        compare(findChildNamed(list, "nothingChosen").visible, true)
        compare(findChildNamed(list, "chosenCaption").visible, false)
        compare(findChildNamed(view, "musicHelp").text,
                "Right-click an artist, album or song and choose Add to Player, or drag it onto the player at the bottom left.")
    }

    function cleanup() {
        motionRig.release()
    }

    // Choosing a model moves the underline and the light from one card to the other with the enter
    // animation; choosing a colour moves the ring with the hover one. Fades only: the same with reduce
    // motion.
    function test_choosingAModelOrAColourAnimates() {
        const view = openPlayerSection()
        const flashLine = findChildNamed(findChildNamed(view, "model_flash"), "cardUnderline")
        const hd = findChildNamed(view, "model_hd")
        const hdLine = findChildNamed(hd, "cardUnderline")
        compare(flashLine.opacity, 1)
        compare(hdLine.opacity, 0)
        motionRig.take()
        mouseClick(hd)
        compare(Stores.defaults.read("player.model"), "hd")
        wait(50) // the page hears the stored model a moment later; the clock stands still meanwhile
        motionRig.step(100)
        verify(hdLine.opacity > 0.05 && hdLine.opacity < 0.95, "mid-way: " + hdLine.opacity)
        verify(flashLine.opacity > 0.05 && flashLine.opacity < 0.95, "mid-way: " + flashLine.opacity)
        motionRig.step(1000)
        compare(hdLine.opacity, 1)
        compare(flashLine.opacity, 0)
        verify(!flashLine.visible)
        const swatch = [0, 1, 2, 3, 4].map(i => findChildNamed(view, "swatch" + i)).find(s => s && !s.selected)
        const ring = findChildNamed(swatch, "swatchRing")
        compare(ring.border.color.a, 0)
        mouseClick(swatch)
        wait(50)
        motionRig.step(48)
        verify(ring.border.color.a > 0.05 && ring.border.color.a < 0.95, "mid-way: " + ring.border.color.a)
        motionRig.step(500)
        compare(ring.border.color, view.Theme.primary)
    }

    // Taking a pick off fades its row while the rows below close up over it; with reduce motion the rows
    // below wait for the fade and then jump, without sliding. "clear all" fades every row.
    function test_aRemovedChosenRowClosesUp() {
        const data = { reduce: Motion.reduceMotion }
        pickProbe.clear()
        pickProbe.chooseArtists(["Abe", "Bea", "Cid"])
        Stores.defaults.write("sync.music", "choose")
        const view = createTemporaryObject(maker, testCase)
        tryVerify(() => findChildNamed(view, "chosenMusic") !== null && findChildNamed(view, "chosenMusic").visible)
        const list = findChildNamed(view, "chosenMusic")
        const rows = findChildNamed(list, "chosenRows")
        tryCompare(rows, "count", 3)
        waitForRowsAtRest(view)
        tryCompare(rows, "height", 3 * 40)
        const second = findChildNamed(list, "chosenRow1")
        const third = findChildNamed(list, "chosenRow2")
        const secondY = second.y, thirdY = third.y
        verify(thirdY > secondY)
        motionRig.take()
        mouseClick(findChildNamed(second, "removePick"))
        compare(rows.count, 2)
        // The list would lay itself out with the window's next frame, which a busy machine can hold back
        // past any fixed wait; the clock stands still meanwhile.
        rows.forceLayout()
        motionRig.step(64)
        verify(second.opacity > 0 && second.opacity < 1, "the removed row fades: " + second.opacity)
        if (data.reduce)
            compare(third.y, thirdY)
        else
            verify(third.y < thirdY && third.y > secondY, "the row below closes up: " + third.y)
        motionRig.step(400)
        compare(third.y, secondY)
        motionRig.release()
        tryCompare(rows, "height", 80)
        // Clearing all fades the rows out rather than dropping them.
        const first = findChildNamed(list, "chosenRow0")
        motionRig.take()
        mouseClick(findChildNamed(list, "clearAll"))
        compare(rows.count, 0)
        rows.forceLayout()
        motionRig.step(64)
        verify(first.opacity > 0 && first.opacity < 1, "cleared rows fade: " + first.opacity)
        motionRig.release()
    }
}
