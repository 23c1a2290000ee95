/*
 * Places the help panel centred below its control, or above it when it would pass the window's
 * lower margin, then inside the window; its bubble is its own QML file.
 */
#include "HelpText.h"

QRectF HelpText::frame(const QRectF& control, QSizeF size, const QRectF& bounds) {
    QRectF f(control.center().x() - size.width() / 2, control.bottom() + gap, size.width(), size.height());
    if (!bounds.isEmpty() && f.bottom() > bounds.bottom() - windowMargin) f.moveBottom(control.top() - gap);
    return keptInside(f, bounds, windowMargin);
}

QUrl HelpText::bubbleSource() const {
    return QUrl(QStringLiteral("qrc:/Velto/Kit/HelpTextBubble.qml"));
}
