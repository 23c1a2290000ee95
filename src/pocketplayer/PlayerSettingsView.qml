import QtQuick
import QtQuick.Layouts
import Velto.Shell
import Velto.Kit
import Velto.PocketPlayer

// The player settings page: the sub-menu of the player pages, the four sections at the left and the chosen
// one's rows at the right, and while a sample player is connected how full it would be after syncing.
// Everything it shows and writes goes through `page`, made with the view, so every visit starts on "sync".
Item {
    id: view
    readonly property PlayerSettingsPage page: settings

    PlayerSettingsPage {
        id: settings
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 34
        anchors.rightMargin: 40
        spacing: 0

        PlayerSubMenu {
            Layout.topMargin: 10
        }

        SettingsFrame {
            Layout.topMargin: 34
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 100
            page: settings
            rowsFolder: Qt.resolvedUrl(".")
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumHeight: 20
            Layout.preferredHeight: 20
        }

        StorageBar {
            objectName: "afterSyncing"
            visible: settings.showsBar
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            title: "after syncing"
            capacity: settings.musicSpace
            musicBytes: settings.musicBytes
        }
    }
}
