import QtQuick

// A layer effect that fades its item in at its leading edge and out at its trailing edge, each over the share
// of its width given (see EdgeFade.frag).
ShaderEffect {
    property real fadeIn: 0
    property real fadeOut: 0
    fragmentShader: Qt.resolvedUrl("EdgeFade.frag.qsb")
}
