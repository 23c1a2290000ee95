#pragma once

#include "Album.h"
#include "Artist.h"
#include "DerivedCollection.h"
#include "LibraryChange.h"
#include "LibraryEdits.h"
#include "LibraryScanner.h"
#include "ScannedSongs.h"
#include "core/Clock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

// How far the running (or last) scan got. Kept after the scan ends.
struct ScanProgress {
    Q_GADGET
    Q_PROPERTY(qsizetype done MEMBER done)
    Q_PROPERTY(qsizetype total MEMBER total)
public:
    qsizetype done = 0;
    qsizetype total = 0;
    friend bool operator==(const ScanProgress&, const ScanProgress&) = default;
};

// What a scan starts from, taken on the owner's thread when the scan starts (not when it was asked for):
// the worker reads nothing else. The lists are shared with the owner's, not copied.
struct ScanStart {
    FileUrl folder;
    // The songs the scan reuses where their files are unchanged: the raw list of the published collection,
    // read back on the worker (`raw` with `songs` and `duplicates`), or with `fromHeld` the songs held back
    // while the music folder was missing.
    ScannedSongs raw;
    QList<Song> held;
    bool fromHeld = false;
    // The published collection, which the result's change is worked out against.
    QList<Song> songs;
    QList<Song> duplicates;
    QList<Album> albums;
    QList<Artist> artists;
    // What a changed result is derived with.
    LibraryEdits edits;
    // The cache file holds the raw list already: a scan that finds the same songs need not make its text.
    bool cacheHoldsScanned = false;
    // Writes the cache file's text on the worker, as soon as the scan has read the folder, while the
    // collection is derived; its answer is whether the file now holds the text. Empty: the owner writes.
    std::function<bool(const QByteArray&)> writeCache;
    // The owner's marks of its collection at the start, handed back in the result to tell whether the
    // collection was replaced meanwhile.
    quint64 generation = 0;
    quint64 sets = 0;
};

// What a finished scan hands back.
struct ScanResult {
    FileUrl folder;
    QList<Song> songs;
    // What the scan started from; held back when the folder turns out to be missing.
    QList<Song> known;
    bool fromHeld = false;  // `known` is the list held back, not the collection's
    quint64 generation = 0; // the start's
    bool folderMissing = false;
    // The scan found exactly the songs it started from (the usual rescan), in whatever order.
    bool unchanged = false;
    // Files known before whose content changed since (re-tagged, a new embedded cover).
    QList<FileUrl> rewritten;
    QByteArray cacheJson; // made only when something changed, or the cache file did not hold the songs
    // Whether the worker's write of `cacheJson` went through; none when it wrote nothing (the file holds
    // the songs already, the folder is missing, or the start gave no writer).
    std::optional<bool> cacheWritten;
    // The collection derived from the songs with the edits of the scan's start, made only when something
    // changed; `sets` (the start's) tells whether anything replaced the collection since.
    std::optional<DerivedCollection> collection;
    LibraryChange change; // from the collection of the scan's start to `collection`
    quint64 sets = 0;
};

// Runs the library's scans: one at a time, on a worker thread that yields to the interface, with its
// progress and its result handed back on the owner's thread. While one runs, any number of requests make
// exactly one more scan after it. The worker does all the heavy work of a scan (reading the files, telling
// whether anything changed, deriving the collection, making the cache's text and writing it) so that the
// owner only swaps the result in.
class ScanRunner : public QObject {
    Q_OBJECT

public:
    // The songs of the playable files under `folder`, reusing a `known` song (by path) whose file is
    // unchanged; it looks at `stop` between files. Tests hand in one they can hold and release.
    using ScanFunction = std::function<QList<Song>(const FileUrl& folder, const QHash<QString, Song>& known,
                                                   const LibraryScanner::Progress& progress,
                                                   const LibraryScanner::StopFlag& stop)>;

    // What the runner asks of its owner, always on the owner's thread.
    struct Owner {
        // What the next scan starts from.
        std::function<ScanStart()> start;
        // A finished scan's result, while scanning() still holds: the collection changes before the scan
        // is seen to end.
        std::function<void(ScanResult&)> publish;
        // Then, once scanning() turned false: what follows a scan (noting what the cache file holds, saving
        // it where the worker did not, looking for a missing folder). A scan asked for meanwhile starts
        // after it.
        std::function<void(ScanResult&)> settle;
    };

    // Without a scan function the scanner's own runs, which on a first scan also writes the cache's text
    // as songs finish. `clock` paces the progress handed to the owner; the worker reads it.
    ScanRunner(ScanFunction scanFunction, Owner owner, QObject* parent = nullptr,
               Clock& clock = Clock::system());

    // How often, at most, the owner hears of a running scan's progress: a few times a second is all a
    // status line needs, and each report redraws it.
    static constexpr double progressInterval = 0.25;
    // Stops a running scan between two files and waits for it: its result must not outlive us. Quitting
    // during a first scan of a large library therefore takes one file's read, not the scan.
    ~ScanRunner() override;

    // Starts a scan; while one runs, any number of requests make exactly one more scan after it.
    void request();
    bool scanning() const { return m_scanning; }
    ScanProgress progress() const { return m_progress; }

signals:
    void scanningChanged();
    void progressChanged();

private:
    void setScanning(bool on);
    void setProgress(ScanProgress progress);
    void join();
    void run(ScanStart start);
    // On the owner's thread: the worker's last report and its result.
    void finish(std::optional<ScanProgress> last, ScanResult& result);

    ScanFunction m_scanFunction; // empty: the scanner's own
    Owner m_owner;
    Clock& m_clock;
    bool m_scanning = false;
    bool m_again = false;
    ScanProgress m_progress;
    // Set when the runner goes; the scanner looks at it between files.
    std::shared_ptr<LibraryScanner::StopFlag> m_stop = std::make_shared<LibraryScanner::StopFlag>(false);
    std::thread m_thread;
};
