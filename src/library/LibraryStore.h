#pragma once

#include "Artist.h"
#include "DerivedCollection.h"
#include "LibraryCacheFile.h"
#include "LibraryChange.h"
#include "LibraryEditor.h"
#include "LibraryEdits.h"
#include "LibraryImporter.h"
#include "LibraryScanner.h"
#include "LibraryWatch.h"
#include "ScanRunner.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class Defaults;

// The music library: the collection derived from the last scan (album artists resolved, second copies set
// aside, the user's edits laid over it), the state of scans, and the music folder. Everything here lives
// on the GUI thread; a scan reads files on a worker thread and hands its result back before any field
// changes. Nothing is scanned in the constructor: the collection comes from the cache file at once, and the
// start asks for the first scan (scanAtStart) as soon as the store is made, before the window.
class LibraryStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    // The songs, albums and artists are not properties: a binding to one would copy the whole list at every
    // change. Views reach them through their list models, which change row by row.
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(ScanProgress scanProgress READ scanProgress NOTIFY scanProgressChanged)
    Q_PROPERTY(QString importStatus READ importStatusText NOTIFY importStatusChanged)
    Q_PROPERTY(QUrl folder READ folderUrl NOTIFY folderChanged)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY songsChanged)
    Q_PROPERTY(QUrl latestArt READ latestArtUrl NOTIFY songsChanged)

public:
    // The scanner's entry point; tests hand in one they can hold and release.
    using ScanFunction = std::function<QList<Song>(const FileUrl& folder, const QHash<QString, Song>& known,
                                                   const LibraryScanner::Progress& progress)>;

    // Reads the cache file's songs; tests hand in a slow one.
    using CacheReader = LibraryCacheFile::Reader;
    // Makes the store's folder watches: FolderWatcher::make unless a test makes its own.
    using WatcherMaker = LibraryWatch::WatcherMaker;

    explicit LibraryStore(Defaults& defaults, QObject* parent = nullptr);
    LibraryStore(Defaults& defaults, ScanFunction scanFunction, QObject* parent = nullptr);
    LibraryStore(Defaults& defaults, ScanFunction scanFunction, CacheReader cacheReader,
                 QObject* parent = nullptr);
    LibraryStore(Defaults& defaults, ScanFunction scanFunction, CacheReader cacheReader,
                 WatcherMaker makeWatcher, QObject* parent = nullptr);
    // Stops a running scan or import between two files and waits for the scan: its result must not outlive
    // us. Quitting during a first scan of a large library therefore takes one file's read, not the scan.
    ~LibraryStore() override;

    const QList<Song>& songs() const { return m_songs; }
    const QList<Album>& albums() const { return m_albums; }
    const QList<Artist>& artists() const { return m_artists; }
    const QList<Song>& duplicates() const { return m_duplicates; }
    // What the latest publication changed: read it in a handler of songsChanged, albumsChanged or
    // artistsChanged (all four lists change before the first of them is emitted).
    const LibraryChange& lastChange() const { return m_lastChange; }
    bool scanning() const { return m_scans.scanning(); }
    // The cache is read, decoded and derived on a worker while the window comes up; the collection arrives
    // in one step (every list changed before any signal) once it is ready. Until then it is empty, and a
    // scan asked for waits for it, since the scan reuses the cached songs.
    bool loaded() const { return !m_loading; }
    ScanProgress scanProgress() const { return m_scans.progress(); }
    const std::optional<QString>& importStatus() const { return m_importer->status(); }
    QString importStatusText() const { return m_importer->status().value_or(QString()); }
    const FileUrl& folder() const { return m_folder; }
    QUrl folderUrl() const { return m_folder.toUrl(); }

    // Lookups. A path or identity that is not in the collection gives nothing.
    std::optional<Artist> artist(const QString& named) const;
    std::optional<Album> album(const QString& id) const;
    std::optional<Song> song(const QString& path) const;
    std::optional<Song> song(const FileUrl& url) const;
    // The song's album's artwork, else the song's own file (its embedded picture or one beside it).
    FileUrl artworkURL(const Song& song) const;
    // The same lookups for the views: a path, identity or name (or the value itself) in, the value out;
    // an invalid value (undefined in QML) when there is none.
    Q_INVOKABLE QVariant song(const QVariant& path) const;
    Q_INVOKABLE QVariant album(const QVariant& id) const;
    Q_INVOKABLE QVariant artist(const QVariant& name) const;
    // A song given by value or by path; an empty address for a path that is not in the collection.
    Q_INVOKABLE QUrl artworkURL(const QVariant& song) const;
    std::optional<Song> song(const char* path) const { return song(QString::fromUtf8(path)); }
    std::optional<Album> album(const char* id) const { return album(QString::fromUtf8(id)); }
    std::optional<Artist> artist(const char* name) const { return artist(QString::fromUtf8(name)); }
    qint64 totalBytes() const;
    // The file of the song added last (the first in the list's order among equal dates), whose cover the
    // pocket player's screen shows; none for no songs.
    static std::optional<FileUrl> latestArt(const QList<Song>& songs);
    QUrl latestArtUrl() const;
    // Every album, newest first; equal dates in plain title order.
    QList<Album> recentlyAdded() const;

    // The user's own titles and covers: each change shows at once, without a scan.
    LibraryEditor& editor() { return m_editor; }

    // Starts a scan; while one runs, any number of requests make exactly one more scan after it.
    Q_INVOKABLE void scan();
    // The scan of the start, which brings the collection up to date with the folder: the first call asks
    // for a scan, later ones do nothing. The application asks as soon as the store is made, so that the
    // files are read while the window is still being made; the window's first show asks too, for a store
    // made otherwise.
    void scanAtStart();
    // Whether the scan of the start has ended (startScanEnded was emitted).
    bool startScanDone() const { return m_startScanEnded; }
    // The result of the folder chooser: an empty or non-local URL changes nothing; otherwise the
    // collection is emptied at once, the folder is remembered and scanned.
    Q_INVOKABLE void useFolder(const QUrl& chosen);
    // The settings switch for following changes in the folder: stored under "watchFolder"; turning it on
    // starts the watch and scans, turning it off stops the watch.
    Q_INVOKABLE void setWatching(bool on);
    bool isWatching() const { return m_watch.watching(); }
    // How often a missing music folder is looked for (tests shorten it).
    void setReturnPollInterval(int ms) { m_watch.setReturnPollInterval(ms); }

    // Copies dropped songs and folders (local files only) into the music folder in the background, filed
    // by album artist and album, with the status line telling how it goes; then scans. Songs the collection
    // has (as scanned) are skipped.
    Q_INVOKABLE void bringIn(const QList<QUrl>& urls) { bringIn(urls, MusicImport::Source::drop); }
    void bringIn(const QList<QUrl>& urls, MusicImport::Source source);
    void bringIn(const QList<FileUrl>& items, MusicImport::Source source = MusicImport::Source::drop);
    // Shows a text on the status line that goes away after a while (LibraryImporter::statusClearMs) unless
    // something replaced it.
    void showPassingStatus(const QString& text) { m_importer->showPassingStatus(text); }

signals:
    void songsChanged();
    void albumsChanged();
    void artistsChanged();
    void duplicatesChanged();
    void scanningChanged();
    void scanProgressChanged();
    void importStatusChanged();
    // After a scan: song files whose content changed since the last one (what was shown of them is stale).
    void filesRewritten(const QList<FileUrl>& files);
    void folderChanged();
    void loadedChanged();
    // Once, when the scan the start asked for has ended: what waited for the files to be read may begin.
    void startScanEnded();

private:
    void set(const QList<Song>& raw);
    // Lays the edits over the published collection again for the songs and albums named (and the albums
    // and artists those songs lie in) instead of deriving all of it: an edit changes one song or one album.
    // The result is what set(scanned()) would give. False when it cannot be done here (the cache is still
    // loading): the caller then derives the whole collection.
    bool reapplyEdits(const QStringList& songPaths, const QStringList& albumIDs);
    // `change` is what the new collection changed, when the caller worked it out already (on a worker).
    void publish(DerivedCollection c, std::optional<LibraryChange> change = std::nullopt);
    // The cache file's collection, read while the collection was made `sets` times, for `folder`.
    void adoptCache(LibraryCacheFile::Loaded loaded, quint64 sets, const FileUrl& folder);
    // The scan runner's questions: what a scan starts from; what its result does to the collection (while
    // the scan still shows as running); what follows (the cache, the watch for a missing folder).
    ScanStart scanStart() const;
    void publishScan(ScanResult& result);
    void settleScan(ScanResult& result);
    bool scanChangedNothing(const ScanResult& result) const;

    Defaults& m_defaults;

    QList<Song> m_songs;
    QList<Album> m_albums;
    QList<Artist> m_artists;
    QList<Song> m_duplicates;
    LibraryChange m_lastChange;
    FileUrl m_folder;

    // The raw list of the last derivation, read back with scanned(); a generation for "still the same".
    ScannedSongs m_raw;
    quint64 m_rawGeneration = 0;
    QList<Song> scanned() const { return m_raw.songs(m_songs, m_duplicates); }
    // The songs of the last cache while the music folder is missing (an unplugged disk): the collection
    // shows empty, but when the folder returns the scan still reuses them instead of reading every file.
    QList<Song> m_heldKnown;
    // Tells the collection which songs and albums to show with their edits again.
    LibraryEditor m_editor{[this](const QStringList& songPaths, const QStringList& albumIDs) {
        if (!reapplyEdits(songPaths, albumIDs)) set(scanned());
    }};
    // The edits every derivation lays over the songs: the editor's record.
    const LibraryEdits& m_edits = m_editor.edits();
    PathIndex m_songIndexByPath; // into m_songs
    QHash<QString, qsizetype> m_albumIndexByID;
    QHash<QString, qsizetype> m_artistIndexByKey; // lower-cased name; the first artist of a key wins

    bool m_loading = false;
    bool m_scanWhenLoaded = false;
    bool m_startScanAsked = false;
    bool m_startScanEnded = false;
    // Counts set() calls: one made while the cache loads (an edit, a new folder) outdates what it built.
    quint64 m_sets = 0;

    // The watch of the music folder, the walk of its folders after a scan and the scan after that walk.
    LibraryWatch m_watch;
    // Each waits for its worker when it goes.
    LibraryCacheFile m_cacheFile;
    ScanRunner m_scans;
    // Copies what the user brings in, and keeps the status line.
    std::unique_ptr<LibraryImporter> m_importer = makeImporter();
    std::unique_ptr<LibraryImporter> makeImporter();
    // The running imports, which the store neither owns nor joins, report nothing more: when the store goes.
    void closeImports() { m_importer->close(); }
};
