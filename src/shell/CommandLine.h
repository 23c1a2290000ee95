#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What `velto` is asked on its command line: to start (or to hand over to the VELTO already running) with
// songs and folders to copy in, or only to answer (help, version, a mistake) and end without opening
// anything. It is read from the command line as given, before the program opens a display, so that
// `velto --help` answers on a terminal that has none.
namespace CommandLine {

struct Reading {
    // False: the program prints `out` and `err` and ends at once with `status`.
    bool start = true;
    int status = 0;
    QString out; // for standard output: help, version
    QString err; // for standard error: what was wrong, and the files that are not there
    // The songs and folders to open, in the order given (paths made absolute, addresses kept as given).
    QList<QUrl> items;
};

// Exit status of a command line that cannot be read (an unknown option, an option without its value).
inline constexpr int usageError = 2;
// Exit status when every file given is missing: there is nothing to do.
inline constexpr int nothingToOpen = 1;

// `arguments` as the program got them, its own name first; relative paths are taken from `workingFolder`.
// Qt's own options (-platform, -reverse, …) are known, and left to Qt. `--` ends the options: what follows
// is a file even when it starts with a dash. A file or folder that does not exist is named in `err` and
// left out; when nothing else was given, the program does not start.
Reading read(const QStringList& arguments, const QString& workingFolder, const QString& version);

} // namespace CommandLine
