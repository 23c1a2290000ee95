#pragma once

#include "HoverHint.h"

#include <QQuickItem>

// A control's help: a sentence that tells what the control is for, set on the control as attached
// properties:
//
//     HelpText.text: "Drag artists, albums, songs or playlists here to put them on your player"
//     HelpText.hovering: hovered
//
// It works as a hint bubble does (it waits for the pointer to rest, goes as the pointer leaves, is drawn in
// the window's menu layer and takes no input) but reads as ordinary text on a small panel in the scheme of
// its control, wraps when long, and waits longer, so that it shows only to a user who lingers. It lies
// below its control, or above it where the window ends, and always inside the window.
class HelpText : public HoverHint {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("HelpText is set through its attached properties")
    QML_ATTACHED(HelpText)
public:
    static constexpr int waitTime = 700;
    static constexpr double gap = 6;
    static constexpr double maximumWidth = 280;

    explicit HelpText(QObject* target = nullptr) : HoverHint(target) {}
    static HelpText* qmlAttachedProperties(QObject* object) { return new HelpText(object); }

    // Below the control, its middle on the control's; above it where there is no room below; then moved
    // inside `bounds`.
    static QRectF frame(const QRectF& control, QSizeF size, const QRectF& bounds);

protected:
    QUrl bubbleSource() const override;
    int waitMs() const override { return waitTime; }
    QRectF frameFor(const QRectF& control, QSizeF bubble, const QRectF& bounds) const override {
        return frame(control, bubble, bounds);
    }
    double gapToControl() const override { return gap; }
};
