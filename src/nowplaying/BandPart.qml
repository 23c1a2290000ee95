import QtQuick

// A part of the page's dark band along its bottom, drawn on its own over whatever lies there: as high as the
// item, with the band's shade where the item stands in it. The band is clear at `bandTop` and black at
// `alpha` `bandHeight` below it, linear between, in the parent's points.
Rectangle {
    id: part
    property real bandTop
    property real bandHeight: 1
    property real alpha

    function shadeAt(y: real): real {
        return part.alpha * Math.max(0, Math.min(1, (y - part.bandTop) / part.bandHeight))
    }

    visible: width > 0 && height > 0
    gradient: Gradient {
        GradientStop { position: 0; color: Qt.rgba(0, 0, 0, part.shadeAt(part.y)) }
        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, part.shadeAt(part.y + part.height)) }
    }
}
