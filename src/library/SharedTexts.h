#pragma once

#include "Song.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <mutex>

namespace LibraryScanner {

// The texts many songs share (artist, album, album artist, genre), kept once for all the songs a scan reads:
// without this each song holds its own copies, tens of megabytes at 100,000 songs. The readers share one
// table, split in parts by each text's hash, each with its own lock: with one lock the readers of a large
// library queued for it more often than for anything else. Safe to call from several threads at once.
class SharedTexts {
public:
    // Makes the song's texts the ones kept, keeping those it brings first.
    void share(Song& s);

    // The texts of the song one reader shared last. The next file a reader takes is most often of the same
    // folder, with the same artist, album and genre: those are taken from here, without a look into the
    // table (a hash and a lock each).
    struct Recent {
        QString artist;
        QString album;
        QString albumArtist;
        OptionalText albumArtistTag;
        OptionalText genre;
    };
    // `share` for one reader's songs, one after another.
    void share(Song& s, Recent& recent);

private:
    static constexpr int partBits = 6;

    struct Part {
        std::mutex mutex;
        QSet<QString> texts;
        QHash<QString, OptionalText> optionals; // a holder each, shared like the texts
    };

    Part& partOf(const QString& text);
    void share(OptionalText& text);
    void share(QString& text);

    std::array<Part, size_t(1) << partBits> m_parts;
};

} // namespace LibraryScanner
