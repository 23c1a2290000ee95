#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// Scrolls what the keyboard focus moves onto into view: a control that Tab reaches inside a pane that
// scrolls, below its fold or above it, is brought in just far enough to show it whole with its focus mark,
// so a keyboard user always sees where the focus is. Give it the pane:
//
//     FocusReveal { flickable: scroller }
class FocusReveal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The scrolling pane (a Flickable); only what lies inside its content is revealed.
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
public:
    explicit FocusReveal(QObject* parent = nullptr);

    QQuickItem* flickable() const { return m_flickable; }
    void setFlickable(QQuickItem* flickable);

    // Room kept around a revealed control: its focus mark lies a few pixels outside its edge.
    static constexpr double margin = 8;

    // Where a pane `viewHeight` high, scrolled to `offset` over content `contentHeight` high, goes to show
    // the span `top`–`bottom` of its content: nowhere when the span shows whole, else just far enough, to
    // the span's top when it is higher than the pane; never past either end of the content.
    static double offsetFor(double top, double bottom, double offset, double viewHeight,
                            double contentHeight);

    // Scrolls the pane to show `item`, when it lies inside the pane's content.
    void reveal(QQuickItem* item);

signals:
    void flickableChanged();

private:
    void watch(QQuickWindow* window);

    QPointer<QQuickItem> m_flickable;
    QMetaObject::Connection m_windowWatch;
    QMetaObject::Connection m_focusWatch;
};
