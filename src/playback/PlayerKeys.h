#pragma once

#include <QString>

// The settings the player keeps its state under, shared by the source files of the player.
namespace PlayerKeys {
inline const QString history = QStringLiteral("history");
inline const QString likes = QStringLiteral("likes");
inline const QString playCounts = QStringLiteral("playCounts");
inline const QString repeatAll = QStringLiteral("repeatAll");
} // namespace PlayerKeys
