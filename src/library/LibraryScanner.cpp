#include "LibraryScanner.h"

#include "FolderWalk.h"
#include "LibraryCache.h"
#include "Readahead.h"
#include "SharedTexts.h"
#include "SongFromFile.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace LibraryScanner {
namespace {

using Lookup = std::function<const Song*(const FileUrl& url)>;

// One scan of the music folder: the walk lists the playable files on the calling thread while reader
// threads of the scan's own already read them.
//
// Eight readers start on the files while the walk is still listing them: on a large library the walk is a
// good part of a full scan, and reading need not wait for it. At most eight of them read at once. A reader
// takes a few new files at a time and a run of known files (on a rescan, one stat call each) in one go, so
// that neither the lock nor a wake-up is paid per file. The walk hands its files over in runs of a few
// hundred, so a rescan wakes the readers a few hundred times, not once per folder.
//
// Files that only GStreamer's discoverer reads (CAF, ALAC named as such) go to a ninth thread of their own:
// the discoverer's first use loads codec libraries for half a second, and the eight readers must not all
// stand still behind it.
//
// A tenth thread keeps the disk busy a little ahead of the readers (Readahead): it only hints, and reads no
// file itself.
//
// Progress keeps its order: (0, total) once the walk knows the total, then every 25 finished songs, and no
// file starts while a report is being made (the receiver may be slow: it hops to the GUI thread). Songs
// finished before the total was known are reported right after (0, total).
class Scan {
public:
    // `expected`: about how many songs the scan will find (those of the last one), reserved at once so the
    // result does not grow by copies of itself while the walk goes on.
    Scan(const Lookup& lookup, const Progress& progress, const SongReader& read, const StopFlag* stop,
         QByteArray* cacheText, qsizetype expected)
        : m_lookup(lookup), m_progress(progress), m_read(read), m_stop(stop), m_cacheText(cacheText) {
        m_result.reserve(expected);
    }

    // Blocking: walks `folder`, waits for the readers and gives the songs in the order they finished.
    QList<Song> run(const FileUrl& folder);

private:
    static constexpr int readerCount = 8;
    // Songs between two progress reports.
    static constexpr qsizetype reportEvery = 25;
    // Files the walk gathers before it hands them to the readers (the first go at once).
    static constexpr qsizetype handOverRun = 256;
    // Files, new and known, a reader takes in one turn of the lock.
    static constexpr qsizetype mostFilesPerTake = 64;
    // New files a reader takes in one turn of the lock: an eighth of those waiting, so that a short list
    // still keeps all eight readers busy, and at most this many, so that the last takes end together.
    static constexpr qsizetype mostNewFilesPerTake = 16;
    // The read-ahead thread hints at most this many files past the next one a reader takes: far enough for
    // the disk to keep busy, near enough that what it fetched is still cached when the file is read.
    static constexpr qsizetype readAheadFiles = 128;

    // The walk, on the calling thread.
    void walk(const FileUrl& folder);
    void deliver(QList<FileUrl>&& run);
    void handOver();
    void walkDone();

    // The threads.
    void reader();
    void takeBatch(QList<FileUrl>& batch);
    void sideReader();
    void readAhead();

    // What the readers share.
    Song readOne(const FileUrl& url, QByteArray& text, SharedTexts::Recent& recent);
    void finish(std::unique_lock<std::mutex>& lock, QList<Song>& songs, QByteArray& text);
    void catchUp(std::unique_lock<std::mutex>& lock);
    bool stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }

    const Lookup& m_lookup;
    const Progress& m_progress;
    const SongReader& m_read;
    const StopFlag* const m_stop;
    QByteArray* const m_cacheText;
    SharedTexts m_texts;

    QList<FileUrl> m_pending; // the walk's, not yet handed over

    // Under the mutex:
    std::mutex m_mutex;
    std::condition_variable m_mayStart;
    std::condition_variable m_sideMayStart;
    std::condition_variable m_mayReadAhead;
    QList<FileUrl> m_list;
    QList<FileUrl> m_side; // waiting for the discoverer's thread
    bool m_walkDone = false;
    int m_readersLeft = readerCount;
    qsizetype m_total = -1; // known once the walk is done
    qsizetype m_next = 0;
    qsizetype m_ahead = 0;
    bool m_readAheadWaits = false;
    bool m_reporting = false;
    qsizetype m_reported = 0; // the last count reported
    QList<Song> m_result;
};

QList<Song> Scan::run(const FileUrl& folder) {
    std::vector<std::thread> threads;
    threads.reserve(readerCount + 2);
    for (int t = 0; t < readerCount; ++t)
        threads.emplace_back([this] { reader(); });
    threads.emplace_back([this] { sideReader(); });
    threads.emplace_back([this] { readAhead(); });
    walk(folder);
    walkDone();
    for (std::thread& t : threads)
        t.join();
    if (m_cacheText) m_cacheText->append(']');
    return std::move(m_result);
}

// The music folder is taken by what it is, not by its name: a folder called "…_odd.aif" is walked.
// Anything else in its place named like a song is that one song (named from its path when it cannot be
// read).
void Scan::walk(const FileUrl& folder) {
    struct stat st;
    if (::stat(folder.utf8.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        FolderWalk walk([this](QList<FileUrl>&& run) { deliver(std::move(run)); }, m_stop);
        walk.folder(folder.utf8);
    } else if (isPlayable(folder.path())) {
        deliver({folder});
    }
    if (!m_pending.isEmpty()) handOver();
}

void Scan::deliver(QList<FileUrl>&& run) {
    // A file the last scan found takes the path text its known song holds, and the walk's own copy goes at
    // once: on a rescan of 100k songs those copies were tens of megabytes held to the end of the scan.
    for (FileUrl& url : run)
        if (const Song* k = m_lookup(url)) url = k->url;
    m_pending.append(std::move(run));
    // The first files go at once, so that reading starts while the walk goes on. Only the walk appends to
    // the list, so it may look at it without the lock.
    if (m_pending.size() >= handOverRun || m_list.isEmpty()) handOver();
}

void Scan::handOver() {
    {
        std::lock_guard lock(m_mutex);
        m_list.append(std::move(m_pending));
    }
    m_pending.clear();
    m_mayStart.notify_all();
    m_mayReadAhead.notify_one();
}

// The total is known: reports (0, total), then what finished before it.
void Scan::walkDone() {
    {
        std::unique_lock lock(m_mutex);
        m_walkDone = true;
        m_total = m_list.size();
        m_result.reserve(m_total);
        m_reporting = true; // nothing starts until (0, total) and what finished before it are reported
        const qsizetype total = m_total;
        lock.unlock();
        if (m_progress) m_progress(0, total);
        lock.lock();
        catchUp(lock);
    }
    m_mayStart.notify_all();
    m_sideMayStart.notify_all();
}

void Scan::reader() {
    QList<FileUrl> batch;
    QList<Song> done;
    QByteArray text;
    SharedTexts::Recent recent;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_mayStart.wait(lock,
                        [&] { return !m_reporting && (m_next < m_list.size() || m_walkDone || stopped()); });
        if (m_next >= m_list.size() || stopped()) break; // the walk is done and every file taken
        takeBatch(batch);
        if (batch.isEmpty()) continue;
        // Woken only once half its window is free: a wake-up per take costs the readers more than the hints
        // save on a cached library.
        const bool wakeReadAhead = m_readAheadWaits && m_ahead <= m_next + readAheadFiles / 2;
        lock.unlock();
        if (wakeReadAhead) m_mayReadAhead.notify_one();
        for (const FileUrl& url : std::as_const(batch)) {
            if (stopped()) break;
            done.append(readOne(url, text, recent));
        }
        batch.clear();
        lock.lock();
        finish(lock, done, text);
    }
    --m_readersLeft;
    lock.unlock();
    m_sideMayStart.notify_all();
    m_mayReadAhead.notify_one();
}

// Takes the next files from the list into `batch`, the discoverer's to its own thread; called with the lock
// held.
void Scan::takeBatch(QList<FileUrl>& batch) {
    const qsizetype newFilesPerTake =
        std::clamp<qsizetype>((m_list.size() - m_next) / readerCount, 1, mostNewFilesPerTake);
    qsizetype fresh = 0;
    while (m_next < m_list.size() && batch.size() < mostFilesPerTake) {
        const FileUrl& url = m_list.at(m_next);
        if (TagReader::needsDiscoverer(url.utf8)) {
            m_side.append(url);
            m_sideMayStart.notify_one();
            ++m_next;
            continue;
        }
        const bool isKnown = m_lookup(url) != nullptr;
        if (!isKnown && ++fresh > newFilesPerTake) break;
        batch.append(url);
        ++m_next;
    }
}

void Scan::sideReader() {
    QList<Song> done;
    QByteArray text;
    SharedTexts::Recent recent;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_sideMayStart.wait(lock, [&] { return (!m_reporting && !m_side.isEmpty()) || m_readersLeft == 0; });
        if (stopped()) m_side.clear();
        if (m_side.isEmpty()) {
            if (m_readersLeft == 0) break;
            continue;
        }
        const FileUrl url = m_side.takeFirst();
        lock.unlock();
        done.append(readOne(url, text, recent));
        lock.lock();
        finish(lock, done, text);
    }
}

// Hints new files only: a known file is only stat'ed, and the discoverer reads its files its own way.
void Scan::readAhead() {
    Readahead hints;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_readAheadWaits = true;
        m_mayReadAhead.wait(lock, [&] {
            m_ahead = std::max(m_ahead, m_next);
            return stopped() || m_readersLeft == 0 ||
                   (m_ahead < m_list.size() && m_ahead < m_next + readAheadFiles);
        });
        m_readAheadWaits = false;
        if (stopped() || m_readersLeft == 0) break;
        m_ahead += hints.skip(m_list.size() - m_ahead);
        // Past the known files of its window in one go: a rescan should not pay a turn of the lock for each,
        // nor hold the lock for long.
        const qsizetype end = std::min(m_list.size(), m_next + readAheadFiles);
        while (m_ahead < end &&
               (m_lookup(m_list.at(m_ahead)) || TagReader::needsDiscoverer(m_list.at(m_ahead).utf8)))
            ++m_ahead;
        if (m_ahead >= end) continue;
        const FileUrl url = m_list.at(m_ahead++);
        lock.unlock();
        hints.file(url.utf8);
        lock.lock();
    }
}

// One song, and with the cache's text wanted, its text (after a comma) appended to `text`.
Song Scan::readOne(const FileUrl& url, QByteArray& text, SharedTexts::Recent& recent) {
    const Song* k = m_lookup(url);
    Song s;
    try {
        s = m_read(url, k);
    } catch (...) {
        // Reading never drops a file: what nothing could read is named from its path.
        s = songFromTags(url, FileTags{}, Date::distantPast(), Date::distantPast(), 0);
    }
    if (!k || !(k->modified == s.modified)) m_texts.share(s, recent);
    if (m_cacheText) {
        text.append(',');
        LibraryCache::appendSong(text, s);
    }
    return s;
}

// Hands finished songs (and their text) over; called with the lock held.
void Scan::finish(std::unique_lock<std::mutex>& lock, QList<Song>& songs, QByteArray& text) {
    if (m_cacheText && !text.isEmpty()) {
        // The text's songs are in the order the songs join the result; the first takes no comma.
        if (m_result.isEmpty())
            m_cacheText->append(text.constData() + 1, text.size() - 1);
        else
            m_cacheText->append(text);
        text.resize(0); // keeps its room for the next batch
    }
    for (Song& s : songs)
        m_result.append(std::move(s));
    songs.clear();
    if (m_progress && m_total >= 0 && !m_reporting && m_reported + reportEvery <= m_result.size()) {
        m_reporting = true;
        catchUp(lock);
        // The discoverer's thread sleeps through the whole scan on most libraries: it is woken only when it
        // has a file waiting (a wake-up for nothing per report was a context switch each).
        const bool sideWaits = !m_side.isEmpty();
        lock.unlock();
        m_mayStart.notify_all();
        if (sideWaits) m_sideMayStart.notify_all();
        lock.lock();
    }
}

// Reports every multiple of 25 up to what has finished; called with `m_reporting` set by the caller.
void Scan::catchUp(std::unique_lock<std::mutex>& lock) {
    while (m_progress && m_reported + reportEvery <= m_result.size()) {
        m_reported += reportEvery;
        const qsizetype count = m_reported, all = m_total;
        lock.unlock();
        m_progress(count, all);
        lock.lock();
    }
    m_reporting = false;
}

} // namespace

QList<Song> scan(const FileUrl& folder, const QHash<QString, Song>& known, const Progress& progress,
                 const StopFlag* stop) {
    return scan(
        folder, known, progress, [stop](const FileUrl& at, const Song* k) { return song(at, k, stop); },
        stop);
}

QList<Song> scan(const FileUrl& folder, const QHash<QString, Song>& known, const Progress& progress,
                 const SongReader& read, const StopFlag* stop) {
    const Lookup lookup = [&known](const FileUrl& url) -> const Song* {
        const auto it = known.constFind(url.path());
        return it == known.cend() ? nullptr : &it.value();
    };
    return Scan(lookup, progress, read, stop, nullptr, 0).run(folder);
}

KnownSongs::KnownSongs(const QList<Song>& songs) : m_songs(songs) {
    m_index.reserve(m_songs.size());
    for (qsizetype i = 0; i < m_songs.size(); ++i) // the first of a doubled path stands
        if (!m_index.contains(m_songs.at(i).url)) m_index.insert(m_songs.at(i).url, i);
}

QList<Song> scanReusing(const FileUrl& folder, const KnownSongs& known, const Progress& progress,
                        const StopFlag* stop, QByteArray* cacheText, const SongReader& read) {
    const Lookup lookup = [&](const FileUrl& url) { return known.find(url); };
    if (cacheText) {
        *cacheText = QByteArray();
        cacheText->reserve(known.songs().size() * 320 + 2); // about 300 bytes a song
        cacheText->append('[');
    }
    const qsizetype expected = known.songs().size();
    if (read) return Scan(lookup, progress, read, stop, cacheText, expected).run(folder);
    const SongReader readSong = [stop](const FileUrl& at, const Song* k) { return song(at, k, stop); };
    return Scan(lookup, progress, readSong, stop, cacheText, expected).run(folder);
}

} // namespace LibraryScanner
