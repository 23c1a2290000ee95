// The library store of a program that is told to end while an import is under way: it brings in the files
// named on its command line, copying them into the music folder named first, writes every status line the
// import shows to its output, and ends on SIGTERM the way the program does.

#include "core/Defaults.h"
#include "library/LibraryStore.h"
#include "platform/QuitSignals.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 3) return 2;
    Defaults defaults;
    defaults.set(QStringLiteral("libraryFolder"), QString::fromLocal8Bit(argv[1]));
    LibraryStore library(defaults, [](const FileUrl&, const QHash<QString, Song>&,
                                      const LibraryScanner::Progress&) { return QList<Song>(); });
    QuitSignals quitSignals;
    QObject::connect(&library, &LibraryStore::importStatusChanged, [&] {
        std::printf("%s\n", qPrintable(library.importStatusText()));
        std::fflush(stdout);
    });
    QList<FileUrl> items;
    for (int i = 2; i < argc; ++i)
        items.append(FileUrl::fromPath(QString::fromLocal8Bit(argv[i])));
    library.bringIn(items);
    return QCoreApplication::exec();
}
