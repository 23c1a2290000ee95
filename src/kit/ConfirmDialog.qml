import QtQuick
import QtQuick.Templates as T
import Velto.Kit
import Velto.Shell

// A question before something that cannot be undone: a title, a sentence, and two of the kit's pill
// buttons, the command in the accent when it destroys. Escape, "Cancel" and a press outside all decline.
// It lies in the window's overlay, outside the page that asks, so it is given that page's scheme.
T.Popup {
    id: dialog
    property string title
    property string message
    property string confirmTitle
    property bool destructive: false
    property bool dark: false
    signal confirmed()

    anchors.centerIn: T.Overlay.overlay
    width: 380
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    modal: true
    focus: true
    padding: 22
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }
    background: Item {
        Theme.scheme: dialog.dark ? Theme.Dark : Theme.Light
        PanelShadow {
            anchors.fill: parent
            radius: 12
            spread: 14
        }
        Rectangle {
            objectName: "confirmBackground"
            anchors.fill: parent
            radius: 12
            color: Theme.panel
            border.width: 1
            border.color: Theme.line
        }
    }
    // (No ids in here: the popup builds its parts when it first opens.) The texts wrap at the width the
    // popup gives its content, never at the column's own: a column is as wide as its widest child, so a
    // child as wide as the column would size itself.
    contentItem: Column {
        Theme.scheme: dialog.dark ? Theme.Dark : Theme.Light
        spacing: 8
        // The popup is read as the one dialog, named by this.
        Accessible.name: dialog.title
        Accessible.ignored: true

        Text {
            objectName: "confirmTitle"
            width: dialog.availableWidth
            text: dialog.title
            font: Theme.setting
            color: Theme.primary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "confirmMessage"
            width: dialog.availableWidth
            text: dialog.message
            font: Theme.row
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
        Item {
            width: 1
            height: 14
        }
        Row {
            x: dialog.availableWidth - width
            spacing: 10
            PillButton {
                objectName: "confirmCancel"
                title: "Cancel"
                color: Theme.soft
                // The keyboard starts on the way out, never on the destructive command.
                focusPolicy: Qt.StrongFocus
                focus: true
                onClicked: dialog.close()
            }
            PillButton {
                objectName: "confirmButton"
                title: dialog.confirmTitle
                filled: true
                focusPolicy: Qt.StrongFocus
                color: dialog.destructive ? Theme.accentText : Theme.primary
                onClicked: {
                    dialog.confirmed();
                    dialog.close();
                }
            }
        }
    }
}
