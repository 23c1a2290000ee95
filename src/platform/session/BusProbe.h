#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <functional>

// Whether a D-Bus bus answers, asked without QtDBus. QtDBus opens every connection on one thread of its own
// and waits there for the bus: while a bus that is stopped (SIGSTOP) or swamped keeps one connection waiting,
// every other connection, on any thread, waits behind it, and so does any thread that asks for the session
// bus. Asking first with a plain socket tells whether QtDBus may be used now without being held.
//
// The question is the one every client asks first: it connects, authenticates and says Hello; a bus that
// answers that answers QtDBus too.
namespace BusProbe {

enum class Answer {
    answered, // the bus spoke (or its address is of a kind not asked here: it is used as before)
    absent,   // nothing listens at the address: QtDBus is told so at once too
    silent,   // it took the connection and has said nothing so far
};

// Asks the bus at `address` (as DBUS_SESSION_BUS_ADDRESS gives it; empty: the session bus's usual place,
// $XDG_RUNTIME_DIR/bus) and waits for the answer until `deadline`, or until `stop` says to stop (asked a few
// times a second).
Answer ask(const QByteArray& address, QDeadlineTimer deadline, const std::function<bool()>& stop = {});

// The session bus's address as this process sees it.
QByteArray sessionAddress();

} // namespace BusProbe
