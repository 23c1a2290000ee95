// Draws the program's SVG icon as PNG pictures of the sizes an icon theme holds, for the docks, panels and
// window lists that take no SVG icon: `velto-render-icon ICON.svg FOLDER SIZE...` writes
// FOLDER/SIZExSIZE/apps/velto.png for each size. The build runs it, so the pictures always follow the SVG.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: %s ICON.svg FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    if (!QImageReader::supportedImageFormats().contains("svg")) {
        std::fprintf(stderr, "%s: Qt's SVG image plugin is missing (Debian: libqt6svg6)\n", argv[0]);
        return 1;
    }
    for (const QString& given : arguments.mid(3)) {
        bool ok = false;
        const int size = given.toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "%s: not a size: %s\n", argv[0], qPrintable(given));
            return 2;
        }
        QImageReader reader(arguments[1], "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage picture = reader.read();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments[2]).arg(size);
        if (picture.isNull() || !QDir().mkpath(folder) || !picture.save(folder + "/velto.png", "PNG")) {
            std::fprintf(stderr, "%s: cannot draw %s at %d: %s\n", argv[0], qPrintable(arguments[1]), size,
                         qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
