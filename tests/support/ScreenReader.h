#pragma once

#include <QAccessible>
#include <QList>

class QWindow;

// Offers what a screen reader's session offers, once a process: the accessibility bus, named on the session
// bus. Qt's bridge looks for it, connects to the bus it names (here the session bus itself: the test's bus
// has none of its own) and only then reports accessibility active and hands events on. The bus stays
// offered, as a reader's session stays. Answers whether it is offered.
bool offerAccessibilityBus();

// Every element a reader finds in the window, depth first.
QList<QAccessibleInterface*> accessibleTree(QWindow* window);
