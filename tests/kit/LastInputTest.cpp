/*
 * Tests LastInput, which reports whether the newest input that counts came from the keyboard or a
 * pointer. Small factories build heap events of each kind. The first test feeds each sequence to a
 * fresh LastInput through see() and reads kind(). The second test checks the shared application()
 * instance by sending events to an unrelated QObject through QCoreApplication::sendEvent.
 */
#include "kit/LastInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
using Kind = LastInput::Kind;

// The modifiers have no part in any expectation; only the event type does.
std::unique_ptr<QEvent> keyPress() {
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
}
std::unique_ptr<QEvent> keyRelease() {
    return std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
}
std::unique_ptr<QEvent> shortcut() {
    // The case "a shortcut alone" expects this event to count as keyboard even with no key press
    // before it.
    return std::make_unique<QShortcutEvent>(QKeySequence(QStringLiteral("Ctrl+Shift+O")), 1);
}
std::unique_ptr<QEvent> mouse(QEvent::Type type) {
    // The button state is the set held after the event, as Qt defines it: LeftButton for a press
    // or double click, and none for a release.
    return std::make_unique<QMouseEvent>(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                                         type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                         Qt::NoModifier);
}
// A move with no button held, which the cases expect to leave the kind unchanged.
std::unique_ptr<QEvent> move() {
    return std::make_unique<QMouseEvent>(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton,
                                         Qt::NoButton, Qt::NoModifier);
}
std::unique_ptr<QEvent> wheel() {
    // An angle delta of 120 is one standard wheel notch in Qt's eighths of a degree.
    return std::make_unique<QWheelEvent>(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                                         Qt::NoModifier, Qt::NoScrollPhase, false);
}
} // namespace

// The keyboard drives from a key, a key's release (Space on a button) or a shortcut until a pointer button
// is pressed; moving the pointer or turning its wheel takes nothing over.
TEST(LastInput, TheLastKeyOrButtonDecides) {
    struct Case {
        const char* name;
        // Factories rather than events, so each event is built only when its turn comes.
        std::vector<std::function<std::unique_ptr<QEvent>()>> events;
        Kind kind;
    };
    const Case cases[] = {
        {"nothing yet", {}, Kind::none},
        {"a key", {keyPress}, Kind::keyboard},
        {"a shortcut alone", {shortcut}, Kind::keyboard},
        {"a click after a key", {keyPress, [] { return mouse(QEvent::MouseButtonPress); }}, Kind::pointer},
        {"a released key after a click",
         {[] { return mouse(QEvent::MouseButtonPress); }, [] { return mouse(QEvent::MouseButtonRelease); },
          keyRelease},
         Kind::keyboard},
        {"the pointer moved after a shortcut", {shortcut, move, wheel}, Kind::keyboard},
        {"a double click", {keyPress, [] { return mouse(QEvent::MouseButtonDblClick); }}, Kind::pointer},
    };
    for (const Case& c : cases) {
        // The trace labels any failed expectation with the case name.
        SCOPED_TRACE(c.name);
        // A fresh LastInput for each case, so no case inherits the kind left by the one before.
        LastInput input;
        for (const auto& make : c.events)
            input.see(*make());
        EXPECT_EQ(input.kind(), c.kind);
    }
}

// The application's own watches every event delivered, whoever receives it.
TEST(LastInput, TheApplicationsOwnSeesEveryReceiver) {
    // application() is shared by every test in the process, so the expectations below only rely on
    // events sent here.
    LastInput& input = LastInput::application();
    EXPECT_EQ(&input, &LastInput::application());
    QObject someone;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
    // sendEvent delivers synchronously, so kind() can be read on the next line without running the
    // event loop.
    QCoreApplication::sendEvent(&someone, &key);
    EXPECT_EQ(input.kind(), Kind::keyboard);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // The right button is used so that a change in kind is not tied to the left button alone.
    QCoreApplication::sendEvent(&someone, &press);
    EXPECT_EQ(input.kind(), Kind::pointer);
}
