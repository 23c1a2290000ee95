#pragma once

#include "LibraryScanner.h"
#include "Song.h"
#include "platform/tags/TagReader.h"

#include <QString>
#include <QStringView>
#include <optional>

// How one file becomes a song: its dates and size from the file system, its tags, and what its name and
// folders say where the tags are silent.
namespace LibraryScanner {

// The song of one file; always gives one, named from the file's name and folders when unreadable. A set
// `stop` ends the reading of its tags within the read under way (its song is then as good as unreadable).
Song song(const FileUrl& at, const Song* known = nullptr, const StopFlag* stop = nullptr);

// What a file name (without its extension) says: "Artist - Album - 07 - Title", "03 Song", "Song".
struct FileNameParts {
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<qint64> track;
    QString title;
    friend bool operator==(const FileNameParts&, const FileNameParts&) = default;
};
FileNameParts parseFileName(const QString& name);

// The song of a file from its raw tags, its name and the names of its folders; the dates and size come
// from the file system.
Song songFromTags(const FileUrl& url, const FileTags& tags, Date modified, Date added, qint64 bytes);

// The extension of the last path component; a name that only begins with a dot has none.
QStringView extensionOf(QStringView path);

} // namespace LibraryScanner
