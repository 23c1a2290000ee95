#pragma once

#include <QJsonValue>
#include <QString>

// Every setting that more than one place reads or that a view shows, declared here once with the value it
// reads as while it was never written (or holds a value of another type). Readers go through
// `Defaults::declared`, so a default never differs between the page that shows a setting and the code
// that obeys it. The collection's sorts keep their keys beside their types (SortSetting).
//
// One line a setting: its name in the code, its stored name, its default (its type is the setting's).
#define VELTO_SETTING_KEYS(KEY)                                                                              \
    KEY(startPage, "startPage", "quickplay")                                                                 \
    KEY(fadeOnPause, "fadeOnPause", true)                                                                    \
    KEY(showEqualizer, "showEqualizer", true)                                                                \
    KEY(watchFolder, "watchFolder", true)                                                                    \
    KEY(accent, "accent", "magenta")                                                                         \
    KEY(appearance, "appearance", "system")                                                                  \
    KEY(quickplayFront, "quickplayFront", "collection")                                                      \
    KEY(playerName, "player.name", "my player")                                                              \
    KEY(playerModel, "player.model", "flash")                                                                \
    KEY(playerFinish, "player.finish", "")                                                                   \
    KEY(playerCapacity, "player.capacity", 0)                                                                \
    KEY(syncMusic, "sync.music", "all")                                                                      \
    KEY(syncWhenFull, "sync.whenFull", "stop")                                                               \
    KEY(syncConvert, "sync.convert", true)                                                                   \
    KEY(syncQuality, "sync.quality", 256)                                                                    \
    KEY(syncAuto, "sync.auto", true)                                                                         \
    KEY(syncRemoveDeleted, "sync.removeDeleted", true)                                                       \
    KEY(syncKeepCopies, "sync.keepCopies", false)                                                            \
    KEY(syncLast, "sync.last", 0.0)

namespace SettingKeys {
#define VELTO_SETTING_NAME(id, name, fallback) inline constexpr char id[] = name;
VELTO_SETTING_KEYS(VELTO_SETTING_NAME)
#undef VELTO_SETTING_NAME

// The declared default; undefined for a key that was never declared.
QJsonValue fallback(const QString& key);
bool isDeclared(const QString& key);
// `stored` when it has the declared default's type (any number for a number), else the default. An
// undeclared key gives `stored` as it is.
QJsonValue resolve(const QString& key, const QJsonValue& stored);
} // namespace SettingKeys
