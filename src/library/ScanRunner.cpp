#include "ScanRunner.h"

#include "LibraryCache.h"
#include "core/HandOff.h"

#include <QThreadPool>
#include <algorithm>
#include <optional>
#include <utility>

#include <cerrno>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Scans yield to everything the user is doing; threads the scanner starts from here inherit the niceness.
void lowerThisThreadsPriority() {
    // Linux keeps a niceness per thread; 0 names the calling one.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0) setpriority(PRIO_PROCESS, 0, std::min(nice + 10, 19));
}

} // namespace

ScanRunner::ScanRunner(ScanFunction scanFunction, Owner owner, QObject* parent, Clock& clock)
    : QObject(parent), m_scanFunction(std::move(scanFunction)), m_owner(std::move(owner)), m_clock(clock) {}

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
    // built on the worker. What it finds comes back as calls queued to us: the destructor joins the worker
    // first, and the calls still queued then go with us, unrun.
    m_thread = std::thread(
        [this, start = std::move(start), scanFunction = m_scanFunction, stop = m_stop, &clock = m_clock] {
            lowerThisThreadsPriority();
            const FileUrl& folder = start.folder;
            // The songs the last scan gave, read back from the collection here rather than kept as a list.
            const QList<Song> known =
                start.fromHeld ? start.held : start.raw.songs(start.songs, start.duplicates);
            const LibraryScanner::KnownSongs knownByPath(known);
            const auto knownSong = [&](const FileUrl& url) { return knownByPath.find(url); };
            // A rescan of a large library reports thousands of times a second; the owner's thread hears of it
            // at most every progressInterval (the newest report then), and the result brings the last one in
            // any case. The scanner makes one report at a time.
            std::optional<double> lastPost;
            std::optional<ScanProgress> newest;
            auto progress = [this, &clock, &lastPost, &newest](qsizetype done, qsizetype total) {
                const double now = clock.now();
                newest = ScanProgress{done, total};
                if (lastPost && now - *lastPost < progressInterval) return;
                lastPost = now;
                QMetaObject::invokeMethod(this, handOff([this, report = *newest] { setProgress(report); }),
                                          Qt::QueuedConnection);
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
            struct stat st;
            result->folderMissing = ::stat(folder.utf8.constData(), &st) != 0 || !S_ISDIR(st.st_mode);
            result->unchanged = result->songs.size() == known.size() && knownByPath.paths() == known.size() &&
                                std::all_of(result->songs.cbegin(), result->songs.cend(), [&](const Song& s) {
                                    const Song* k = knownSong(s.url);
                                    return k && *k == s;
                                });
            // The cache's text is needed when something changed, and when the file does not hold the songs.
            const bool needsText = !result->unchanged || !start.cacheHoldsScanned;
            if (needsText)
                result->cacheJson =
                    cacheJson.isNull() ? LibraryCache::encode(result->songs) : std::move(cacheJson);
            // Written here, beside the derivation, so that a first scan's songs are on disk as soon as they
            // are read, and the GUI thread never waits for the disk. A missing folder, or an empty one where
            // songs were (the mount point an unplugged disk leaves), keeps the file for the folder's return:
            // that is the owner's to decide. A failed write leaves the file as it was.
            const bool holdBack = !known.isEmpty() && (result->folderMissing || result->songs.isEmpty());
            std::thread writing;
            if (start.writeCache && needsText && !holdBack)
                writing = std::thread([&] { result->cacheWritten = start.writeCache(result->cacheJson); });
            // Deriving the albums and artists of 100k songs takes a while; it is done here rather than on
            // the owner's thread, which then only swaps the new collection in.
            result->sets = start.sets;
            if (!result->unchanged) {
                result->collection = DerivedCollection::build(result->songs, start.edits);
                const DerivedCollection& c = *result->collection;
                result->change = LibraryChange::between(start.songs, c.songs, start.albums, c.albums,
                                                        start.artists, c.artists);
                for (const Song& s : std::as_const(result->songs)) {
                    const Song* k = knownSong(s.url);
                    if (k && k->modified != s.modified) result->rewritten.append(s.url);
                }
            }
            if (writing.joinable()) {
                writing.join();
                // Tens of megabytes at a large library, of no more use: a failed write holds its own copy
                // for the next try.
                result->cacheJson = QByteArray();
            }
            QMetaObject::invokeMethod(
                this, handOff([this, result = std::move(result), newest] { finish(newest, *result); }),
                Qt::QueuedConnection);
        });
}

void ScanRunner::finish(std::optional<ScanProgress> last, ScanResult& result) {
    // The newest report comes before the result that follows it.
    if (last) setProgress(*last);
    join();
    m_owner.publish(result);
    setScanning(false);
    m_owner.settle(result);
    // The scan's threads and the collection it replaced leave freed memory in several heaps, which glibc
    // keeps; without this every rescan of a large library kept another hundred megabytes. Trimming walks
    // the whole heap, so it runs off the owner's thread.
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
    if (m_again) {
        m_again = false;
        request();
    }
}
