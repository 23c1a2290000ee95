#include "LastInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

void LastInput::see(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // A key that runs a shortcut never arrives as a key press: the shortcut gets it instead.
    case QEvent::Shortcut:
        m_kind = Kind::keyboard;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        m_kind = Kind::pointer;
        break;
    default:
        break;
    }
}

bool LastInput::eventFilter(QObject* watched, QEvent* event) {
    see(*event);
    return QObject::eventFilter(watched, event);
}

LastInput& LastInput::application() {
    static QPointer<LastInput> watching;
    if (!watching) {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            watching = new LastInput(app);
            app->installEventFilter(watching);
        }
    }
    // Without an application nothing is delivered, so nothing is ever seen.
    static LastInput unseen;
    return watching ? *watching : unseen;
}
