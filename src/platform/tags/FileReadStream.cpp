#include "FileReadStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileReadStream::FileReadStream(QByteArray name, const std::atomic<bool>* stop)
    : m_name(std::move(name)), m_stop(stop) {
    // Non-blocking only so that opening a FIFO returns at once; it is closed again below.
    const int fd = ::open(m_name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    // Asked of the open file, the dates come without a second look-up of the path (a scan wants them too).
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &sx) != 0 ||
        !(sx.stx_mask & STATX_TYPE)) {
        ::close(fd);
        return;
    }
    m_opened = sx;
    if (!S_ISREG(sx.stx_mode) || !(sx.stx_mask & STATX_SIZE)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_length = long(m_opened.stx_size);
}

FileReadStream::~FileReadStream() {
    if (m_fd >= 0) ::close(m_fd);
}

long FileReadStream::readAt(long offset, char* into, long count) {
    // A large read goes in slices, so that a stop waits for one slice of a slow disk at most.
    constexpr long slice = 1024 * 1024;
    long done = 0;
    while (done < count) {
        if (stopped()) break;
        ++m_reads;
        const ssize_t n =
            ::pread(m_fd, into + done, size_t(std::min(slice, count - done)), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += long(n);
    }
    return done;
}

TagLib::ByteVector FileReadStream::readBlock(unsigned long length) {
    if (m_fd < 0 || length == 0 || m_position >= m_length || stopped()) return {};
    const long start = m_position;
    const long count = long(std::min<unsigned long>(length, (unsigned long)(m_length - start)));
    const long end = start + count;

    if (start < m_windowStart || end > m_windowStart + long(m_window.size())) {
        if (count >= windowSize / 2) {
            // Large reads (a whole ID3v2 tag, a picture) go straight into the result.
            TagLib::ByteVector out(static_cast<unsigned int>(count), '\0');
            const long got = readAt(start, out.data(), count);
            out.resize(static_cast<unsigned int>(got));
            m_position = start + got;
            return out;
        }
        // A search this long is through bytes that are no audio: as far as the reader can tell, the file
        // ends here.
        if (m_searched >= searchBudget) return {};
        // Forwards, the window starts at the read; backwards (TagLib looking for the last frame), it ends
        // at the read's end. Either way it stays inside the file, so near the end it also holds what
        // precedes the read.
        const bool backwards = !m_window.isEmpty() && start < m_windowStart;
        long from = backwards ? std::max(0L, end - windowSize) : start;
        from = std::max(0L, std::min(from, m_length - windowSize));
        const long size = std::min(windowSize, m_length - from);
        TagLib::ByteVector window(static_cast<unsigned int>(size), '\0');
        const long got = readAt(from, window.data(), size);
        m_searched += got;
        window.resize(static_cast<unsigned int>(got));
        m_window.swap(window);
        m_windowStart = from;
        if (end > m_windowStart + got) { // the file shrank, or a read error: give what there is
            const long have = std::max(0L, m_windowStart + got - start);
            m_position = start + have;
            return have ? m_window.mid(static_cast<unsigned int>(start - m_windowStart),
                                       static_cast<unsigned int>(have))
                        : TagLib::ByteVector();
        }
    }
    m_position = end;
    return m_window.mid(static_cast<unsigned int>(start - m_windowStart), static_cast<unsigned int>(count));
}

void FileReadStream::seek(long offset, Position from) {
    long base = 0;
    if (from == Current)
        base = m_position;
    else if (from == End)
        base = m_length;
    // Before the start the position stays, as a failed fseek leaves it in TagLib's own stream.
    if (base + offset >= 0) m_position = base + offset;
}
