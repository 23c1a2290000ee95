#include "ScanRunner.h"

#include "LibraryCache.h"

#include <QFileInfo>
#include <QThreadPool>
#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include <cerrno>
#include <malloc.h>
#include <sys/resource.h>

namespace {

// Scans yield to everything the user is doing; threads the scanner starts from here inherit the niceness.
void lowerThisThreadsPriority() {
    // Linux keeps a niceness per thread; 0 names the calling one.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0) setpriority(PRIO_PROCESS, 0, std::min(nice + 10, 19));
}

} // namespace

// Every exchange between the worker and the owner's thread passes this lock (one ThreadSanitizer can see:
// Qt's own event queue, not built for it, would look like a race).
struct ScanRunner::Handoff {
    std::mutex mutex;
    std::optional<ScanProgress> progress; // the newest report not yet handed over
    std::unique_ptr<ScanResult> result;
};

ScanRunner::ScanRunner(ScanFunction scanFunction, Owner owner, QObject* parent, Clock& clock)
    : QObject(parent), m_scanFunction(std::move(scanFunction)), m_owner(std::move(owner)), m_clock(clock),
      m_handoff(std::make_shared<Handoff>()) {}

ScanRunner::~ScanRunner() {
    m_stop->store(true);
    join();
}

void ScanRunner::join() {
    if (m_thread.joinable()) m_thread.join();
}

void ScanRunner::setScanning(bool on) {
    if (m_scanning == on) return;
    m_scanning = on;
    emit scanningChanged();
}

void ScanRunner::setProgress(ScanProgress progress) {
    if (m_progress == progress) return;
    m_progress = progress;
    emit progressChanged();
}

void ScanRunner::request() {
    if (m_scanning) {
        m_again = true;
        return;
    }
    setScanning(true);
    join();
    run(m_owner.start());
}

void ScanRunner::run(ScanStart start) {
    // Everything the worker needs is in `start`; it never touches the owner. The map of known songs is
    // built on the worker. What it finds goes through the handoff.
    m_thread = std::thread(
        [this, handoff = m_handoff, start = std::move(start), scanFunction = m_scanFunction, stop = m_stop] {
            lowerThisThreadsPriority();
            const FileUrl& folder = start.folder;
            // The songs the last scan gave, read back from the collection here rather than kept as a list.
            const QList<Song> known =
                start.fromHeld ? start.held : start.raw.songs(start.songs, start.duplicates);
            const LibraryScanner::KnownSongs knownByPath(known);
            const auto knownSong = [&](const FileUrl& url) { return knownByPath.find(url); };
            // A rescan of a large library reports thousands of times a second; the owner's thread hears of it
            // at most every progressInterval (the newest report then), and the result brings the last one in
            // any case.
            std::optional<double> lastPost;
            auto progress = [this, &handoff, &lastPost](qsizetype done, qsizetype total) {
                const double now = m_clock.now();
                {
                    std::lock_guard lock(handoff->mutex);
                    handoff->progress = ScanProgress{done, total};
                }
                if (lastPost && now - *lastPost < progressInterval) return;
                lastPost = now;
                QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
            };
            auto result = std::make_unique<ScanResult>();
            result->folder = folder;
            // On a first scan our own scanner writes the cache's text in its readers as songs finish, so no
            // serial encoding follows the reading. A rescan mostly finds what it knew: its text (tens of
            // megabytes at 100k songs, all of it thrown away when nothing changed) is made after the scan,
            // and only when something changed. One scan function handed in (tests) gets the map it asks for,
            // and its result is encoded here.
            QByteArray cacheJson;
            if (!scanFunction) {
                result->songs = LibraryScanner::scanReusing(folder, knownByPath, progress, stop.get(),
                                                            known.isEmpty() ? &cacheJson : nullptr);
            } else {
                QHash<QString, Song> copies;
                copies.reserve(knownByPath.paths());
                for (const Song& s : known)
                    if (!copies.contains(s.url.path())) copies.insert(s.url.path(), s);
                result->songs = scanFunction(folder, copies, progress, *stop);
            }
            // Stopped: the runner is going, and what was read is not the folder's songs. Nothing more is
            // worked out for a result nobody takes.
            if (stop->load(std::memory_order_relaxed)) return;
            result->known = known;
            result->fromHeld = start.fromHeld;
            result->generation = start.generation;
            result->folderMissing = !QFileInfo(folder.path()).isDir();
            result->unchanged = result->songs.size() == known.size() && knownByPath.paths() == known.size() &&
                                std::all_of(result->songs.cbegin(), result->songs.cend(), [&](const Song& s) {
                                    const Song* k = knownSong(s.url);
                                    return k && *k == s;
                                });
            // Deriving the albums and artists of 100k songs takes a while; it is done here rather than on
            // the owner's thread, which then only swaps the new collection in.
            result->sets = start.sets;
            if (!result->unchanged) {
                result->cacheJson =
                    cacheJson.isNull() ? LibraryCache::encode(result->songs) : std::move(cacheJson);
                result->collection = DerivedCollection::build(result->songs, start.edits);
                const DerivedCollection& c = *result->collection;
                result->change = LibraryChange::between(start.songs, c.songs, start.albums, c.albums,
                                                        start.artists, c.artists);
                for (const Song& s : std::as_const(result->songs)) {
                    const Song* k = knownSong(s.url);
                    if (k && k->modified != s.modified) result->rewritten.append(s.url);
                }
            }
            // Kept also when nothing changed: the owner writes it if the file does not hold these songs.
            if (result->cacheJson.isNull()) result->cacheJson = std::move(cacheJson);
            if (result->cacheJson.isNull() && !start.cacheHoldsScanned)
                result->cacheJson = LibraryCache::encode(result->songs);
            {
                std::lock_guard lock(handoff->mutex);
                handoff->result = std::move(result);
            }
            QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
        });
}

void ScanRunner::deliver() {
    std::optional<ScanProgress> progress;
    std::unique_ptr<ScanResult> result;
    {
        std::lock_guard lock(m_handoff->mutex);
        progress = std::exchange(m_handoff->progress, std::nullopt);
        result = std::move(m_handoff->result);
    }
    // Only the newest report matters to the views; it comes before the result that follows it.
    if (progress) setProgress(*progress);
    if (!result) return;
    join();
    m_owner.publish(*result);
    setScanning(false);
    m_owner.settle(*result);
    // The scan's threads and the collection it replaced leave freed memory in several heaps, which glibc
    // keeps; without this every rescan of a large library kept another hundred megabytes. Trimming walks
    // the whole heap, so it runs off the owner's thread.
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
    if (m_again) {
        m_again = false;
        request();
    }
}
