#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVariant>

// The program's version and build as its entry point declares them from what the build wrote; anything
// else (a test, a tool) has declared none, and readers show what is missing as unknown.
namespace BuildName {

inline constexpr char buildProperty[] = "veltoBuild";

inline void declare(const QString& version, const QString& build) {
    QCoreApplication::setApplicationVersion(version);
    if (QCoreApplication* app = QCoreApplication::instance()) app->setProperty(buildProperty, build);
}

inline QString version() {
    return QCoreApplication::applicationVersion();
}

inline QString build() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app ? app->property(buildProperty).toString() : QString();
}

} // namespace BuildName
