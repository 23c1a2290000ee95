#pragma once

#include <QByteArray>
#include <algorithm>
#include <sys/types.h>

namespace LibraryScanner {

// Asks the kernel to start reading the parts of a file TagLib reads first: its start (headers, and most
// tags) and its end (ID3v1 and APE tags). On a library not yet in the page cache the readers otherwise wait
// on the disk one small read at a time; with the next files already on their way, the disk works while the
// readers parse. A library already cached is noticed (the first byte of a run of files reads without
// waiting) and then only looked at now and then, since each look costs an open and a close.
class Readahead {
public:
    // How many of the next files to pass over without a look (the library looks cached); it counts them.
    qsizetype skip(qsizetype available) {
        const qsizetype n = std::min<qsizetype>(m_skip, available);
        m_skip -= int(n);
        return n;
    }

    // Hints the file's first and last parts, unless it is already cached. The path as the file system names
    // it (UTF-8).
    void file(const QByteArray& encodedPath);

private:
    static constexpr off_t head = 128 * 1024;
    static constexpr off_t tail = 64 * 1024;
    static constexpr int cachedRunToSkip = 32;
    static constexpr int filesSkipped = 255;
    int m_cachedRun = 0;
    int m_skip = 0;
};

} // namespace LibraryScanner
