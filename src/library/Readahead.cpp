#include "Readahead.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace LibraryScanner {

void Readahead::file(const QByteArray& encodedPath) {
    // Non-blocking, so that a FIFO named like a song cannot hold the open; only regular files are hinted.
    const int fd = ::open(encodedPath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        char first;
        iovec into{&first, 1};
        if (::preadv2(fd, &into, 1, 0, RWF_NOWAIT) == 1) {
            // After a run of cached files, one file in every so many is looked at, as long as each
            // of those is cached too.
            if (++m_cachedRun >= cachedRunToSkip) m_skip = filesSkipped;
        } else {
            m_cachedRun = 0;
            ::posix_fadvise(fd, 0, head, POSIX_FADV_WILLNEED);
            if (st.st_size > head) ::posix_fadvise(fd, st.st_size - tail, tail, POSIX_FADV_WILLNEED);
        }
    }
    ::close(fd);
}

} // namespace LibraryScanner
