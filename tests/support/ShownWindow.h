#pragma once

#include "shell/TamskApp.h"

#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

// How far a window the test shows must come before the test goes on: exposed is enough to look and click;
// keys need it active.
enum class Shown { exposed, active };

// Waits until the display has `window` as `shown` asks. The first frame loads the QML of the window's first
// page, which a sanitized build on a busy machine takes more than Qt's default five seconds to do; a window
// that is there returns at once. The window, or nullptr (and the calling test failed) if it did not come.
inline QQuickWindow* waitShown(QQuickWindow* window, Shown shown, const char* which) {
    constexpr int limitMs = 30000;
    if (!window) {
        ADD_FAILURE() << "no " << which << " window was made";
        return nullptr;
    }
    if (shown == Shown::active) {
        window->requestActivate();
        if (!QTest::qWaitForWindowActive(window, limitMs)) {
            ADD_FAILURE() << "the " << which << " window did not become active";
            return nullptr;
        }
    } else if (!QTest::qWaitForWindowExposed(window, limitMs)) {
        ADD_FAILURE() << "the " << which << " window was not exposed";
        return nullptr;
    }
    return window;
}

// The program's main window, shown as a user's start shows it, once the display has it.
inline QQuickWindow* shownMainWindow(TamskApp& app, Shown shown = Shown::exposed) {
    if (!app.showMainWindow()) {
        ADD_FAILURE() << "the main window was not shown";
        return nullptr;
    }
    return waitShown(app.mainWindow(), shown, "main");
}

// The small player's window, shown as its menu entry shows it, once the display has it.
inline QQuickWindow* shownMiniWindow(TamskApp& app, Shown shown = Shown::exposed) {
    if (!app.showMiniWindow()) {
        ADD_FAILURE() << "the small window was not shown";
        return nullptr;
    }
    return waitShown(app.miniWindow(), shown, "small");
}
