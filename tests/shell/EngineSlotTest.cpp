/*
 * Tests EngineSlot, a typed holder keyed by a name within each QML engine. installed reads what an
 * engine holds, installedOr makes an object once through a factory and keeps it, and install puts
 * an object in, replaces it or clears it with null. Two engines and two keys show that lookups are
 * per engine and per key. The destroyed-signal tests show that the slot empties when its object
 * goes and stops watching once its engine goes.
 */
#include "shell/EngineSlot.h"

#include <QMetaMethod>
#include <QPointer>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>

namespace {
// isSignalConnected is protected in QObject; exposing it lets a test see whether the slot
// connected to the object's destroyed signal.
class Held : public QObject {
    Q_OBJECT
public:
    using QObject::isSignalConnected;
    using QObject::QObject;
};
class Other : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// Both slots are shared by every test, while each test makes its own engines, so nothing installed
// carries over.
constexpr EngineSlot<Held> slot("_velto_test_held");
constexpr EngineSlot<Other> otherSlot("_velto_test_other");
} // namespace

TEST(EngineSlot, NothingInstalledAnswersNullOrTheEnginesOwn) {
    QQmlEngine engine;
    EXPECT_EQ(slot.installed(nullptr), nullptr);
    // With a null engine, both lookups answer null.
    EXPECT_EQ(slot.installedOr(nullptr, [](QQmlEngine& e) { return new Held(&e); }), nullptr);
    EXPECT_EQ(slot.installed(&engine), nullptr) << "asking makes nothing";
    EXPECT_EQ(slot.installed(&engine), nullptr);

    // The counter proves that the factory runs once across repeated installedOr calls.
    int made = 0;
    const auto make = [&made](QQmlEngine& e) {
        ++made;
        return new Held(&e);
    };
    Held* own = slot.installedOr(&engine, make);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->parent(), &engine);
    EXPECT_EQ(slot.installedOr(&engine, make), own) << "made once, then kept";
    EXPECT_EQ(slot.installed(&engine), own);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(QQmlEngine::objectOwnership(own), QQmlEngine::CppOwnership) << "QML must never delete it";
}

TEST(EngineSlot, InstalledObjectIsFoundPerEngineAndKey) {
    QQmlEngine engine, otherEngine;
    Held held;
    slot.install(engine, &held);
    EXPECT_EQ(slot.installed(&engine), &held);
    EXPECT_EQ(slot.installedOr(&engine, [](QQmlEngine&) -> Held* { return nullptr; }), &held);
    EXPECT_EQ(slot.installed(&otherEngine), nullptr);
    EXPECT_EQ(otherSlot.installed(&engine), nullptr);
    EXPECT_EQ(QQmlEngine::objectOwnership(&held), QQmlEngine::CppOwnership);
}

TEST(EngineSlot, DestroyedObjectLeavesTheSlotEmpty) {
    QQmlEngine engine;
    auto first = std::make_unique<Held>();
    slot.install(engine, first.get());
    first.reset();
    EXPECT_EQ(slot.installed(&engine), nullptr) << "no dangling pointer";

    // An object replaced before it goes does not clear its successor.
    auto old = std::make_unique<Held>();
    Held next;
    slot.install(engine, old.get());
    // Installing the next object replaces the old one, so the old object's later destruction
    // leaves the successor in place.
    slot.install(engine, &next);
    old.reset();
    EXPECT_EQ(slot.installed(&engine), &next);

    // Installing null empties the slot.
    slot.install(engine, nullptr);
    EXPECT_EQ(slot.installed(&engine), nullptr);
}

// The slot watches its object to empty itself when the object goes; the watch ends with the engine, so an
// object that outlives its engine never reaches the destroyed engine when it goes.
TEST(EngineSlot, ObjectMayOutliveTheEngine) {
    const QMetaMethod destroyed = QMetaMethod::fromSignal(&QObject::destroyed);
    Held held;
    {
        QQmlEngine engine;
        slot.install(engine, &held);
        EXPECT_TRUE(held.isSignalConnected(destroyed)) << "the slot watches its object";
    }
    // The engine is destroyed at the end of the inner scope, which removes the slot's connection
    // to the still-living object.
    EXPECT_FALSE(held.isSignalConnected(destroyed)) << "nothing is left to run once the engine is gone";
}

#include "EngineSlotTest.moc"
