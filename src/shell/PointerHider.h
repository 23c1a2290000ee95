#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

class QEvent;

// Hides the mouse pointer over the whole program until the mouse next moves, the way a desktop hides it
// over a film. A movement anywhere brings it back: over any window of the program (the main window with
// whatever lies on top of the page that hid it, the mini player), not only over the page that hid it.
// Showing it again by hand, or the hider going away, brings it back too, so a page that leaves never
// leaves the pointer hidden.
class PointerHider : public QObject {
    Q_OBJECT
public:
    explicit PointerHider(QObject* parent = nullptr);
    ~PointerHider() override;

    bool hidden() const { return m_hidden; }
    void hideUntilMoved();
    void show();

    // Whether a pointer event is a movement: a move or an entry, to somewhere else than where the pointer
    // rested when it was hidden (a window may repeat the pointer's place when its content changes; that
    // is no movement). Without a known resting place every move counts.
    static bool isMovement(QEvent& event, const std::optional<QPointF>& restedAt);

signals:
    // The pointer came back because the mouse moved.
    void movedBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_hidden = false;
    std::optional<QPointF> m_restedAt;
};
