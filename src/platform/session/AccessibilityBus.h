#pragma once

#include <QByteArray>
#include <QDeadlineTimer>

// Qt's bridge to the desktop's assistive technology (AT-SPI) is made the first time anything asks whether
// accessibility is on, which Qt Quick does while it makes the first window, on the GUI thread. Unless told
// the accessibility bus's address, the bridge looks it up on the session bus there and then, and a session
// bus that takes connections and answers nothing (stopped, swamped) holds the GUI thread, and the first
// frame, for as long as it stays so.
//
// So the session bus is asked first, from the very start, on a thread of its own (BusProbe). When it has
// not answered by the time the bridge is made, the bridge is made at once with the address given: the one
// the desktop's accessibility service puts on the X root window (AT_SPI_BUS), which is where the bridge
// finds it on X anyway, or, with none there, one that is refused at once: assistive technology then does
// not reach this run, which is the price of a session bus that does not answer; the window does.
namespace AccessibilityBus {

// Starts asking the session bus. First thing in main, before the application object.
void startAsking();

// Right after the application object is made, before any window: makes the bridge, told the address when
// the session bus has not answered by `deadline`. Returns the address given, empty when the bridge was left
// to find it on the session bus.
QByteArray makeBridge(QDeadlineTimer deadline);

// The accessibility bus's address on the X root window of the application's display; empty when there is
// none, or no X display.
QByteArray addressOnXRoot();

} // namespace AccessibilityBus
