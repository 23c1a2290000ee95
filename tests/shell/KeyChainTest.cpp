#include "shell/KeyChain.h"
#include "shell/RootModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A dialog or panel of Qt Quick Controls (the delete confirmation, Up Next) holds its own keys: while one is
// open, the window's Space and Escape and a press that moves the focus must leave it alone. The window knows
// it only from the controls' overlay, which the controls put under the window's content.
TEST(KeyChain, SeesAControlsPopupOnlyWhileItIsOpen) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Templates as T
        Window {
            width: 300; height: 200; visible: true
            property alias popup: popup
            T.Popup { id: popup; width: 100; height: 80; contentItem: Item {} }
        })",
                      QUrl("memory:/PopupWindow.qml"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !component.isLoading(); }, 5000));
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    ASSERT_TRUE(window);
    auto* popup = made->property("popup").value<QObject*>();
    ASSERT_TRUE(popup);

    EXPECT_FALSE(KeyChain::controlsPopupOpen(*window));
    QMetaObject::invokeMethod(popup, "open");
    EXPECT_TRUE(QTest::qWaitFor([&] { return KeyChain::controlsPopupOpen(*window); }, 2000));
    QMetaObject::invokeMethod(popup, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !KeyChain::controlsPopupOpen(*window); }, 2000));
}
