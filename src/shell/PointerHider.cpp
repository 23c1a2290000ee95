#include "PointerHider.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>

PointerHider::PointerHider(QObject* parent) : QObject(parent) {}

PointerHider::~PointerHider() {
    show();
}

void PointerHider::hideUntilMoved() {
    if (m_hidden || !qGuiApp) return;
    m_hidden = true;
    m_restedAt = QCursor::pos();
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    // Every window of the program: the events reach the application before any window or item.
    qGuiApp->installEventFilter(this);
}

void PointerHider::show() {
    if (!m_hidden) return;
    m_hidden = false;
    m_restedAt.reset();
    if (qGuiApp) qGuiApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
}

bool PointerHider::isMovement(QEvent& event, const std::optional<QPointF>& restedAt) {
    switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::TabletMove: {
        const auto& pointer = static_cast<QSinglePointEvent&>(event);
        if (!restedAt) return true;
        const QPointF d = pointer.globalPosition() - *restedAt;
        return std::abs(d.x()) >= 1 || std::abs(d.y()) >= 1;
    }
    default:
        return false;
    }
}

bool PointerHider::eventFilter(QObject* watched, QEvent* event) {
    // Windows only: the same movement reaches the items afterwards, each as an event of its own.
    if (m_hidden && qobject_cast<QWindow*>(watched) && isMovement(*event, m_restedAt)) {
        show();
        emit movedBack();
    }
    return false;
}
