import QtQuick

// A soft disc in two colours that fades to clear at the item's edge (see GlowDisc.frag). Drawn by a shader
// of our own, so the window's chrome loads no graphics-effects module for a gradient.
ShaderEffect {
    property color centre
    property color ring
    fragmentShader: Qt.resolvedUrl("GlowDisc.frag.qsb")
}
