#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

// Hands one object of type `T` to everything that runs in a QML engine: the application installs its stores
// and services once, and QML singletons and items find them again from their engine. The object stays owned
// by C++ (QML never deletes it), and a slot whose object is destroyed is empty again, never dangling.
//
// When nothing was installed, `installed` answers nullptr and makes nothing; `installedOr` makes the engine's
// own object (a child of the engine, so it lives as long as the engine), installs it and answers it from then
// on. Both answer nullptr without an engine.
//
// Header only: it lives with the QML modules, which link Qt Qml.
template <typename T> class EngineSlot {
public:
    explicit constexpr EngineSlot(const char* key) : m_key(key) {}

    void install(QQmlEngine& engine, T* object) const {
        QObject* const held = object;
        if (held) {
            QQmlEngine::setObjectOwnership(held, QQmlEngine::CppOwnership);
            // A later install may have replaced this object by the time it goes; only its own entry is
            // cleared.
            QObject::connect(held, &QObject::destroyed, &engine, [&engine, key = m_key](QObject* gone) {
                if (engine.property(key).template value<QObject*>() == gone)
                    engine.setProperty(key, QVariant());
            });
        }
        engine.setProperty(m_key, held ? QVariant::fromValue(held) : QVariant());
    }

    T* installed(QQmlEngine* engine) const {
        return engine ? qobject_cast<T*>(engine->property(m_key).template value<QObject*>()) : nullptr;
    }

    // `make(QQmlEngine&)` returns a new `T*` whose parent is the engine.
    template <typename Make> T* installedOr(QQmlEngine* engine, Make&& make) const {
        if (!engine) return nullptr;
        if (T* object = installed(engine)) return object;
        T* made = make(*engine);
        install(*engine, made);
        return made;
    }

private:
    const char* m_key;
};
