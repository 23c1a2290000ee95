#include "MusicImport.h"

#include "FolderWalk.h"
#include "LibraryScanner.h"
#include "SongFromFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace MusicImport {

namespace {
bool trimmable(QChar c) {
    return c == QLatin1Char('.') || c.isSpace();
}

QString trimEnds(const QString& s) {
    qsizetype start = 0, end = s.size();
    while (start < end && trimmable(s[start]))
        ++start;
    while (end > start && trimmable(s[end - 1]))
        --end;
    return s.mid(start, end - start);
}

// Cuts to at most `limit` UTF-8 bytes without splitting a character.
QString fitBytes(const QString& s, int limit) {
    if (s.toUtf8().size() <= limit) return s;
    QString out;
    int bytes = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const bool pair = s[i].isHighSurrogate() && i + 1 < s.size();
        const QString ch = pair ? s.mid(i, 2) : QString(s[i]);
        const int n = int(ch.toUtf8().size());
        if (bytes + n > limit) break;
        out += ch;
        bytes += n;
        if (pair) ++i;
    }
    return out;
}

// Resolved on the path's bytes, which QFileInfo cannot do for a name that is no UTF-8.
QString canonical(const QString& path) {
    char* resolved = ::realpath(FileNames::bytes(path).constData(), nullptr);
    if (!resolved) return QDir::cleanPath(path);
    const QString c = FileNames::text(resolved);
    ::free(resolved);
    return c;
}

// Whether `folder`, with every link on its way resolved, lies inside the music folder. A link in the music
// folder (an artist folder pointing at another disk, say) must not carry a copy outside it. The folder need
// not exist yet: its nearest existing ancestor decides, since whatever is missing would be made beneath it.
bool resolvesInside(const QString& folder, const QString& musicFolder) {
    const QString root = QDir::cleanPath(musicFolder);
    if (!QFileInfo::exists(root)) return folder.startsWith(root + QLatin1Char('/')); // nothing there to link
    const QString rootPrefix = canonical(root) + QLatin1Char('/');
    QString existing = QDir::cleanPath(folder);
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing) return false;
        existing = parent;
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    return !resolved.isEmpty() && (resolved + QLatin1Char('/')).startsWith(rootPrefix);
}
// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now, reporting the close's own failure (a full disk may surface only here).
    bool reset() {
        const bool ok = m_fd < 0 || ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

// Opens a source for reading when it is a regular file, links followed. The open never waits: O_NONBLOCK
// keeps a FIFO from holding it until a writer comes (and a file under a lease from holding it until the
// lease breaks), and the kind is checked on the open descriptor itself, so nothing swapped in after the
// listing is read either. `notRegular` tells a file that is there but no regular file (refused) from one
// that could not be opened at all (missing or unreadable).
Fd openRegular(const QString& path, bool* notRegular = nullptr) {
    if (notRegular) *notRegular = false;
    Fd fd(::open(FileNames::bytes(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        // A socket or a device without a driver does not open at all, and is no file either.
        if (notRegular) *notRegular = errno == ENXIO || errno == ENODEV;
        return Fd();
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return Fd();
    if (!S_ISREG(st.st_mode)) {
        if (notRegular) *notRegular = true;
        return Fd();
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// Puts `temporary` at `target` unless something is there already, without the gap between a check and a
// rename in which another import could land the same name.
bool placeNew(const QByteArray& temporary, const QByteArray& target) {
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without that rename (some network and FUSE ones): a hard link fails on an existing name
    // just as well; where links are not possible either (FAT on a music stick), a plain rename after a look.
    if (::link(temporary.constData(), target.constData()) == 0) {
        ::unlink(temporary.constData());
        return true;
    }
    if (errno == EEXIST) return false;
    struct stat st;
    if (::lstat(target.constData(), &st) == 0) return false;
    return ::rename(temporary.constData(), target.constData()) == 0;
}

// The folders of `path` that do not exist yet, made from the top down with the user's default mode (the
// umask decides, as for any folder the user makes). Those it made are listed, outermost first, so a failed
// copy can take them away again. False when a folder could not be made.
bool makeFolders(const QString& path, QStringList& made) {
    QStringList missing;
    QString at = QDir::cleanPath(path);
    struct stat st;
    while (::stat(FileNames::bytes(at).constData(), &st) != 0) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at) break;
        at = parent;
    }
    for (const QString& folder : missing) {
        if (::mkdir(FileNames::bytes(folder).constData(), 0777) != 0) {
            if (errno == EEXIST) continue; // made meanwhile by another import
            return false;
        }
        made.append(folder);
    }
    return true;
}

// Takes away the folders an import made for a song that did not come, innermost first; a folder that holds
// anything by now (another song of the same album) stays, since rmdir only removes an empty one.
void removeMadeFolders(const QStringList& made) {
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        ::rmdir(FileNames::bytes(*it).constData());
}
} // namespace

CopyOutcome copyFile(const QString& source, const QString& target, const std::atomic<bool>* stop) {
    Fd in = openRegular(source);
    if (!in.valid()) return CopyOutcome::refused;
    return copyOpened(in.get(), target, stop);
}

CopyOutcome copyOpened(int in, const QString& target, const std::atomic<bool>* stop) {
    const QByteArray targetName = FileNames::bytes(target);
    struct stat st;
    // The copy is the source's size as it stands now, no more: a file whose reads never end (a link to one
    // of the kernel's files under /proc, which report no size) would otherwise fill the disk. An empty
    // source is no song.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) return CopyOutcome::refused;
    if (st.st_size <= 0) return CopyOutcome::refused;
    off_t remaining = st.st_size;
    if (::lstat(targetName.constData(), &st) == 0) return CopyOutcome::exists;
    // The bytes go to a hidden file beside the target (the scanner passes over hidden names) and take the
    // target's name only when whole. It is made with 0666 and the umask, never with the source's mode: a
    // song from a read-only disc or a world-writable download lands like any file the user saves.
    const QByteArray folder = FileNames::bytes(QFileInfo(target).absolutePath());
    QByteArray temporary;
    Fd out;
    for (int attempt = 0; attempt < 16 && !out.valid(); ++attempt) {
        temporary =
            folder + "/.velto-import-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        out = Fd(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
        if (!out.valid() && errno != EEXIST) return CopyOutcome::failed;
    }
    if (!out.valid()) return CopyOutcome::failed;
    const auto giveUp = [&](CopyOutcome outcome) {
        out.reset();
        ::unlink(temporary.constData());
        return outcome;
    };
    // In slices, so that a quit waits for one slice at most.
    constexpr ssize_t slice = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[slice]);
    while (remaining > 0) {
        if (stop && stop->load(std::memory_order_relaxed)) return giveUp(CopyOutcome::stopped);
        const ssize_t n = ::read(in, buffer.get(), size_t(std::min<off_t>(slice, remaining)));
        if (n < 0 && errno == EINTR) continue;
        // A source that ends before its size (cut short while we read) gives no copy.
        if (n <= 0) return giveUp(CopyOutcome::failed);
        if (!writeAll(out.get(), buffer.get(), n)) return giveUp(CopyOutcome::failed);
        remaining -= n;
    }
    if (!out.reset()) return giveUp(CopyOutcome::failed);
    if (!placeNew(temporary, targetName)) {
        const bool taken = ::lstat(targetName.constData(), &st) == 0;
        ::unlink(temporary.constData());
        return taken ? CopyOutcome::exists : CopyOutcome::failed;
    }
    return CopyOutcome::copied;
}

QString cleanFolderName(const QString& name) {
    QString s = name;
    for (QChar& c : s)
        if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QChar(0)) c = QLatin1Char('-');
    s = trimEnds(fitBytes(trimEnds(s), 255));
    return s.isEmpty() ? QStringLiteral("Unknown") : s;
}

void copyCovers(const QString& from, const QString& to) {
    const QDir source(from);
    if (!source.exists()) return;
    for (const QString& name : source.entryList(QDir::Files | QDir::Hidden)) {
        const QString ext = QFileInfo(name).suffix().toLower();
        if (ext != QLatin1String("jpg") && ext != QLatin1String("jpeg") && ext != QLatin1String("png"))
            continue;
        copyFile(source.filePath(name), to + QLatin1Char('/') + name);
    }
}

QString endText(const Result& r) {
    // One song is "1 song"; the other counts read the same for one and many, except "not a song".
    QString text =
        r.added == 1 ? QStringLiteral("added 1 song") : QStringLiteral("added %1 songs").arg(r.added);
    if (r.alreadyHere > 0) text += QStringLiteral(", %1 already here").arg(r.alreadyHere);
    if (r.refused > 0)
        text += r.refused == 1 ? QStringLiteral(", 1 not a song")
                               : QStringLiteral(", %1 not songs").arg(r.refused);
    if (r.failed > 0) text += QStringLiteral(", %1 could not be copied").arg(r.failed);
    return text;
}

Result run(const QList<FileUrl>& items, const QString& musicFolder, const QSet<QString>& known,
           const Identity& identity, const Status& status, const std::atomic<bool>* stop, Source source) {
    const QString insidePrefix = canonical(musicFolder) + QLatin1Char('/');
    QList<FileUrl> files;
    Result result;
    for (const FileUrl& item : items) {
        if (item.isEmpty()) continue;
        for (const FileUrl& f : LibraryScanner::files(item)) {
            if (!canonical(f.path()).startsWith(insidePrefix))
                files.append(f);
            else if (source == Source::handed)
                ++result.alreadyHere;
        }
    }

    const qsizetype n = files.size();
    if (n == 0) {
        result.endText =
            result.alreadyHere > 0 ? endText(result) : QStringLiteral("no songs in what you dropped");
        return result;
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (stop && stop->load(std::memory_order_relaxed)) break;
        if (status) status(QStringLiteral("copying %1 of %2 songs").arg(i + 1).arg(n));
        const FileUrl& file = files[i];
        // What the file is decides first, before its name can match a known song: a file that is gone could
        // not be copied, and what is not a regular file, or is empty, is no song.
        struct stat st;
        if (::stat(FileNames::bytes(file.path()).constData(), &st) != 0) {
            ++result.failed;
            continue;
        }
        if (!S_ISREG(st.st_mode) || st.st_size <= 0) {
            ++result.refused;
            continue;
        }
        const Song song = LibraryScanner::song(file, nullptr, stop);
        if (known.contains(identity(song))) {
            ++result.alreadyHere;
            continue;
        }
        // Opened before any folder is made for it: what is not a regular file (a FIFO or device swapped
        // in since the listing) is refused and leaves nothing behind.
        bool notRegular = false;
        const Fd source = openRegular(file.path(), &notRegular);
        if (!source.valid()) {
            ++(notRegular ? result.refused : result.failed);
            continue;
        }
        const QString albumFolder = musicFolder + QLatin1Char('/') + cleanFolderName(song.albumArtist) +
                                    QLatin1Char('/') + cleanFolderName(song.album);
        const QString target = albumFolder + QLatin1Char('/') + QFileInfo(file.path()).fileName();
        // The album folder is checked before it is made and again after (a link could appear meanwhile);
        // a link at the target itself is never written through.
        QStringList made;
        const bool folderReady = resolvesInside(albumFolder, musicFolder) && makeFolders(albumFolder, made) &&
                                 resolvesInside(albumFolder, musicFolder);
        const CopyOutcome outcome =
            folderReady ? copyOpened(source.get(), target, stop) : CopyOutcome::failed;
        if (outcome != CopyOutcome::copied) removeMadeFolders(made);
        switch (outcome) {
        case CopyOutcome::copied:
            copyCovers(QFileInfo(file.path()).absolutePath(), albumFolder);
            ++result.added;
            break;
        case CopyOutcome::exists:
            ++result.alreadyHere;
            break;
        case CopyOutcome::refused:
            ++result.refused;
            break;
        case CopyOutcome::failed:
            ++result.failed;
            break;
        case CopyOutcome::stopped:
            break; // the run ends; its text is never shown
        }
    }
    result.endText = endText(result);
    return result;
}

} // namespace MusicImport
