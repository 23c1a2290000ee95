pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Velto.Kit
import Velto.Shell

// The menu bar in the window's top band: one button per menu of the command table, each opening the
// program's own menu under it; every shortcut of the table works in the whole application while its
// command is enabled.
Row {
    id: strip
    required property CommandTable commands
    // The menu that holds "Add Music…", under whose button its question opens.
    property string addMusicMenu: "File"
    // The titles' colours at rest and hovered or open.
    property color ink: strip.Theme.muted
    property color hoverInk: strip.Theme.primary
    spacing: 14

    signal addSongs()
    signal addFolder()

    // "Add Music…": songs or a folder, asked in the program's own menu under the menu of the command.
    function askAddMusic() {
        for (let i = 0; i < strip.children.length; ++i) {
            const child = strip.children[i];
            if (child.objectName === "menu " + strip.addMusicMenu) {
                menus.openAddMusic(strip.addMusicMenu, child);
                return;
            }
        }
    }

    CommandMenus {
        id: menus
        commands: strip.commands
        onNeighbourWanted: (menu, step) => strip.openBeside(menu, step)
        onAddSongsChosen: strip.addSongs()
        onAddFolderChosen: strip.addFolder()
    }

    // The menu `step` places from `menu`, wrapping round at the ends.
    function openBeside(menu: string, step: int) {
        const all = strip.commands.titles
        let at = 0
        for (let i = 0; i < all.length; ++i)
            if (all[i] === menu) at = i
        const next = (at + step + all.length) % all.length
        menus.open(all[next], buttons.itemAt(next))
    }

    // F10 opens the first menu, as in other programs' menu bars.
    Shortcut {
        sequence: "F10"
        context: Qt.WindowShortcut
        enabled: strip.commands.titles.length > 0
        onActivated: menus.open(strip.commands.titles[0], buttons.itemAt(0))
    }

    Repeater {
        id: buttons
        // By title alone: a model of the menus' content would make the buttons afresh on every change of
        // the player, taking the keyboard focus from the one that has it.
        model: strip.commands.titles
        delegate: AbstractButton {
            id: menuButton
            required property string modelData
            objectName: "menu " + modelData
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            anchors.verticalCenter: menuButton.parent ? menuButton.parent.verticalCenter : undefined
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: modelData
            onClicked: menus.open(modelData, menuButton)
            FocusMark { shown: menuButton.visualFocus; outset: 4 }
            contentItem: Text {
                text: menuButton.modelData
                font: menuButton.Theme.meta
                color: menuButton.hovered || menus.openMenu === menuButton.modelData ? strip.hoverInk
                                                                                     : strip.ink
            }
        }
    }

    // The shortcuts, for the whole application.
    Repeater {
        model: {
            let all = [];
            for (const m of strip.commands.menus)
                for (const item of m.items)
                    if (!item.divider) all.push(item);
            return all;
        }
        delegate: Item {
            id: command
            required property var modelData
            Shortcut {
                sequence: command.modelData.shortcut
                context: Qt.ApplicationShortcut
                enabled: command.modelData.enabled
                onActivated: strip.commands.trigger(command.modelData.id)
            }
        }
    }
}
