#pragma once

#include "library/LibraryStore.h"
#include "shell/TamskApp.h"
#include "support/PrivateBus.h"
#include "support/ShownWindow.h"
#include "support/TestHome.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// Every item under `item` in the visual tree (delegates are not always its object children).
inline void collectItems(QQuickItem* item, QList<QQuickItem*>& out) {
    for (QQuickItem* child : item->childItems()) {
        out.append(child);
        collectItems(child, out);
    }
}

inline QQuickItem* findItem(QQuickItem* under, const std::function<bool(QQuickItem*)>& which) {
    QList<QQuickItem*> all;
    collectItems(under, all);
    for (QQuickItem* item : all)
        if (which(item)) return item;
    return nullptr;
}

inline QQuickItem* namedItem(QQuickItem* under, const QString& name) {
    return findItem(under, [&](QQuickItem* item) { return item->objectName() == name; });
}

// Whether `item` is `ancestor` or lies inside it.
inline bool within(const QQuickItem* item, const QQuickItem* ancestor) {
    for (; item; item = item->parentItem())
        if (item == ancestor) return true;
    return false;
}

// The whole program as a user starts it, in a home of the test's own over the sample library: its window
// shown and all 48 songs scanned in.
struct SampleProgram {
    using Window = Shown;

    // The program takes its bus name when it is made.
    bool bus = usePrivateBus();
    TestHome home;
    TamskApp app;
    QQuickWindow* window = nullptr;

    explicit SampleProgram(Window wait = Window::exposed) {
        EXPECT_TRUE(bus);
        const QString music = home.folder("Music");
        TestHome::copyTree(fixturePath("sample-library"), music);
        EXPECT_TRUE(app.showMainWindow());
        window = app.mainWindow();
        waitShown(window, wait, "main");
        app.library().useFolder(QUrl::fromLocalFile(music));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !app.library().scanning() && app.library().songs().size() == 48; }, 30000));
    }
};
