import QtQuick
import Velto.Kit
import Velto.Shell

// An artist's name as a link: a click opens that artist in the collection. `artist` is what opens (it may
// differ from the text shown); it is the name unless the caller says otherwise.
Text {
    id: link
    property string name
    property string artist: name
    property color restColor: Theme.secondary
    // A stop of Tab where the link stands alone (not inside a row or tile that is one itself); Return
    // opens it then.
    property bool tabStop: false
    readonly property bool hovered: hover.hovered
    readonly property string showText: "Show " + artist

    function open() {
        Stores.app.showArtist(link.artist);
    }

    text: name
    color: hovered ? Theme.primary : restColor
    maximumLineCount: 1
    elide: Text.ElideRight
    wrapMode: Text.NoWrap
    // The text is told to assistive technology by the link element below.
    Accessible.ignored: true
    HelpText.text: showText
    HelpText.hovering: hovered

    Behavior on color {
        ColorAnimation { duration: Motion.hoverMs; easing: Motion.hover }
    }
    // Drawn, not a font flag: the callers set the whole font, which would drop a flag set here.
    Rectangle {
        objectName: "linkUnderline"
        visible: link.hovered
        y: link.baselineOffset + 2
        width: Math.min(link.contentWidth, link.width)
        height: 1
        color: link.color
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        // The press is the link's alone: a link inside a clickable row or tile only shows the artist, and
        // the row under it never sees the click (which would play it).
        gesturePolicy: TapHandler.WithinBounds
        onTapped: link.open()
    }
    // A link named by its text, whose named action ("Show " and the artist) does what a click does.
    AccessibleElement {
        objectName: "artistLinkElement"
        anchors.fill: parent
        role: Accessible.Link
        accessibleName: link.name
        accessibleDescription: link.showText
        actions: [showAction]
        onPressed: link.open()
        activeFocusOnTab: link.tabStop
        Keys.onReturnPressed: link.open()
        Keys.onEnterPressed: link.open()
        FocusMark { shown: parent.activeFocus; outset: 2 }
        HoverAction {
            id: showAction
            label: link.showText
            onRun: link.open()
        }
    }
}
