#pragma once

#include "LibraryScanner.h"
#include "platform/files/FolderListing.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <sys/types.h>

namespace LibraryScanner {

// The lower-case extensions treated as songs.
const QSet<QString>& playable();
// The same, in the order the file choosers list them.
const QStringList& playableInOrder();
bool isPlayable(const QString& path);

// The playable files at or under `location`: the location itself when it is a regular file (links
// followed) with a playable extension, or missing with one; the walk of it when it is a folder (hidden
// items skipped); nothing for a FIFO, socket or device. Never fails: empty when unreadable.
QList<FileUrl> files(const FileUrl& location);

// Depth-first walk in name order. Symbolic links are followed (people link albums, or a second disk, into
// their music folder), but a folder already walked under another path is not entered again, which also ends
// link loops, and neither is a folder that holds the walk's root (a link to "/" or to the home folder): that
// is a loop too, and one that would walk the whole machine. Names are taken as bytes, UTF-8 or not.
class FolderWalk {
public:
    // Receives the playable files in walk order, a run at a time (the files of one folder up to its next
    // subfolder), so a reader can start on them while the walk goes on.
    using Sink = std::function<void(QList<FileUrl>&&)>;
    explicit FolderWalk(Sink sink, const StopFlag* stop = nullptr) : m_sink(std::move(sink)), m_stop(stop) {}

    // `encoded` is the path's bytes. The first folder given is the root.
    void folder(const QByteArray& encoded);

private:
    struct FolderId {
        dev_t dev;
        ino_t ino;
        friend auto operator<=>(const FolderId&, const FolderId&) = default;
    };

    void flush();

    Sink m_sink;
    const StopFlag* m_stop;
    QList<FileUrl> m_run;
    std::set<FolderId> m_seen;
    FolderListing::Ancestors m_aroundRoot;
    // The device of the folder being listed, to see a link or a mount lead onto another file system.
    dev_t m_device = 0;
};

} // namespace LibraryScanner
