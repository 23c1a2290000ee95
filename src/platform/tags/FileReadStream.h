#pragma once

#include <QByteArray>
#include <atomic>

#include <taglib/tiostream.h>

#include <sys/stat.h>

// A file as TagLib reads it, opened read-only and never written. TagLib's own file stream goes through
// stdio: every seek is an lseek, every length() two more, and a seek outside the stdio buffer throws the
// buffer away, so reading the tags of one song costs tens of system calls. This one keeps the length from
// the open and reads with pread into a window of its own; near the end of the file (where ID3v1 and APE
// tags and the last MPEG frames are) and when TagLib walks backwards, the window is placed to cover what
// comes next too.
//
// Only regular files are read: a FIFO, device or folder named like a song opens as "not open" (the open
// itself does not wait), so that reading can neither hang nor run forever.
//
// Nor for long: the file ends early, as far as its reader can tell, once `stop` is set (a quit during a
// scan waits for no read), and once the reader has searched through `searchBudget` bytes in small reads.
// A real file's tags and frames are found where they belong, a few small reads each; only bytes that are
// no audio (a gigabyte of garbage named .mp3) have TagLib looking for a frame sync a byte at a time
// through the whole file, which took longer than the scan of a whole library and ended in a length of
// hours. Large reads (a whole tag, a picture) are not searches and do not count, but end at `stop` too.
class FileReadStream : public TagLib::IOStream {
public:
    explicit FileReadStream(QByteArray name, const std::atomic<bool>* stop = nullptr);
    ~FileReadStream() override;
    FileReadStream(const FileReadStream&) = delete;
    FileReadStream& operator=(const FileReadStream&) = delete;

    TagLib::FileName name() const override { return m_name.constData(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long = 0, unsigned long = 0) override {}
    void removeBlock(unsigned long = 0, unsigned long = 0) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return m_fd >= 0; }
    void seek(long offset, Position from = Beginning) override;
    long tell() const override { return m_position; }
    long length() override { return m_length; }
    void truncate(long) override {}

    // What the file system said of the file opened (its type, size and dates), asked of the open file rather
    // than of its path; a mask of 0 when nothing could be opened.
    const struct statx& opened() const { return m_opened; }

    // Reads made so far (for tests and benchmarks: the window exists to keep this small).
    int reads() const { return m_reads; }

    // Bytes read so far through the window, the small reads of a search.
    long searched() const { return m_searched; }

    static constexpr long windowSize = 4 * 1024;
    // TagLib's byte-at-a-time search goes through a few megabytes in a quarter second; a real file's reads
    // through the window (headers of frames, chunks, atoms and blocks) come to some kilobytes.
    static constexpr long searchBudget = 4L * 1024 * 1024;

private:
    // Reads `count` bytes at `offset` into `into`; fewer at the end of the file or on an error.
    long readAt(long offset, char* into, long count);

    bool stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }

    QByteArray m_name;
    const std::atomic<bool>* m_stop;
    int m_fd = -1;
    struct statx m_opened {};
    long m_length = 0;
    long m_position = 0;
    // The blocks handed out are views of the window (TagLib's byte vectors share their data and copy it only
    // when written to): one allocation a block rather than the four of a vector of its own. Each window is
    // read into a vector of its own, so that the blocks of an earlier one stay as they were.
    TagLib::ByteVector m_window;
    long m_windowStart = 0; // the file offset of m_window's first byte
    int m_reads = 0;
    long m_searched = 0;
};
