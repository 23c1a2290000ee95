#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QAccessibleEvent;

// Tells a screen reader where the keyboard focus is once a view has come to rest. A page that slides in takes
// the focus as it starts to move, and each item on the way (the sliding area, a list not yet in place) would
// be announced where it stood at that moment. From `hold()` until the view stops `moving`, the focus events
// of what lies inside the view, or encloses it, are held back; then one goes to the element that holds the
// focus: the cursor's tile or row in the focused list, else the focused control, else the nearest named
// element around it, provided it lies inside the view: a view that was leaving says nothing, and what took
// the focus is told by its own view.
class SettledFocus : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The view whose focus events wait: the item's parent unless set.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool moving READ moving WRITE setMoving NOTIFY movingChanged)
public:
    explicit SettledFocus(QQuickItem* parent = nullptr);
    ~SettledFocus() override;

    QQuickItem* view() const;
    void setView(QQuickItem* view);
    bool moving() const { return m_moving; }
    void setMoving(bool moving);
    bool holding() const { return m_holding; }

    // The view is about to move: its focus events wait until it has come to rest.
    Q_INVOKABLE void hold();
    // Puts the filter of focus events in place (idempotent): from then on the focus events of one turn of
    // the event loop are told as one, on the last element that took the focus in it.
    static void install();
    // The element a reader is told has the focus in `window` now; none when nothing named holds it.
    static QObject* focusElement(QQuickWindow* window);

signals:
    void viewChanged();
    void movingChanged();

private:
    void release();
    bool holds(const QAccessibleEvent& event);
    static void filter(QAccessibleEvent* event);
    // Tells the focus event of the turn that ended (see install()).
    static void flush();
    static void pass(QAccessibleEvent* event);

    QPointer<QQuickItem> m_view;
    bool m_moving = false;
    bool m_holding = false;
    // The move has begun since the hold: its end releases the hold.
    bool m_moved = false;
    // An item enclosing the view whose focus event was held.
    QPointer<QObject> m_heldAround;
};
