/*
 * Turns raw change reports from a RecursiveWatcher into at most one `onChange` call per batch.
 * Each report passes through `counts`, and the first one that matters sets `m_pending` and starts
 * the single-shot `m_batch` timer. When the timer fires, `deliver` clears the flag and calls
 * `onChange`. Lost events set the flag with no filtering.
 */
#include "FolderWatcher.h"

#include "FolderWalk.h"
#include "LibraryScanner.h"
#include "platform/watch/RecursiveWatcher.h"

#include <QFileInfo>

FolderWatcher::FolderWatcher(std::function<void()> onChange, int latencyMs)
    : m_onChange(std::move(onChange)) {
    m_batch.setSingleShot(true);
    m_batch.setInterval(latencyMs);
    connect(&m_batch, &QTimer::timeout, this, &FolderWatcher::deliver);
}

FolderWatcher::~FolderWatcher() = default;

std::unique_ptr<FolderWatcher> FolderWatcher::make(const FileUrl& folder, std::function<void()> onChange,
                                                   int latencyMs, Tree tree) {
    // The constructor is private, so `make_unique` cannot reach it.
    std::unique_ptr<FolderWatcher> watcher(new FolderWatcher(std::move(onChange), latencyMs));
    // Parented to the watcher, so it is destroyed with it, including when `make` returns nullptr
    // below.
    auto* inotify = new RecursiveWatcher(watcher.get());
    connect(inotify, &RecursiveWatcher::limitReached, watcher.get(), &FolderWatcher::limitReached);
    connect(inotify, &RecursiveWatcher::walked, watcher.get(), [self = watcher.get()] {
        if (self->treeWatched()) emit self->treeWalked();
    });
    FolderWatcher* self = watcher.get();
    connect(inotify, &RecursiveWatcher::changed, self,
            [self](const QList<RecursiveWatcher::Change>& changes) {
                // A pending batch already ends in a call, so further changes need no test.
                if (self->m_pending) return;
                for (const auto& c : changes) {
                    if (counts(c.path, c.isFolder)) {
                        self->m_pending = true;
                        break;
                    }
                }
                // An active timer is not restarted: a steady stream of changes is delivered one
                // latency after the first, not postponed.
                if (self->m_pending && !self->m_batch.isActive()) self->m_batch.start();
            });
    // Lost events may have been anything.
    connect(inotify, &RecursiveWatcher::overflowed, self, [self] {
        self->m_pending = true;
        if (!self->m_batch.isActive()) self->m_batch.start();
    });
    if (!inotify->start(folder.path(), tree == Tree::now ? RecursiveWatcher::WalkBelow::now
                                                         : RecursiveWatcher::WalkBelow::later))
        return nullptr;
    // Set only once start succeeded; until then `treeWatched` and `partial` answer false.
    watcher->m_watcher = inotify;
    return watcher;
}

void FolderWatcher::watchTree() {
    if (m_watcher) m_watcher->watchTree();
}

bool FolderWatcher::treeWatched() const {
    return m_watcher && m_watcher->treeWatched();
}

bool FolderWatcher::partial() const {
    return m_watcher && m_watcher->partial();
}

void FolderWatcher::deliver() {
    if (!m_pending) return;
    m_pending = false;
    if (m_onChange) m_onChange();
}

bool FolderWatcher::counts(const QString& path, bool isFolder) {
    // For example, "/m/.cache/a.mp3" is false, "/m/notes.txt" is false, and "/m/a.flac" is true.
    if (path.contains(QLatin1String(".musiclibrary"))) return false;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        if (part.startsWith(QLatin1Char('.'))) return false;
    // Any folder counts, even one whose name looks like it has an extension ("Vol. 2").
    if (isFolder) return true;
    const QString last = parts.isEmpty() ? QString() : parts.last();
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // A name with no extension or ending in a dot ("Live.") counts, since it cannot be judged by
    // its extension.
    if (dot < 0 || dot == last.size() - 1) return true;
    return LibraryScanner::isPlayable(last);
}
