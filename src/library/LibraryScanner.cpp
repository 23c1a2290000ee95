#include "LibraryScanner.h"

#include "FolderWalk.h"
#include "LibraryCache.h"
#include "Readahead.h"
#include "SharedTexts.h"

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

// `expected`: about how many songs the scan will find (those of the last one), reserved at once so the
// result does not grow by copies of itself while the walk goes on.
QList<Song> scanWith(const FileUrl& folder, const Lookup& lookup, const Progress& progress,
                     const SongReader& read, const StopFlag* stop, QByteArray* cacheText,
                     qsizetype expected = 0);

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
    return scanWith(folder, lookup, progress, read, stop, nullptr);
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
    if (read) return scanWith(folder, lookup, progress, read, stop, cacheText, expected);
    return scanWith(
        folder, lookup, progress, [stop](const FileUrl& at, const Song* k) { return song(at, k, stop); },
        stop, cacheText, expected);
}

namespace {

QList<Song> scanWith(const FileUrl& folder, const Lookup& lookup, const Progress& progress,
                     const SongReader& read, const StopFlag* stop, QByteArray* cacheText,
                     qsizetype expected) {
    // Eight reader threads of our own start on the files while the walk is still listing them: on a large
    // library the walk is a good part of a full scan, and reading need not wait for it. At most eight of
    // them read at once. A reader takes a few new files at a time and a run of known files (on a rescan, one
    // stat call each) in one go, so that neither the lock nor a wake-up is paid per file. The walk hands
    // its files over in runs of a few hundred, so a rescan wakes the readers a few hundred times, not once
    // per folder.
    //
    // Files that only GStreamer's discoverer reads (CAF, ALAC named as such) go to a ninth thread of their
    // own: the discoverer's first use loads codec libraries for half a second, and the eight readers must not
    // all stand still behind it.
    //
    // A tenth thread keeps the disk busy a little ahead of the readers (Readahead): it only hints, and
    // reads no file itself.
    //
    // Progress keeps its order: (0, total) once the walk knows the total, then every 25 finished songs, and
    // no file starts while a report is being made (the receiver may be slow: it hops to the GUI thread).
    // Songs finished before the total was known are reported right after (0, total).
    // New files a reader takes in one turn of the lock: an eighth of those waiting, so that a short list
    // still keeps all eight readers busy, and at most this many, so that the last takes end together.
    constexpr qsizetype mostNewFilesPerTake = 16;
    std::mutex mutex;
    std::condition_variable mayStart;
    std::condition_variable sideMayStart;
    std::condition_variable mayReadAhead;
    QList<FileUrl> list;
    QList<FileUrl> side; // waiting for the discoverer's thread
    bool walkDone = false;
    int readersLeft = 8;
    qsizetype total = -1; // known once the walk is done
    qsizetype next = 0;
    // The read-ahead thread hints at most this many files past the next one a reader takes: far enough for
    // the disk to keep busy, near enough that what it fetched is still cached when the file is read.
    constexpr qsizetype readAheadFiles = 128;
    qsizetype ahead = 0;
    bool readAheadWaits = false;
    bool reporting = false;
    qsizetype reported = 0; // the last count reported
    QList<Song> result;
    result.reserve(expected);
    SharedTexts texts;
    const auto stopped = [&] { return stop && stop->load(std::memory_order_relaxed); };

    // Reports every multiple of 25 up to what has finished; called with `reporting` set by the caller.
    auto catchUp = [&](std::unique_lock<std::mutex>& lock) {
        while (progress && reported + 25 <= result.size()) {
            reported += 25;
            const qsizetype count = reported, all = total;
            lock.unlock();
            progress(count, all);
            lock.lock();
        }
        reporting = false;
    };

    // One song, and with the cache's text wanted, its text (after a comma) appended to `text`.
    const auto readOne = [&](const FileUrl& url, QByteArray& text) {
        const Song* k = lookup(url);
        Song s;
        try {
            s = read(url, k);
        } catch (...) {
            // Reading never drops a file: what nothing could read is named from its path.
            s = songFromTags(url, FileTags{}, Date::distantPast(), Date::distantPast(), 0);
        }
        if (!k || !(k->modified == s.modified)) texts.share(s);
        if (cacheText) {
            text.append(',');
            LibraryCache::appendSong(text, s);
        }
        return s;
    };

    // Hands finished songs (and their text) over; called with the lock held.
    const auto finish = [&](std::unique_lock<std::mutex>& lock, QList<Song>& songs, QByteArray& text) {
        if (cacheText && !text.isEmpty()) {
            // The text's songs are in the order the songs join the result; the first takes no comma.
            if (result.isEmpty())
                cacheText->append(text.constData() + 1, text.size() - 1);
            else
                cacheText->append(text);
            text.resize(0); // keeps its room for the next batch
        }
        for (Song& s : songs)
            result.append(std::move(s));
        songs.clear();
        if (progress && total >= 0 && !reporting && reported + 25 <= result.size()) {
            reporting = true;
            catchUp(lock);
            // The discoverer's thread sleeps through the whole scan on most libraries: it is woken only
            // when it has a file waiting (a wake-up for nothing per report was a context switch each).
            const bool sideWaits = !side.isEmpty();
            lock.unlock();
            mayStart.notify_all();
            if (sideWaits) sideMayStart.notify_all();
            lock.lock();
        }
    };

    auto reader = [&] {
        QList<FileUrl> batch;
        QList<Song> done;
        QByteArray text;
        std::unique_lock lock(mutex);
        for (;;) {
            mayStart.wait(lock, [&] { return !reporting && (next < list.size() || walkDone || stopped()); });
            if (next >= list.size() || stopped()) break; // the walk is done and every file taken
            const qsizetype newFilesPerTake =
                std::clamp<qsizetype>((list.size() - next) / 8, 1, mostNewFilesPerTake);
            qsizetype fresh = 0;
            while (next < list.size() && batch.size() < 64) {
                const FileUrl& url = list.at(next);
                if (TagReader::needsDiscoverer(url.path())) {
                    side.append(url);
                    sideMayStart.notify_one();
                    ++next;
                    continue;
                }
                const bool isKnown = lookup(url) != nullptr;
                if (!isKnown && ++fresh > newFilesPerTake) break;
                batch.append(url);
                ++next;
            }
            if (batch.isEmpty()) continue;
            // Woken only once half its window is free: a wake-up per take costs the readers more than the
            // hints save on a cached library.
            const bool wakeReadAhead = readAheadWaits && ahead <= next + readAheadFiles / 2;
            lock.unlock();
            if (wakeReadAhead) mayReadAhead.notify_one();
            for (const FileUrl& url : std::as_const(batch)) {
                if (stopped()) break;
                done.append(readOne(url, text));
            }
            batch.clear();
            lock.lock();
            finish(lock, done, text);
        }
        --readersLeft;
        lock.unlock();
        sideMayStart.notify_all();
        mayReadAhead.notify_one();
    };

    // New files only: a known file is only stat'ed, and the discoverer reads its files its own way.
    auto readAhead = [&] {
        Readahead hints;
        std::unique_lock lock(mutex);
        for (;;) {
            readAheadWaits = true;
            mayReadAhead.wait(lock, [&] {
                ahead = std::max(ahead, next);
                return stopped() || readersLeft == 0 ||
                       (ahead < list.size() && ahead < next + readAheadFiles);
            });
            readAheadWaits = false;
            if (stopped() || readersLeft == 0) break;
            ahead += hints.skip(list.size() - ahead);
            // Past the known files of its window in one go: a rescan should not pay a turn of the lock for
            // each, nor hold the lock for long.
            const qsizetype end = std::min(list.size(), next + readAheadFiles);
            while (ahead < end &&
                   (lookup(list.at(ahead)) || TagReader::needsDiscoverer(list.at(ahead).path())))
                ++ahead;
            if (ahead >= end) continue;
            const FileUrl url = list.at(ahead++);
            lock.unlock();
            hints.file(url.path());
            lock.lock();
        }
    };

    auto sideReader = [&] {
        QList<Song> done;
        QByteArray text;
        std::unique_lock lock(mutex);
        for (;;) {
            sideMayStart.wait(lock, [&] { return (!reporting && !side.isEmpty()) || readersLeft == 0; });
            if (stopped()) side.clear();
            if (side.isEmpty()) {
                if (readersLeft == 0) break;
                continue;
            }
            const FileUrl url = side.takeFirst();
            lock.unlock();
            done.append(readOne(url, text));
            lock.lock();
            finish(lock, done, text);
        }
    };

    std::vector<std::thread> readers;
    readers.reserve(10);
    for (int t = 0; t < 8; ++t)
        readers.emplace_back(reader);
    readers.emplace_back(sideReader);
    readers.emplace_back(readAhead);

    QList<FileUrl> pending;
    const auto handOver = [&] {
        {
            std::lock_guard lock(mutex);
            list.append(std::move(pending));
        }
        pending.clear();
        mayStart.notify_all();
        mayReadAhead.notify_one();
    };
    const auto deliver = [&](QList<FileUrl>&& run) {
        // A file the last scan found takes the path text its known song holds, and the walk's own copy goes
        // at once: on a rescan of 100k songs those copies were tens of megabytes held to the end of the scan.
        for (FileUrl& url : run)
            if (const Song* k = lookup(url)) url = k->url;
        pending.append(std::move(run));
        // The first files go at once, so that reading starts while the walk goes on.
        if (pending.size() >= 256 || list.isEmpty()) handOver();
    };
    // The music folder is taken by what it is, not by its name: a folder called "…_odd.aif" is walked.
    // Anything else in its place named like a song is that one song (named from its path when it cannot
    // be read).
    struct stat st;
    if (::stat(folder.utf8.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        FolderWalk walk(deliver, stop);
        walk.folder(folder.path(), folder.utf8);
    } else if (isPlayable(folder.path())) {
        deliver({folder});
    }
    if (!pending.isEmpty()) handOver();

    {
        std::unique_lock lock(mutex);
        walkDone = true;
        total = list.size();
        result.reserve(total);
        reporting = true; // nothing starts until (0, total) and what finished before it are reported
        lock.unlock();
        if (progress) progress(0, total);
        lock.lock();
        catchUp(lock);
    }
    mayStart.notify_all();
    sideMayStart.notify_all();
    for (std::thread& t : readers)
        t.join();
    if (cacheText) cacheText->append(']');
    return result;
}

} // namespace

} // namespace LibraryScanner
