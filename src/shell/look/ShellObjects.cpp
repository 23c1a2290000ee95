#include "ShellObjects.h"

#include "AccentStore.h"
#include "Motion.h"
#include "platform/portal/SystemAppearance.h"

#include "shell/EngineSlot.h"

#include <QQmlEngine>

namespace {
constexpr EngineSlot<AccentStore> accentSlot("_velto_accentStore");
constexpr EngineSlot<SystemAppearance> appearanceSlot("_velto_systemAppearance");
constexpr EngineSlot<Motion> motionSlot("_velto_motion");
} // namespace

namespace ShellObjects {

void install(QQmlEngine& engine, AccentStore* accent, SystemAppearance* appearance) {
    accentSlot.install(engine, accent);
    appearanceSlot.install(engine, appearance);
    // Motion is per engine: it only forwards the appearance's reduce-motion setting.
    motionSlot.install(engine, new Motion(appearance, &engine));
}

AccentStore* accentStore(QQmlEngine* engine) {
    return accentSlot.installed(engine);
}
SystemAppearance* systemAppearance(QQmlEngine* engine) {
    return appearanceSlot.installed(engine);
}

Motion* motion(QQmlEngine* engine) {
    // Without an installed appearance (a view loaded on its own), motion is never reduced.
    return motionSlot.installedOr(engine, [](QQmlEngine& e) { return new Motion(nullptr, &e); });
}

} // namespace ShellObjects
