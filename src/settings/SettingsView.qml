import QtQuick
import Velto.Kit
import Velto.Shell
import Velto.Settings

// The settings page: the six sections at the left, the chosen one's rows at the right under its name. Its
// view state lives in `page`, made with the view, so every visit starts on music with an empty key field.
Item {
    id: view
    readonly property SettingsController page: controller

    SettingsController {
        id: controller
        defaults: Stores.defaults
    }

    Caps {
        x: 34
        y: 10
        text: "settings"
        size: 11
        color: view.Theme.primary
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    SettingsFrame {
        x: 34
        y: 10 + 14 + 34
        width: Math.max(0, view.width - 34 - 40)
        height: Math.max(0, view.height - y)
        page: controller
        rowsFolder: Qt.resolvedUrl(".")
        fades: true
        bottomRoom: 30
    }
}
