#pragma once

#include "Album.h"
#include "Artist.h"
#include "LibraryEdits.h"
#include "PathIndex.h"
#include "ScannedSongs.h"
#include "Song.h"

#include <QHash>
#include <QList>

// The collection the library store publishes, derived from a raw list of songs as scanned: album artists
// resolved, second copies set aside, the user's edits laid over. Made in one pass, free of any store (and so
// of the GUI thread: the cache's collection is derived on a worker), so that it can be checked and measured
// alone.
struct DerivedCollection {
    QList<Song> scanned; // the raw list, each path once
    ScannedSongs raw;    // the same, as the store keeps it
    QList<Song> songs;
    QList<Song> duplicates;
    QList<Album> albums;
    QList<Artist> artists;
    PathIndex songIndexByPath;                // into songs
    QHash<QString, qsizetype> albumIndexByID; // into albums

    static DerivedCollection build(const QList<Song>& raw, const LibraryEdits& edits);

    // The steps of the derivation.
    static QList<Song> resolveAlbumArtists(QList<Song> songs);
    static QString identity(const Song& song);
    struct Split {
        QList<Song> kept;
        QList<Song> extra;
    };
    static Split removeDuplicates(const QList<Song>& songs);
    // The order of an album's songs: disc, track, then title in plain order.
    static bool songBefore(const Song& a, const Song& b);
};
