import QtQuick

// A soft shadow under a rounded box the size of this item, reaching `glowRadius` beyond its edges (see
// BoxShadow.frag). It is worked out from the box's shape, with no layer or texture, so each of Mixview's
// tiles can cast one cheaply, and no graphics-effects module is loaded for it.
Item {
    id: shadow
    property real glowRadius
    property real cornerRadius
    property color color

    ShaderEffect {
        anchors.fill: parent
        anchors.margins: -shadow.glowRadius
        readonly property color color: shadow.color
        readonly property size size: Qt.size(width, height)
        readonly property real glowRadius: shadow.glowRadius
        readonly property real cornerRadius: shadow.cornerRadius
        fragmentShader: Qt.resolvedUrl("BoxShadow.frag.qsb")
    }
}
