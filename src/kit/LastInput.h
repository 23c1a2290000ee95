#pragma once

#include <QObject>

class QEvent;

// Which kind of input the user gave last: a key (also one that ran a shortcut) or a pointer button. A menu
// opened while the keyboard is driving (a shortcut, the menu key, Return or Space on a button, a step along
// the menu bar) lights its first row, so that Return acts at once; one opened by a click lights nothing.
// Pointer moves and wheels are not counted: a hand resting on the mouse does not take over from the keys.
class LastInput : public QObject {
    Q_OBJECT
public:
    enum class Kind { none, keyboard, pointer };

    using QObject::QObject;

    Kind kind() const { return m_kind; }
    // Counts one event; what the application's filter does with each event it sees.
    void see(const QEvent& event);

    // The application's own, which watches every event from its first use on.
    static LastInput& application();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind m_kind = Kind::none;
};
