#include "LibraryStore.h"

#include "LibraryCache.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "core/SettingKeys.h"
#include "core/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <utility>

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
    : LibraryStore(defaults, std::move(scanFunction), std::move(cacheReader), {}, parent) {}

LibraryStore::LibraryStore(Defaults& defaults, ScanFunction scanFunction, CacheReader cacheReader,
                           WatcherMaker makeWatcher, QObject* parent)
    : QObject(parent), m_defaults(defaults),
      m_watch({[this] { return m_folder; },
               [this] { return m_defaults.declared(SettingKeys::watchFolder).toBool(); }, [this] { scan(); },
               [this](const QString& text) { showPassingStatus(text); }},
              std::move(makeWatcher)),
      m_cacheFile(cacheReader),
      m_scans(withoutStop(std::move(scanFunction)),
              {[this] { return scanStart(); }, [this](ScanResult& result) { publishScan(result); },
               [this](ScanResult& result) { settleScan(result); }}) {
    connect(&m_scans, &ScanRunner::scanningChanged, this, &LibraryStore::scanningChanged);
    connect(&m_scans, &ScanRunner::progressChanged, this, &LibraryStore::scanProgressChanged);
    // A watch made for a scan walks the folders below once that scan has read them.
    connect(this, &LibraryStore::scanningChanged, this, [this] {
        if (!scanning()) m_watch.scanEnded();
    });
    const QString stored = m_defaults.stringValue(libraryFolderKey);
    m_folder = stored.isEmpty() ? defaultFolder() : FileUrl::fromPath(stored);

    // The collection comes from the cache file, read and derived on a worker while the window comes up.
    // On a first start there is none: the store is loaded (and empty) at once, so that the first scan can
    // start now rather than wait for the read's answer, which only the event loop brings, after the window
    // is made.
    const bool noCache =
        !cacheReader && !JsonFile::hasUnsaved() && !QFileInfo::exists(LibraryCacheFile::path());
    if (!noCache) {
        m_loading = true;
        m_cacheFile.load(m_edits, [this, sets = m_sets, folder = m_folder](LibraryCacheFile::Loaded loaded) {
            adoptCache(std::move(loaded), sets, folder);
        });
    }
    // On a cached start the watch is made once the cache's collection is in: its walk of every folder below
    // (one inotify watch each, 15,000 folders at 100,000 songs) would take a core from the cache's read and
    // the window's first frames, which the user waits for. The start's scan follows the walk, so what
    // changed before it is found all the same.
    if (!noCache) return;
    // On a first start the watch of the folders below waits for the start's scan (scanAtStart), which the
    // program asks for as soon as the store is made; a store that is not asked for it watches them from the
    // first turn of the event loop.
    m_watch.watchForScan();
    QTimer::singleShot(0, this, [this] {
        if (!m_startScanAsked) m_watch.walkWithoutScan();
    });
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
    const bool adopt = loaded.collection && (m_sets == sets || folder == m_folder);
    // Nothing was published since the store was made, so the collection is still empty: what the worker
    // worked out against an empty one is what changes.
    if (loaded.collection && m_sets == sets)
        publish(std::move(*loaded.collection), std::move(loaded.change));
    else if (adopt)
        set(loaded.collection->scanned);
    // Any other raw list the store takes (a scan's, a new folder's) is a generation the file does not hold
    // until it is written for it.
    if (adopt) m_cacheFile.adopted(m_rawGeneration, m_raw.size() == loaded.rawSize);
    emit loadedChanged();
    // The cached start's watch, unless a new folder or the switch made one meanwhile (or found no folder).
    if (!m_watch.following()) m_watch.watch();
    // The start's scan waits for that watch's walk; the collection is the cache's meanwhile.
    if (m_scanWhenLoaded) {
        m_scanWhenLoaded = false;
        m_watch.scanOnceWatched();
    }
}

void LibraryStore::scanAtStart() {
    if (std::exchange(m_startScanAsked, true)) return;
    connect(this, &LibraryStore::scanningChanged, this, [this] {
        if (scanning() || std::exchange(m_startScanEnded, true)) return;
        emit startScanEnded();
    });
    scan();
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
    start.cacheHoldsScanned =
        m_cacheFile.holdsScanned(m_rawGeneration) && QFileInfo::exists(LibraryCacheFile::path());
    start.writeCache = LibraryCacheFile::writer();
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
    } else {
        m_heldKnown.clear();
        // The scan's worker wrote the file where it could; what is left here is small or rare (removing the
        // former file, or writing an emptied folder's list when the folder changed during the scan).
        if (result.cacheWritten)
            m_cacheFile.wrote(m_rawGeneration, *result.cacheWritten);
        else
            m_cacheFile.saveScanned(result.songs, std::move(result.cacheJson), same, m_rawGeneration);
    }
    if (result.folder == m_folder && (result.folderMissing || emptyWhereSongsWere)) m_watch.watchForReturn();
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
    m_watch.watchThenScan();
}

void LibraryStore::setWatching(bool on) {
    m_defaults.set(SettingKeys::watchFolder, on);
    if (on)
        m_watch.watchThenScan();
    else
        m_watch.watch();
}

void LibraryStore::set(const QList<Song>& raw) {
    ++m_sets;
    publish(DerivedCollection::build(raw, m_edits));
}

// Every field changes before the first signal, so a view that reads albums on songsChanged already sees the
// new ones.
void LibraryStore::publish(DerivedCollection c, std::optional<LibraryChange> change) {
    const bool fromNothing = m_songs.isEmpty() && m_albums.isEmpty() && m_artists.isEmpty();
    m_lastChange = change
                       ? std::move(*change)
                       : LibraryChange::between(m_songs, c.songs, m_albums, c.albums, m_artists, c.artists);
    m_raw = std::move(c.raw);
    ++m_rawGeneration;
    m_songs = std::move(c.songs);
    m_duplicates = std::move(c.duplicates);
    m_albums = std::move(c.albums);
    m_artists = std::move(c.artists);
    m_songIndexByPath = std::move(c.songIndexByPath);
    m_albumIndexByID = std::move(c.albumIndexByID);
    // Artists are looked up by name many times per view (Mixview, related artists): keyed once here.
    m_artistIndexByKey.clear();
    m_artistIndexByKey.reserve(m_artists.size());
    for (qsizetype i = 0; i < m_artists.size(); ++i) {
        const QString key = Text::lower(m_artists[i].name);
        if (!m_artistIndexByKey.contains(key)) m_artistIndexByKey.insert(key, i);
    }
    emit songsChanged();
    emit duplicatesChanged();
    emit albumsChanged();
    emit artistsChanged();
    // Coming from nothing, the change names every song, album and artist (megabytes at a large library)
    // and views start over from the collection itself: once they were told, it is let go.
    if (fromNothing) m_lastChange = {};
}

bool LibraryStore::reapplyEdits(const QStringList& songPaths, const QStringList& albumIDs) {
    if (m_loading) return false;
    // Every album holds the songs' list (Album.songs); one that does not (it cannot happen) leaves the
    // whole derivation to the caller.
    for (const Album& a : std::as_const(m_albums))
        if (a.songs.list().constData() != m_songs.constData()) return false;

    // The songs to lay the edits over again: those named, and every song of the albums named.
    QHash<QString, qsizetype> remake; // path to index in m_songs
    for (const QString& path : songPaths)
        if (const auto at = m_songIndexByPath.find(path, m_songs)) remake.insert(path, *at);
    QSet<QString> albums(albumIDs.cbegin(), albumIDs.cend());
    for (const QString& id : albumIDs)
        if (auto it = m_albumIndexByID.constFind(id); it != m_albumIndexByID.cend())
            for (const Song& s : m_albums.at(*it).songs)
                remake.insert(s.url.path(), m_songIndexByPath.find(s.url, m_songs).value_or(0));

    // Each from its song as scanned, with the album artist the derivation resolved (which no edit changes).
    QHash<QString, Song> remade;
    remade.reserve(remake.size());
    for (auto it = remake.cbegin(); it != remake.cend(); ++it) {
        const Song s = m_raw.resolved(m_songs.at(*it));
        const QString id = s.albumID();
        remade.insert(it.key(), m_edits.apply({s}, {id}).first());
    }

    ++m_sets;
    LibraryChange change;
    // The albums hold the list as it was: the first change below copies it, and every album then holds the
    // copy (at the same places) once the albums are compared with what they were.
    const Song* const listBefore = m_songs.constData();
    for (auto it = remake.cbegin(); it != remake.cend(); ++it) {
        const Song& now = remade[it.key()];
        albums.insert(now.albumID());
        if (m_songs.at(*it) == now) continue;
        m_songs[*it] = now;
        change.changedSongs.append(now.url);
    }

    // Where an album stands in the collection's order: the sort keys of the derivation, and for ties the
    // place of its first song in `songs` (the derivation's stable sort keeps that order).
    struct Place {
        QString artistKey;
        qint64 year;
        QString titleKey;
        qsizetype first;
    };
    const auto placeOf = [this](const Album& a) {
        qsizetype first = m_songs.size();
        for (const Song& s : a.songs)
            first = std::min(first, m_songIndexByPath.find(s.url, m_songs).value_or(first));
        return Place{Text::lower(a.artist), a.year().value_or(0), Text::lower(a.title), first};
    };
    const auto before = [](const Place& a, const Place& b) {
        if (int c = Text::plainCompare(a.artistKey, b.artistKey)) return c < 0;
        if (a.year != b.year) return a.year < b.year;
        if (int c = Text::plainCompare(a.titleKey, b.titleKey)) return c < 0;
        return a.first < b.first;
    };

    QSet<QString> artistKeys;
    for (const QString& id : std::as_const(albums)) {
        const auto found = m_albumIndexByID.constFind(id);
        if (found == m_albumIndexByID.cend()) continue;
        const qsizetype at = *found;
        Album album = m_albums.at(at);
        // Its songs as they are now, in the order they were kept and then in song order.
        QList<qint32> order;
        order.reserve(album.songs.size());
        for (qsizetype j = 0; j < album.songs.size(); ++j)
            order.append(album.songs.placeOf(j));
        std::sort(order.begin(), order.end());
        std::stable_sort(order.begin(), order.end(), [this](qint32 a, qint32 b) {
            return DerivedCollection::songBefore(m_songs.at(a), m_songs.at(b));
        });
        album.songs = AlbumSongs(m_songs, order, 0, order.size());
        album.title = album.songs.first().album;
        album.artist = album.songs.first().albumArtist;
        album.cover = m_edits.cover(id);
        if (album == m_albums.at(at)) continue;
        change.changedAlbums.append(id);
        artistKeys.insert(Text::lower(album.artist));

        // Moved to its place among the others, which keep their order.
        const Place place = placeOf(album);
        m_albums.removeAt(at);
        const auto to = std::partition_point(m_albums.cbegin(), m_albums.cend(), [&](const Album& other) {
            return before(placeOf(other), place);
        });
        const qsizetype p = to - m_albums.cbegin();
        m_albums.insert(p, std::move(album));
        for (qsizetype i = std::min(at, p); i <= std::max(at, p); ++i)
            m_albumIndexByID[m_albums.at(i).id()] = i;
    }

    const bool listChanged = m_songs.constData() != listBefore;
    if (listChanged)
        for (Album& a : m_albums)
            if (a.songs.list().constData() != m_songs.constData()) a.songs = a.songs.in(m_songs);

    // An artist's albums lie side by side in the sorted albums; its place among the artists keeps, since the
    // key an edit cannot change is what artists are sorted by.
    for (const QString& key : std::as_const(artistKeys)) {
        const auto found = m_artistIndexByKey.constFind(key);
        if (found == m_artistIndexByKey.cend()) continue;
        const auto keyOf = [](const Album& a) { return Text::lower(a.artist); };
        const auto firstOf = std::partition_point(m_albums.cbegin(), m_albums.cend(), [&](const Album& a) {
            return Text::plainCompare(keyOf(a), key) < 0;
        });
        const auto endOf = std::partition_point(
            firstOf, m_albums.cend(), [&](const Album& a) { return Text::plainCompare(keyOf(a), key) == 0; });
        Artist artist;
        artist.albums = QList<Album>(firstOf, endOf);
        if (artist.albums.isEmpty()) continue;
        artist.name = artist.albums.first().artist;
        if (artist == m_artists.at(*found)) continue;
        m_artists[*found] = std::move(artist);
        change.changedArtists.append(key);
    }
    if (listChanged)
        for (Artist& artist : m_artists)
            for (Album& a : artist.albums)
                if (a.songs.list().constData() != m_songs.constData()) a.songs = a.songs.in(m_songs);

    m_lastChange = std::move(change);
    emit songsChanged();
    emit duplicatesChanged();
    emit albumsChanged();
    emit artistsChanged();
    return true;
}

std::unique_ptr<LibraryImporter> LibraryStore::makeImporter() {
    auto importer = std::make_unique<LibraryImporter>();
    connect(importer.get(), &LibraryImporter::statusChanged, this, &LibraryStore::importStatusChanged);
    // The copies come into the collection with the scan an import asks for at its end.
    connect(importer.get(), &LibraryImporter::imported, this, &LibraryStore::scan);
    return importer;
}

void LibraryStore::bringIn(const QList<QUrl>& urls, MusicImport::Source source) {
    QList<FileUrl> items;
    for (const QUrl& url : urls)
        if (auto item = FileUrl::fromUrl(url)) items.append(std::move(*item));
    bringIn(items, source);
}

void LibraryStore::bringIn(const QList<FileUrl>& items, MusicImport::Source source) {
    // Taken here, on the GUI thread: the copying never reads the store.
    QSet<QString> known;
    known.reserve(m_raw.size());
    for (const Song& song : scanned())
        known.insert(DerivedCollection::identity(song));
    m_importer->bringIn(items, m_folder.path(), std::move(known), source);
}

std::optional<Artist> LibraryStore::artist(const QString& named) const {
    const auto it = m_artistIndexByKey.constFind(Text::lower(named));
    if (it == m_artistIndexByKey.cend()) return std::nullopt;
    return m_artists.at(*it);
}

std::optional<Album> LibraryStore::album(const QString& id) const {
    auto it = m_albumIndexByID.constFind(id);
    if (it == m_albumIndexByID.cend()) return std::nullopt;
    return m_albums.at(*it);
}

std::optional<Song> LibraryStore::song(const QString& path) const {
    const auto at = m_songIndexByPath.find(path, m_songs);
    if (!at) return std::nullopt;
    return m_songs.at(*at);
}

std::optional<Song> LibraryStore::song(const FileUrl& url) const {
    const auto at = m_songIndexByPath.find(url, m_songs);
    if (!at) return std::nullopt;
    return m_songs.at(*at);
}

namespace {
template <typename T> QVariant wrapped(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}
} // namespace

QVariant LibraryStore::song(const QVariant& path) const {
    if (path.metaType() == QMetaType::fromType<Song>()) return wrapped(song(path.value<Song>().path()));
    return wrapped(song(path.toString()));
}

QVariant LibraryStore::album(const QVariant& id) const {
    if (id.metaType() == QMetaType::fromType<Album>()) return wrapped(album(id.value<Album>().id()));
    return wrapped(album(id.toString()));
}

QVariant LibraryStore::artist(const QVariant& name) const {
    if (name.metaType() == QMetaType::fromType<Artist>()) return wrapped(artist(name.value<Artist>().name));
    return wrapped(artist(name.toString()));
}

QUrl LibraryStore::artworkURL(const QVariant& value) const {
    std::optional<Song> s = value.metaType() == QMetaType::fromType<Song>()
                                ? std::optional(value.value<Song>())
                                : song(value.toString());
    if (!s || !s->isValid()) return {};
    return artworkURL(*s).toUrl();
}

FileUrl LibraryStore::artworkURL(const Song& s) const {
    auto it = m_albumIndexByID.constFind(s.albumID());
    if (it != m_albumIndexByID.cend())
        if (auto url = m_albums.at(*it).artworkURL()) return *url;
    return s.url;
}

qint64 LibraryStore::totalBytes() const {
    qint64 sum = 0;
    for (const Song& s : m_songs)
        sum += s.bytes;
    return sum;
}

std::optional<FileUrl> LibraryStore::latestArt(const QList<Song>& songs) {
    const Song* latest = nullptr;
    for (const Song& s : songs)
        if (!latest || s.added > latest->added) latest = &s;
    return latest ? std::optional<FileUrl>(latest->url) : std::nullopt;
}

QUrl LibraryStore::latestArtUrl() const {
    const std::optional<FileUrl> url = latestArt(m_songs);
    return url ? url->toUrl() : QUrl();
}

QList<Album> LibraryStore::recentlyAdded() const {
    struct Dated {
        Date added;
        qsizetype index;
    };
    QList<Dated> dated;
    dated.reserve(m_albums.size());
    for (qsizetype i = 0; i < m_albums.size(); ++i)
        dated.append({m_albums.at(i).added(), i});
    std::stable_sort(dated.begin(), dated.end(), [this](const Dated& a, const Dated& b) {
        if (a.added != b.added) return a.added > b.added;
        return Text::plainLess(m_albums.at(a.index).title, m_albums.at(b.index).title);
    });
    QList<Album> out;
    out.reserve(dated.size());
    for (const Dated& d : dated)
        out.append(m_albums.at(d.index));
    return out;
}
