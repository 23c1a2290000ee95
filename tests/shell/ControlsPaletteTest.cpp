// The dark colours given to Qt's own controls, on the path bar of Qt's file and folder dialogs (the choosers
// that stand in where the system offers none).
#include "shell/look/ControlsPalette.h"
#include "shell/look/ColorMath.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A window holding the dialogs' path bar, made directly rather than found in an opened dialog.
struct PathBarRig {
    QQmlEngine engine;
    std::unique_ptr<QObject> window;
    QObject* bar = nullptr;
    PathBarRig() {
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Dialogs.quickimpl as Impl
            Window {
                width: 400; height: 60
                // The bar of Qt's file and folder dialogs, with the background the Basic style gives it:
                // a plain rectangle, white unless told otherwise.
                Impl.FolderBreadcrumbBar {
                    objectName: "bar"
                    width: 400
                    background: Rectangle {}
                }
            }
        )",
                          QUrl(QStringLiteral("memory:/PathBar.qml")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !component.isLoading(); }, 10000));
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        window.reset(component.create());
        EXPECT_NE(window, nullptr) << component.errorString().toStdString();
        if (window) bar = window->findChild<QObject*>(QStringLiteral("bar"));
    }
    QQuickWindow* quickWindow() const { return qobject_cast<QQuickWindow*>(window.get()); }
    QColor under() const {
        auto* background = bar->property("background").value<QObject*>();
        return background ? background->property("color").value<QColor>() : QColor();
    }
    // The names on the bar are written in the button text of its palette.
    QColor names() const {
        QObject* palette = bar->property("palette").value<QObject*>();
        return palette ? palette->property("buttonText").value<QColor>() : QColor();
    }
    // Gives the bar a new background of the style's kind (a plain, white rectangle), as the dialog may do
    // after it opened.
    void newBackground() {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nRectangle {}", QUrl(QStringLiteral("memory:/Background.qml")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !component.isLoading(); }, 10000));
        QObject* background = component.create();
        ASSERT_NE(background, nullptr);
        background->setParent(bar);
        bar->setProperty("background", QVariant::fromValue(background));
    }
};
} // namespace

// Dressed dark, the path bar's names stand out from the bar (white on white before), also when the bar gets
// its background after it was dressed; dressed light again, it is Qt's own white bar under its dark names.
TEST(ControlsPalette, ThePathBarsNamesStandOutInBothSchemes) {
    PathBarRig rig;
    ASSERT_NE(rig.bar, nullptr);
    ASSERT_NE(rig.quickWindow(), nullptr);
    ASSERT_TRUE(rig.under().isValid());

    ControlsPalette::dress(rig.quickWindow(), true);
    EXPECT_GE(ColorMath::contrast(rig.under(), rig.names()), 4.5)
        << rig.under().name().toStdString() << " under " << rig.names().name().toStdString();

    rig.newBackground();
    EXPECT_GE(ColorMath::contrast(rig.under(), rig.names()), 4.5)
        << "a late background: " << rig.under().name().toStdString() << " under "
        << rig.names().name().toStdString();

    ControlsPalette::dress(rig.quickWindow(), false);
    EXPECT_EQ(rig.under(), QColor(Qt::white));
    EXPECT_GE(ColorMath::contrast(rig.under(), rig.names()), 4.5) << rig.names().name().toStdString();
}
