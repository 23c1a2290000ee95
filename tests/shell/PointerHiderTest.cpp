#include "shell/PointerHider.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
bool pointerBlank() {
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor;
}
} // namespace

// Hidden by one page, the pointer comes back at a movement over any window of the program: another window
// stands here for the mini player (and for whatever lies over the page that hid it).
TEST(PointerHider, AMoveOverAnyWindowBringsItBack) {
    QWindow page, other;
    page.setGeometry(0, 0, 200, 200);
    other.setGeometry(300, 0, 200, 200);
    page.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    PointerHider hider;
    QSignalSpy back(&hider, &PointerHider::movedBack);
    hider.hideUntilMoved();
    hider.hideUntilMoved(); // hiding twice still takes one movement
    EXPECT_TRUE(pointerBlank());
    QTest::mouseMove(&other, QPoint(50, 60));
    EXPECT_FALSE(hider.hidden());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(back.count(), 1);
    // Shown, further moves change nothing.
    QTest::mouseMove(&page, QPoint(20, 20));
    EXPECT_EQ(back.count(), 1);
}

// Leaving the page (the hider goes) or showing it by hand never leaves the pointer hidden.
TEST(PointerHider, GoingAwayOrShowingBringsItBack) {
    {
        PointerHider hider;
        hider.hideUntilMoved();
        EXPECT_TRUE(pointerBlank());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    PointerHider hider;
    QSignalSpy back(&hider, &PointerHider::movedBack);
    hider.hideUntilMoved();
    hider.show();
    hider.show();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(back.count(), 0);
}

TEST(PointerHider, WhatCountsAsAMovement) {
    const QPointF rest(400, 300);
    const auto move = [](QEvent::Type type, QPointF global) {
        return QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), global, Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
    };
    const struct {
        const char* what;
        QEvent::Type type;
        QPointF at;
        bool rested;
        bool movement;
    } cases[] = {
        {"a move elsewhere", QEvent::MouseMove, {420, 300}, true, true},
        {"a pixel off", QEvent::MouseMove, {401, 300}, true, true},
        {"the same place again", QEvent::MouseMove, {400, 300}, true, false},
        {"a press", QEvent::MouseButtonPress, {420, 300}, true, false},
        {"a move with no known rest", QEvent::MouseMove, {400, 300}, false, true},
    };
    for (const auto& c : cases) {
        QMouseEvent e = move(c.type, c.at);
        EXPECT_EQ(
            PointerHider::isMovement(e, c.rested ? std::optional<QPointF>(rest) : std::optional<QPointF>()),
            c.movement)
            << c.what;
    }
    QEnterEvent entered(QPointF(1, 1), QPointF(1, 1), QPointF(10, 10));
    EXPECT_TRUE(PointerHider::isMovement(entered, rest));
}
