/*
 * Scrolls a pane to keep the keyboard focus in view: setFlickable follows the pane's window, that
 * window's focus changes call reveal, and reveal maps the focused item into the pane's content and
 * sets contentY to what offsetFor returns. Each window change replaces the focus connection, so
 * only the current window is heard.
 */
#include "FocusReveal.h"

#include <QQuickWindow>
#include <algorithm>

FocusReveal::FocusReveal(QObject* parent) : QObject(parent) {}

void FocusReveal::setFlickable(QQuickItem* flickable) {
    if (m_flickable == flickable) return;
    QObject::disconnect(m_windowWatch);
    m_flickable = flickable;
    if (flickable) {
        m_windowWatch = connect(flickable, &QQuickItem::windowChanged, this, &FocusReveal::watch);
        watch(flickable->window());
    } else {
        watch(nullptr);
    }
    emit flickableChanged();
}

void FocusReveal::watch(QQuickWindow* window) {
    QObject::disconnect(m_focusWatch);
    if (!window) return;
    m_focusWatch = connect(window, &QQuickWindow::activeFocusItemChanged, this,
                           [this, window] { reveal(window->activeFocusItem()); });
}

double FocusReveal::offsetFor(double top, double bottom, double offset, double viewHeight,
                              double contentHeight) {
    double to = offset;
    if (top < offset || bottom - top > viewHeight)
        to = top;
    else if (bottom > offset + viewHeight)
        to = bottom - viewHeight;
    // For example, offset 0, a pane 100 high and the span 150–190 give 90, which is clamped to 20
    // when the content is 120 high.
    return std::clamp(to, 0.0, std::max(0.0, contentHeight - viewHeight));
}

void FocusReveal::reveal(QQuickItem* item) {
    if (!item || !m_flickable) return;
    auto* content = m_flickable->property("contentItem").value<QQuickItem*>();
    // An item outside the content, or the content itself, leaves the pane where it is.
    if (!content || item == content || !content->isAncestorOf(item)) return;
    const QRectF span = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    const double now = m_flickable->property("contentY").toDouble();
    const double to = offsetFor(span.top() - margin, span.bottom() + margin, now, m_flickable->height(),
                                m_flickable->property("contentHeight").toDouble());
    // Moves of under half a pixel are skipped.
    if (std::abs(to - now) >= 0.5) m_flickable->setProperty("contentY", to);
}
