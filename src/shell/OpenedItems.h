#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Files and folders handed to VELTO from outside the window (the command line, a file manager's "Open
// With", a second start) are taken as a drop of the same items: copied into the music folder.
namespace OpenedItems {

// A command-line argument as an item. A file manager hands URLs (file:///…); a shell hands paths, which are
// made absolute against the folder the program was started in, since the running VELTO that may receive
// them was started elsewhere. A name that exists as a file is a path even when it looks like a URL.
QUrl fromArgument(const QString& argument, const QString& workingFolder);

struct Split {
    QList<QUrl> local; // files and folders on this computer, as given
    int refused = 0;   // web addresses, other places and anything that is no URL
};
Split split(const QList<QUrl>& items);

// The status line when nothing handed over was a file on this computer.
QString refusedText();

} // namespace OpenedItems
