#pragma once

#include "Song.h"

#include <QSet>
#include <QString>
#include <atomic>
#include <functional>

// Copying dropped songs and folders into the music folder, filed by album artist and album. The music files
// are copied unchanged; songs the library already has are skipped; pictures beside the songs come along.
namespace MusicImport {

// A folder name made from a tag: never a path of its own ("/", ":" and NUL become "-"), never hidden or a
// parent reference (dots and white space trimmed from both ends), at most 255 bytes; "Unknown" when empty.
QString cleanFolderName(const QString& name);

// What became of each file of an import, counted apart, since each asks something else of the user: a song
// already here needs nothing, one that is not a song is the file's fault, and one that could not be copied
// (the music folder read-only, full, missing or a file; the dropped file gone) may go in at a second try.
struct Result {
    int added = 0;
    // The library has the song, or a file of its name is already where it would go.
    int alreadyHere = 0;
    // Not a song: no regular file (a FIFO, device or folder named like one), or an empty one.
    int refused = 0;
    // Could not be copied: the file missing or unreadable, or no room for it in the music folder.
    int failed = 0;
    // "added 1 song", "added 3 songs, 2 already here, 1 not a song, 1 could not be copied" (each count
    // only when not 0), or "no songs in what you dropped".
    QString endText;
};

// The end text of an import that found files to take.
QString endText(const Result& result);

// Where the items come from: a drop on the window, or a file manager's Open With and the command line
// (handed to VELTO from outside). Songs already inside the music folder are passed over in a drop, which the
// user made from the folder's own files; handed over, they are what the user asked to have, and are already
// here.
enum class Source { drop, handed };

using Status = std::function<void(const QString& text)>;
using Identity = std::function<QString(const Song&)>;

// Blocking: run it off the GUI thread. `known` holds the identities of the songs the library has; `status`
// receives "copying {i} of {n} songs" before each file. Only local files are taken; files already inside
// the music folder (compared by canonical path, so a symlinked folder counts) are neither copied nor counted.
// Handed over, they count as already here. Only regular files are copied, whatever their name; a song that
// could not be copied leaves no folder made for it. A set `stop` ends the run between two slices of a copy:
// every copy made is whole, and nothing is left half-written.
Result run(const QList<FileUrl>& items, const QString& musicFolder, const QSet<QString>& known,
           const Identity& identity, const Status& status, const std::atomic<bool>* stop = nullptr,
           Source source = Source::drop);

enum class CopyOutcome { copied, refused, exists, failed, stopped };

// Copies one regular file (links followed) to `target`, which must not exist: a FIFO, socket, device,
// empty file or anything unreadable is refused without waiting on it, and no more than the size the file
// has when opened is copied. The copy is whole or absent (written beside the
// target under a hidden name, renamed when done), has the user's default mode rather than the source's, and
// ends between two slices of a megabyte when `stop` is set. An existing target, even a dangling link, is
// left alone.
CopyOutcome copyFile(const QString& source, const QString& target, const std::atomic<bool>* stop = nullptr);
// The same from a descriptor already open for reading.
CopyOutcome copyOpened(int source, const QString& target, const std::atomic<bool>* stop = nullptr);

// Copies every regular jpg, jpeg and png of `from` into `to` unless one of that name is already there.
void copyCovers(const QString& from, const QString& to);

} // namespace MusicImport
