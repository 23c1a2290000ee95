import QtQuick

// A black shade that fades along a line, from `alphas.x` at `from` through `alphas.y` half way to
// `alphas.z` at `to` (see BlackShade.frag).
ShaderEffect {
    property point from
    property point to
    property vector3d alphas
    readonly property size size: Qt.size(width, height)
    fragmentShader: Qt.resolvedUrl("BlackShade.frag.qsb")
}
