// velto-prepare-scene: draws the 3-D player scenes off-screen once, so that the GL driver's shader cache
// holds their shaders before the program first shows one (see ScenePreparation). Started by the program.
#include "pocketplayer/ScenePreparation.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_PocketPlayerPlugin)

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("VELTO"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        qWarning("usage: velto-prepare-scene QML-MODULES-FOLDER (started by VELTO)");
        return 2;
    }
    return ScenePreparation::prepare(arguments.at(1));
}
