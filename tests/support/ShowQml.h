#pragma once

#include "shell/TamskApp.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A window made from `qml` in the program's engine, shown and drawn once; null, with the failure reported,
// when it cannot be. Tests of the look's shaders read its pixels.
inline std::unique_ptr<QObject> showQml(TamskApp& app, const char* qml) {
    QQmlComponent component(&app.engine());
    component.setData(qml, QUrl("memory:/Shown.qml"));
    if (!QTest::qWaitFor([&] { return !component.isLoading(); }, 5000)) return {};
    std::unique_ptr<QObject> made(component.create());
    if (!made) ADD_FAILURE() << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    if (!window || !QTest::qWaitForWindowExposed(window, 30000)) return {};
    QTest::qWait(200);
    return made;
}
