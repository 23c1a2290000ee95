#pragma once

#include <QStringView>

// How one file becomes a song (LibraryScanner::song, songFromTags and parseFileName): its dates and size
// from the file system, its tags, and what its name and folders say where the tags are silent.
namespace LibraryScanner {

// The extension of the last path component; a name that only begins with a dot has none.
QStringView extensionOf(QStringView path);

} // namespace LibraryScanner
