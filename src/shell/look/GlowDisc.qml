import QtQuick

// A soft disc in two colours that fades to clear at the item's edge (see GlowDisc.frag). Drawn by a shader
// of our own: the graphics-effects module whose gradient did this is loaded only by views that need its
// blurs, not by the window's chrome.
ShaderEffect {
    property color centre
    property color ring
    fragmentShader: Qt.resolvedUrl("GlowDisc.frag.qsb")
}
