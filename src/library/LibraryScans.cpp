// The library store's side of scanning: what a scan starts from and what its result does to the collection,
// the music folder and its watch. The scans themselves run in ScanRunner; the cache file is LibraryCacheFile.
#include "LibraryCache.h"
#include "LibraryStore.h"
#include "core/SettingKeys.h"

#include "core/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

const QString libraryFolderKey = QStringLiteral("libraryFolder");

FileUrl defaultFolder() {
    QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (music.isEmpty()) music = QDir::homePath() + QStringLiteral("/Music");
    return FileUrl::fromPath(music);
}

// The handed-in scan functions (tests) do not look at the runner's stop flag; they end by themselves.
ScanRunner::ScanFunction withoutStop(LibraryStore::ScanFunction scanFunction) {
    if (!scanFunction) return {};
    return [scanFunction = std::move(scanFunction)](const FileUrl& folder, const QHash<QString, Song>& known,
                                                    const LibraryScanner::Progress& progress,
                                                    const LibraryScanner::StopFlag&) {
        return scanFunction(folder, known, progress);
    };
}

} // namespace

LibraryStore::LibraryStore(Defaults& defaults, QObject* parent) : LibraryStore(defaults, {}, {}, parent) {}

LibraryStore::LibraryStore(Defaults& defaults, ScanFunction scanFunction, QObject* parent)
    : LibraryStore(defaults, std::move(scanFunction), {}, parent) {}

LibraryStore::LibraryStore(Defaults& defaults, ScanFunction scanFunction, CacheReader cacheReader,
                           QObject* parent)
    : QObject(parent), m_defaults(defaults), m_cacheFile(std::move(cacheReader)),
      m_scans(withoutStop(std::move(scanFunction)),
              {[this] { return scanStart(); }, [this](ScanResult& result) { publishScan(result); },
               [this](ScanResult& result) { settleScan(result); }}) {
    connect(&m_scans, &ScanRunner::scanningChanged, this, &LibraryStore::scanningChanged);
    connect(&m_scans, &ScanRunner::progressChanged, this, &LibraryStore::scanProgressChanged);
    const QString stored = m_defaults.stringValue(libraryFolderKey);
    m_folder = stored.isEmpty() ? defaultFolder() : FileUrl::fromPath(stored);

    // The collection comes from the cache file, read and derived on a worker while the window comes up.
    m_loading = true;
    m_cacheFile.load(m_edits, [this, sets = m_sets, folder = m_folder](LibraryCacheFile::Loaded loaded) {
        adoptCache(std::move(loaded), sets, folder);
    });
    watch();
}

// The scan runner and the cache file stop and wait for their workers as they go; the running imports stop
// copying and report nothing more.
LibraryStore::~LibraryStore() {
    closeImports();
}

void LibraryStore::adoptCache(LibraryCacheFile::Loaded loaded, quint64 sets, const FileUrl& folder) {
    m_loading = false;
    // Something replaced the collection meanwhile. A new folder makes the cache moot; an edit only means
    // the collection is derived again with it.
    if (loaded.collection && m_sets == sets) {
        m_cacheFile.setHoldsScanned(loaded.collection->scanned.size() == loaded.rawSize);
        publish(std::move(*loaded.collection));
    } else if (loaded.collection && folder == m_folder) {
        set(loaded.collection->scanned);
        m_cacheFile.setHoldsScanned(m_raw.size() == loaded.rawSize);
    }
    emit loadedChanged();
    if (m_scanWhenLoaded) {
        m_scanWhenLoaded = false;
        scan();
    }
}

void LibraryStore::scan() {
    if (m_loading) {
        m_scanWhenLoaded = true;
        return;
    }
    m_scans.request();
}

// Taken when the scan starts, on the GUI thread: the lists are shared with the collection's, not copied.
ScanStart LibraryStore::scanStart() const {
    ScanStart start;
    start.folder = m_folder;
    start.raw = m_raw;
    start.held = m_heldKnown;
    start.fromHeld = m_raw.isEmpty() && !m_heldKnown.isEmpty();
    start.songs = m_songs;
    start.duplicates = m_duplicates;
    start.albums = m_albums;
    start.artists = m_artists;
    start.edits = m_edits;
    start.cacheHoldsScanned = m_cacheFile.holdsScanned();
    start.generation = m_rawGeneration;
    start.sets = m_sets;
    return start;
}

// Nothing found that the collection does not already hold, and nothing else replaced it meanwhile:
// deriving it again would give the same collection, so it stays as it is.
bool LibraryStore::scanChangedNothing(const ScanResult& result) const {
    return result.unchanged && !result.fromHeld && result.generation == m_rawGeneration;
}

void LibraryStore::publishScan(ScanResult& result) {
    if (scanChangedNothing(result)) return;
    // An edit or another list since the scan began makes the worker's collection stale: derived again.
    if (result.collection && result.sets == m_sets) {
        ++m_sets;
        publish(std::move(*result.collection), std::move(result.change));
    } else {
        set(result.songs);
    }
}

void LibraryStore::settleScan(ScanResult& result) {
    // Still what publishScan found: publishing anything moves the generation on.
    const bool same = scanChangedNothing(result);
    if (!result.rewritten.isEmpty()) emit filesRewritten(result.rewritten);
    // A vanished music folder (an unmounted disk) empties the collection but keeps the cache, so that its
    // return costs a rescan of dates rather than a reading of every file. So does an empty folder where
    // the last scan found songs: the mount point an unmounted disk leaves behind.
    const bool emptyWhereSongsWere = result.songs.isEmpty() && !result.known.isEmpty();
    if ((result.folderMissing || emptyWhereSongsWere) && !result.known.isEmpty() &&
        result.folder == m_folder) {
        m_heldKnown = result.known;
        m_cacheFile.setHoldsScanned(false);
    } else {
        m_heldKnown.clear();
        m_cacheFile.saveScanned(result.songs, std::move(result.cacheJson), same);
    }
    if (result.folder == m_folder && (result.folderMissing || emptyWhereSongsWere)) watchForReturn();
}

void LibraryStore::useFolder(const QUrl& chosen) {
    if (!chosen.isValid() || !chosen.isLocalFile()) return;
    const QString path = QDir::cleanPath(chosen.toLocalFile());
    if (path.isEmpty()) return;
    m_folder = FileUrl::fromPath(path);
    emit folderChanged();
    m_defaults.set(libraryFolderKey, path);
    m_heldKnown.clear();
    set({});
    m_cacheFile.setHoldsScanned(false);
    watch();
    scan();
}

void LibraryStore::setWatching(bool on) {
    m_defaults.set(SettingKeys::watchFolder, on);
    watch();
    if (on) scan();
}

void LibraryStore::watch() {
    m_watcher.reset();
    if (m_returnPoll) m_returnPoll->stop();
    if (!m_defaults.declared(SettingKeys::watchFolder).toBool()) return;
    // The watcher belongs to the store, so its callback cannot outlive it.
    m_watcher = FolderWatcher::make(m_folder, [this] { scan(); });
    if (!m_watcher) {
        // Most often the folder is missing (a disk not plugged in yet): look for it now and then.
        watchForReturn();
        return;
    }
    // Said once per run, however often the watch is made again: the limit is the system's, not the folder's.
    const auto tellPartial = [this] {
        if (m_toldWatchLimit) return;
        m_toldWatchLimit = true;
        qWarning("Some folders of the music folder are not watched: the system's limit of inotify watches "
                 "(fs.inotify.max_user_watches) is reached. Changes in them are found by the next scan.");
        showPassingStatus(
            QStringLiteral("some folders are not watched: the system's limit of watches is reached"));
    };
    if (m_watcher->partial()) tellPartial();
    connect(m_watcher.get(), &FolderWatcher::limitReached, this, tellPartial);
}

namespace {
// Absent when the path is not a folder; otherwise which folder it is, so that a disk mounted over an
// empty mount point counts as a change although the path stayed a folder.
std::optional<std::pair<quint64, quint64>> folderIdentity(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return std::pair<quint64, quint64>(st.st_dev, st.st_ino);
}
} // namespace

void LibraryStore::watchForReturn() {
    if (!m_defaults.declared(SettingKeys::watchFolder).toBool()) return;
    if (!m_returnPoll) {
        m_returnPoll = new QTimer(this);
        connect(m_returnPoll, &QTimer::timeout, this, &LibraryStore::checkReturn);
    }
    m_folderIdentity = folderIdentity(m_folder.path());
    m_returnPoll->start(m_returnPollMs);
}

void LibraryStore::checkReturn() {
    const auto now = folderIdentity(m_folder.path());
    if (!now || now == m_folderIdentity) return;
    m_returnPoll->stop();
    watch();
    scan();
}

QByteArray LibraryStore::encodeCache(const QList<Song>& songs) {
    return LibraryCache::encode(songs);
}
