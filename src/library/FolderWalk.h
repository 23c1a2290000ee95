#pragma once

#include "LibraryScanner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <set>
#include <sys/types.h>

namespace LibraryScanner {

// Depth-first walk in name order. Symbolic links are followed (people link albums into their music
// folder), but a folder already walked under another path is not entered again, which also ends link
// loops. Names that are not valid UTF-8 are left out rather than turned into paths that do not exist.
class FolderWalk {
public:
    // Receives the playable files in walk order, a run at a time (the files of one folder up to its next
    // subfolder), so a reader can start on them while the walk goes on.
    using Sink = std::function<void(QList<FileUrl>&&)>;
    explicit FolderWalk(Sink sink, const StopFlag* stop = nullptr) : m_sink(std::move(sink)), m_stop(stop) {}

    // `encoded` is the path's bytes.
    void folder(const QString& path, const QByteArray& encoded);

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
};

} // namespace LibraryScanner
