#pragma once

#include "DerivedCollection.h"
#include "LibraryChange.h"
#include "LibraryEdits.h"
#include "Song.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <thread>

// The library cache file, "library-2.json" in the data folder: the songs exactly as last scanned, so that a
// start shows the collection before any scan and the first scan reuses every unchanged song. LibraryCache
// makes and reads the file's text; this is the file around it: where it lies, its reading on a worker
// while the window comes up, its writing after a scan unless it already holds the scanned songs, and the
// removal of the former format's "library.json".
class LibraryCacheFile : public QObject {
    Q_OBJECT

public:
    // Reads the file's songs; tests hand in a slow one.
    using Reader = std::function<std::optional<QList<Song>>()>;

    // What reading the file gave: the collection derived from its songs, none when the file is missing or
    // undecodable; and how many songs the file held (the derivation keeps each path once).
    struct Loaded {
        std::optional<DerivedCollection> collection;
        qsizetype rawSize = 0;
        // What the collection adds to an empty one, worked out on the worker too: the views are told of
        // every song, album and artist, and at a large library naming them all takes a while.
        LibraryChange change;
    };

    // Without a reader, read() of the file itself.
    explicit LibraryCacheFile(Reader reader = {}, QObject* parent = nullptr);
    // Waits for a read under way; what it gives is then dropped.
    ~LibraryCacheFile() override;

    // Reads and decodes the file and derives its collection with `edits`, all on a worker (the cache of a
    // large library is tens of megabytes: seconds on the GUI thread before the window could show). `loaded`
    // gets the result on the thread that called this. Once per file object.
    void load(LibraryEdits edits, std::function<void(Loaded)> loaded);

    // Whether the file holds the owner's raw list of `generation`; the owner moves its generation on with
    // each raw list it takes, so a list taken without a write is not held. The file holds a list once it
    // was written for it, or once the owner adopted what was read whole as that list.
    bool holdsScanned(quint64 generation) const { return m_holds == generation; }
    // The owner took what was read as its raw list of `generation`; `whole` when it kept every song.
    void adopted(quint64 generation, bool whole);
    // After a scan that found `songs`, the owner's raw list of `generation`: written (from `json`, their
    // text when the scan made it) unless the collection stayed as it was (`unchanged`) and the file is
    // there holding it; then only the former file goes.
    void saveScanned(const QList<Song>& songs, QByteArray json, bool unchanged, quint64 generation);
    // A scan's worker wrote the owner's raw list of `generation` (through `writer`): whether the file now
    // holds it.
    void wrote(quint64 generation, bool written) {
        m_holds = written ? std::optional(generation) : std::nullopt;
    }

    static QString path();
    static QString formerPath();
    // nullopt when the file is missing or undecodable (then it is set aside).
    static std::optional<QList<Song>> read();
    // Writes the text atomically and removes the former "library.json" in any case.
    static bool write(const QByteArray& json);
    // write() for any thread, with the paths of the data folder as it is now.
    static std::function<bool(const QByteArray&)> writer();

private:
    // On the owner's thread: what the worker read.
    void deliver(Loaded loaded);

    Reader m_reader;
    std::optional<quint64> m_holds; // the owner's generation of the raw list the file holds
    std::function<void(Loaded)> m_loaded;
    std::thread m_thread;
};
