/*
 * Finds where the QML modules are by comparing the program's resolved folder with the build
 * folder.
 */
#include "LoadableModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace LoadableModules {

QString folder() {
    const QString program = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    const QString build = QFileInfo(QStringLiteral(VELTO_BUILD_FOLDER)).canonicalFilePath();
    // An empty build path never matches, and the added '/' keeps a sibling such as "build-old"
    // from counting as inside "build".
    if (!build.isEmpty() && (program == build || program.startsWith(build + QLatin1Char('/'))))
        return build + QStringLiteral("/qml");
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(VELTO_MODULES_FROM_PROGRAM));
}

} // namespace LoadableModules
