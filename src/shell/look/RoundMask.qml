import QtQuick

// A layer effect that cuts its item to a rounded rectangle (see RoundMask.frag): `radius` half the shorter
// side makes a circle.
ShaderEffect {
    property real radius
    readonly property size size: Qt.size(width, height)
    fragmentShader: Qt.resolvedUrl("RoundMask.frag.qsb")
}
