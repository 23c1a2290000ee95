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

namespace {

// One scan's work on the worker thread, step by step. Everything it needs is in the start; it never touches
// the owner. What it finds goes back through `post` and `handBack`, which queue calls to the runner.
class Job {
public:
    using Post = std::function<void(ScanProgress)>;
    using HandBack = std::function<void(std::unique_ptr<ScanResult>, std::optional<ScanProgress>)>;

    Job(ScanStart start, ScanRunner::ScanFunction scanFunction,
        std::shared_ptr<LibraryScanner::StopFlag> stop, Clock& clock, Post post, HandBack handBack)
        : m_start(std::move(start)), m_scanFunction(std::move(scanFunction)), m_stop(std::move(stop)),
          m_clock(clock), m_post(std::move(post)), m_handBack(std::move(handBack)) {}

    void run() {
        lowerThisThreadsPriority();
        takeKnown();
        readFolder();
        // Stopped: the runner is going, and what was read is not the folder's songs. Nothing more is worked
        // out for a result nobody takes.
        if (m_stop->load(std::memory_order_relaxed)) return;
        compare();
        makeCacheText();
        std::thread writing = startCacheWrite();
        derive();
        endCacheWrite(writing);
        m_handBack(std::move(m_result), m_newest);
    }

private:
    // The songs the last scan gave, read back from the collection here (on the worker) rather than kept as a
    // list, and the map of them by path.
    void takeKnown() {
        m_known = m_start.fromHeld ? m_start.held : m_start.raw.songs(m_start.songs, m_start.duplicates);
        m_knownByPath = LibraryScanner::KnownSongs(m_known);
        m_result->folder = m_start.folder;
    }

    // A rescan of a large library reports thousands of times a second; the owner's thread hears of it at
    // most every progressInterval (the newest report then), and the result brings the last one in any case.
    // The scanner makes one report at a time.
    void report(qsizetype done, qsizetype total) {
        const double now = m_clock.now();
        m_newest = ScanProgress{done, total};
        if (m_lastPost && now - *m_lastPost < ScanRunner::progressInterval) return;
        m_lastPost = now;
        m_post(*m_newest);
    }

    // On a first scan our own scanner writes the cache's text in its readers as songs finish, so no serial
    // encoding follows the reading. A rescan mostly finds what it knew: its text (tens of megabytes at a
    // large library, all of it thrown away when nothing changed) is made after the scan, and only when
    // something changed. One scan function handed in (tests) gets the map it asks for, and its result is
    // encoded after it.
    void readFolder() {
        const LibraryScanner::Progress progress = [this](qsizetype done, qsizetype total) {
            report(done, total);
        };
        if (!m_scanFunction) {
            m_result->songs =
                LibraryScanner::scanReusing(m_start.folder, m_knownByPath, progress, m_stop.get(),
                                            m_known.isEmpty() ? &m_cacheJson : nullptr);
            return;
        }
        QHash<QString, Song> copies;
        copies.reserve(m_knownByPath.paths());
        for (const Song& s : std::as_const(m_known))
            if (!copies.contains(s.url.path())) copies.insert(s.url.path(), s);
        m_result->songs = m_scanFunction(m_start.folder, copies, progress, *m_stop);
    }

    // What the scan found against what it started from: the folder gone, or exactly the known songs.
    void compare() {
        ScanResult& result = *m_result;
        result.known = m_known;
        result.fromHeld = m_start.fromHeld;
        result.generation = m_start.generation;
        struct stat st;
        result.folderMissing = ::stat(m_start.folder.utf8.constData(), &st) != 0 || !S_ISDIR(st.st_mode);
        result.unchanged = result.songs.size() == m_known.size() && m_knownByPath.paths() == m_known.size() &&
                           std::all_of(result.songs.cbegin(), result.songs.cend(), [this](const Song& s) {
                               const Song* k = m_knownByPath.find(s.url);
                               return k && *k == s;
                           });
    }

    // The cache's text is needed when something changed, and when the file does not hold the songs.
    void makeCacheText() {
        m_needsText = !m_result->unchanged || !m_start.cacheHoldsScanned;
        if (m_needsText)
            m_result->cacheJson =
                m_cacheJson.isNull() ? LibraryCache::encode(m_result->songs) : std::move(m_cacheJson);
    }

    // Written on a thread of its own beside the derivation, so that a first scan's songs are on disk as soon
    // as they are read, and the GUI thread never waits for the disk. A missing folder, or an empty one where
    // songs were (the mount point an unplugged disk leaves), keeps the file for the folder's return: that
    // is the owner's to decide. A failed write leaves the file as it was.
    std::thread startCacheWrite() {
        ScanResult& result = *m_result;
        const bool holdBack = !m_known.isEmpty() && (result.folderMissing || result.songs.isEmpty());
        if (!m_start.writeCache || !m_needsText || holdBack) return {};
        return std::thread([this] { m_result->cacheWritten = m_start.writeCache(m_result->cacheJson); });
    }

    // Deriving the albums and artists of a large library takes a while; it is done here rather than on the
    // owner's thread, which then only swaps the new collection in.
    void derive() {
        ScanResult& result = *m_result;
        result.sets = m_start.sets;
        if (result.unchanged) return;
        result.collection = DerivedCollection::build(result.songs, m_start.edits);
        const DerivedCollection& c = *result.collection;
        result.change = LibraryChange::between(m_start.songs, c.songs, m_start.albums, c.albums,
                                               m_start.artists, c.artists);
        for (const Song& s : std::as_const(result.songs)) {
            const Song* k = m_knownByPath.find(s.url);
            if (k && k->modified != s.modified) result.rewritten.append(s.url);
        }
    }

    void endCacheWrite(std::thread& writing) {
        if (!writing.joinable()) return;
        writing.join();
        // Tens of megabytes at a large library, of no more use: a failed write holds its own copy for the
        // next try.
        m_result->cacheJson = QByteArray();
    }

    const ScanStart m_start;
    const ScanRunner::ScanFunction m_scanFunction;
    const std::shared_ptr<LibraryScanner::StopFlag> m_stop;
    Clock& m_clock;
    const Post m_post;
    const HandBack m_handBack;

    QList<Song> m_known;
    LibraryScanner::KnownSongs m_knownByPath;
    std::optional<double> m_lastPost;
    std::optional<ScanProgress> m_newest;
    // Our own scanner's text of a first scan's songs.
    QByteArray m_cacheJson;
    bool m_needsText = false;
    std::unique_ptr<ScanResult> m_result = std::make_unique<ScanResult>();
};

} // namespace

// The worker's reports and its result come back as calls queued to us: the destructor joins the worker
// first, and the calls still queued then go with us, unrun.
void ScanRunner::run(ScanStart start) {
    const auto post = [this](ScanProgress report) {
        QMetaObject::invokeMethod(this, handOff([this, report] { setProgress(report); }),
                                  Qt::QueuedConnection);
    };
    const auto handBack = [this](std::unique_ptr<ScanResult> result, std::optional<ScanProgress> newest) {
        QMetaObject::invokeMethod(
            this, handOff([this, result = std::move(result), newest] { finish(newest, *result); }),
            Qt::QueuedConnection);
    };
    auto job = std::make_unique<Job>(std::move(start), m_scanFunction, m_stop, m_clock, post, handBack);
    m_thread = std::thread([job = std::move(job)] { job->run(); });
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
