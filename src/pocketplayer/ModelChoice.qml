import QtQuick
import QtQuick.Templates as T
import Velto.Shell
import Velto.PocketPlayer

// A model card of the player settings page: the player at one point per millimetre (the models keep their
// true proportions to each other), its caption and an accent underline while it is the chosen model. A
// click runs `clicked` also on the chosen card; the page decides what that means.
T.AbstractButton {
    id: card
    property string model: "flash"
    property var finish
    property bool selected: false
    property string caption: ""
    // How chosen and how hovered the card is, from 0 to 1, each moving with its own animation: a choice of
    // model with the enter animation, the pointer with the hover one.
    property real chosenLevel: selected ? 1 : 0
    Behavior on chosenLevel {
        NumberAnimation { duration: Motion.enterMs; easing: Motion.enter }
    }
    property real hoverLevel: hovered ? 1 : 0
    Behavior on hoverLevel {
        NumberAnimation { duration: Motion.hoverMs; easing: Motion.hover }
    }

    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: caption
    FocusMark { shown: card.visualFocus }
    Accessible.selected: selected
    Accessible.checkable: true
    Accessible.checked: selected

    contentItem: Column {
        spacing: 8
        IvraDevice {
            objectName: "cardPicture"
            anchors.horizontalCenter: parent.horizontalCenter
            model: card.model
            finish: card.finish
            pointsPerMm: 1
            opacity: 0.5 + 0.5 * Math.max(card.chosenLevel, card.hoverLevel)
        }
        Caps {
            objectName: "cardCaption"
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.caption
            size: 9
            wrapMode: Text.NoWrap
            color: ColorMath.mixed(ColorMath.mixed(card.Theme.muted, card.Theme.soft, card.hoverLevel),
                                   card.Theme.primary, card.chosenLevel)
        }
        Rectangle {
            objectName: "cardUnderline"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24
            height: 2
            opacity: card.chosenLevel
            visible: opacity > 0
            gradient: AccentGradient {}
        }
    }
}
