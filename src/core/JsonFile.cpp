#include "JsonFile.h"
#include "HandOff.h"
#include "SaveTrouble.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QThreadPool>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace JsonFile {

namespace {

// The files whose latest contents could not be written, and why the latest write failed. A generation
// per path tells a retry whether its file was written anew since it failed.
struct Unsaved {
    QByteArray bytes;
    Readers readers = Readers::umask;
    quint64 generation = 0;
};
// The newest contents of a file that are not on disk yet: taken by the writer, by a store that waits for
// its file, or at the program's end by whichever thread ends it.
struct Offer {
    Produce produce;
    Readers readers = Readers::umask;
    Failed failed = Failed::keptForLater;
    Written written;
    quint64 generation = 0;
};
struct Landed {
    quint64 generation = 0;
    bool ok = false;
};
struct Ledger {
    QMutex mutex;
    QHash<QString, quint64> generations;
    QHash<QString, Unsaved> unsaved;
    QList<QString> order; // of the paths in `unsaved`, first failed first
    std::optional<QString> trouble;
    QHash<QString, Offer> offered;
    QList<QString> offerOrder;     // of the paths in `offered`, first offered first
    QSet<QString> queued;          // paths with a job waiting on the writer to land them
    QHash<QString, Landed> landed; // the latest landing of each path
};
Ledger& ledger() {
    static Ledger* l = new Ledger; // never deleted: a writer may still report while the program ends
    return *l;
}
// One file lands at a time, so that a retry never lands after a newer write of its file has begun. Held
// for good by the program's end once everything is written: no write is ever cut by it.
QMutex& landing() {
    static QMutex* m = new QMutex; // never deleted, like the ledger
    return *m;
}

void end(const QString& path, quint64 generation, const std::optional<QString>& failure,
         const QByteArray& bytes, Readers readers, Failed failed) {
    Ledger& l = ledger();
    QMutexLocker lock(&l.mutex);
    const std::optional<QString> before = l.trouble;
    const bool noneHeld = l.unsaved.isEmpty();
    const auto held = l.unsaved.constFind(path);
    const bool newest = held == l.unsaved.cend() || held->generation <= generation;
    if (failure) {
        if (failed == Failed::keptForLater && newest) {
            if (held == l.unsaved.cend()) l.order.append(path);
            l.unsaved.insert(path, Unsaved{bytes, readers, generation});
        }
        l.trouble = failure;
    } else {
        if (held != l.unsaved.cend() && newest) {
            l.unsaved.erase(held);
            l.order.removeOne(path);
        }
        if (l.unsaved.isEmpty()) l.trouble.reset();
    }
    if (l.trouble != before || l.unsaved.isEmpty() != noneHeld) SaveTrouble::changedSoon();
}

QString reasonFor(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
    case EFBIG:
        return QStringLiteral("a file would pass the size limit");
    case EROFS:
        return QStringLiteral("its folder is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("its folder may not be written to");
    default:
        return QString::fromLocal8Bit(std::strerror(error)).toLower();
    }
}

// What the writer puts after a file's name while it writes the file's new contents: a name no one else would
// give a file, so that a start can tell the leftovers of an interrupted write from anything the user keeps
// beside VELTO's files ("playlists.json.backup").
constexpr QLatin1String temporaryMark(".velto-partial-");
constexpr qsizetype temporaryLetters = 6;

// Six letters or digits, always six.
QByteArray temporarySuffix() {
    return QByteArray::number(QRandomGenerator::global()->generate(), 36)
        .rightJustified(temporaryLetters, '0')
        .right(temporaryLetters);
}

// Writes `bytes` to a new file beside `path` through a file descriptor of our own, checking every step, and
// only then renames it over `path`. (QSaveFile buffers the bytes; in Qt 6.4 its commit can report success
// after the flush of that buffer failed and rename a short file over a good one.)
std::optional<QString> land(const QString& path, const QByteArray& bytes, Readers readers) {
    // A settings file kept elsewhere behind a link stays there: the file linked to is replaced.
    const QFileInfo info(path);
    const QString target = info.isSymLink() && !info.symLinkTarget().isEmpty() ? info.symLinkTarget() : path;
    QDir().mkpath(QFileInfo(target).absolutePath());

    QByteArray temporary;
    int fd = -1;
    const mode_t mode = readers == Readers::ownerOnly ? 0600 : 0666;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = QFile::encodeName(target) + QByteArray(temporaryMark.data(), temporaryMark.size()) +
                    temporarySuffix();
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && (errno != EEXIST || attempt == 10)) return reasonFor(errno);
    }
    // Held while the file is written: a start that cleans up after writes cut short leaves a file that
    // another VELTO is still writing (one sharing the settings folder, or a slow write) alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const auto fail = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.constData());
        return reasonFor(error);
    };
    // The umask may have taken more than asked; a private file is still its owner's to read and write.
    if (readers == Readers::ownerOnly && ::fchmod(fd, 0600) != 0) return fail(errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        data += n;
        left -= n;
    }
    // Some file systems tell of a full disk only here, or at the close.
    if (::fdatasync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) return fail(errno);
    return std::nullopt;
}

} // namespace

ReadResult read(const QString& path) {
    {
        Ledger& l = ledger();
        QMutexLocker lock(&l.mutex);
        if (auto held = l.unsaved.constFind(path); held != l.unsaved.cend())
            return {ReadStatus::Ok, held->bytes};
    }
    QFile file(path);
    if (!file.exists()) return {ReadStatus::Missing, {}};
    if (!file.open(QIODevice::ReadOnly)) return {ReadStatus::Unreadable, {}};
    return {ReadStatus::Ok, file.readAll()};
}

quint64 offer(const QString& path, Produce produce, Readers readers, Failed failed, Written written) {
    Ledger& l = ledger();
    QMutexLocker lock(&l.mutex);
    const quint64 generation = ++l.generations[path];
    if (!l.offered.contains(path)) l.offerOrder.append(path);
    l.offered.insert(path, Offer{std::move(produce), readers, failed, std::move(written), generation});
    return generation;
}

namespace {
// Lands what is offered for `path`, with the landing held. False when nothing was.
bool landOne(const QString& path) {
    Offer taken;
    {
        Ledger& l = ledger();
        QMutexLocker lock(&l.mutex);
        const auto it = l.offered.constFind(path);
        if (it == l.offered.cend()) return false;
        taken = *it;
    }
    const QByteArray bytes = taken.produce ? taken.produce() : QByteArray();
    const std::optional<QString> failure = land(path, bytes, taken.readers);
    {
        Ledger& l = ledger();
        QMutexLocker lock(&l.mutex);
        // Offered anew meanwhile: the newer contents wait for a landing of their own.
        if (const auto it = l.offered.constFind(path);
            it != l.offered.cend() && it->generation == taken.generation) {
            l.offered.erase(it);
            l.offerOrder.removeOne(path);
        }
        l.landed.insert(path, Landed{taken.generation, !failure});
    }
    end(path, taken.generation, failure, bytes, taken.readers, taken.failed);
    if (!failure && taken.written) taken.written(bytes.size());
    return true;
}

// Tries the files held after a failed write once more, with the landing held.
void retryHeld() {
    QList<QPair<QString, Unsaved>> held;
    {
        Ledger& l = ledger();
        QMutexLocker lock(&l.mutex);
        for (const QString& path : std::as_const(l.order))
            held.append({path, l.unsaved.value(path)});
    }
    for (const auto& [path, unsaved] : std::as_const(held)) {
        {
            Ledger& l = ledger();
            QMutexLocker ledgerLock(&l.mutex);
            if (l.generations.value(path) != unsaved.generation) continue; // written anew meanwhile
        }
        const std::optional<QString> failure = land(path, unsaved.bytes, unsaved.readers);
        end(path, unsaved.generation, failure, unsaved.bytes, unsaved.readers, Failed::keptForLater);
    }
}
} // namespace

void landSoon(const QString& path) {
    {
        Ledger& l = ledger();
        QMutexLocker lock(&l.mutex);
        if (l.queued.contains(path)) return;
        l.queued.insert(path);
    }
    writer().start(handOff([path] {
        // An offer made from here on needs a job of its own.
        {
            Ledger& l = ledger();
            QMutexLocker lock(&l.mutex);
            l.queued.remove(path);
        }
        QMutexLocker lock(&landing());
        landOne(path);
    }));
}

void landNow(const QString& path) {
    QMutexLocker lock(&landing());
    landOne(path);
}

void landAllAndHold() {
    landing().lock();
    // A thread that goes on changing a file meanwhile (a volume still being dragged) has its newest contents
    // taken by a later round, but cannot hold the end off for good.
    for (int round = 0; round < 3; ++round) {
        QList<QString> paths;
        {
            Ledger& l = ledger();
            QMutexLocker lock(&l.mutex);
            paths = l.offerOrder;
        }
        if (paths.isEmpty()) break;
        for (const QString& path : std::as_const(paths))
            landOne(path);
    }
    retryHeld();
    // The landing stays taken: a write asked for after this waits for the end of the process.
}

bool writeBytes(const QString& path, const QByteArray& bytes, Readers readers, Failed failed) {
    // Offered first, so that the program's end writes it also when it takes the landing before this does.
    const quint64 generation = offer(
        path, [bytes] { return bytes; }, readers, failed);
    QMutexLocker lock(&landing());
    landOne(path);
    Ledger& l = ledger();
    QMutexLocker ledgerLock(&l.mutex);
    // Landed here or on another thread, or a newer offer landed in its place.
    const Landed latest = l.landed.value(path);
    return latest.generation >= generation && latest.ok;
}

bool write(const QString& path, const QJsonDocument& doc, Readers readers) {
    return writeBytes(path, doc.toJson(QJsonDocument::Compact), readers);
}

void retryUnsaved() {
    writer().start([] {
        QMutexLocker lock(&landing());
        retryHeld();
    });
}

std::optional<QString> trouble() {
    Ledger& l = ledger();
    QMutexLocker lock(&l.mutex);
    return l.trouble;
}

bool hasUnsaved() {
    Ledger& l = ledger();
    QMutexLocker lock(&l.mutex);
    return !l.unsaved.isEmpty();
}

namespace {
QString asideName(const QString& path) {
    const QString base =
        path + QStringLiteral(".unreadable-") + QString::number(QDateTime::currentSecsSinceEpoch());
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    return target;
}
} // namespace

namespace {
// "<stem><suffix>.velto-partial-<six letters or digits>", the stem not empty: what `land` names a file of
// `folder` while writing it. The file it was written for need not exist (a first write cut short).
bool isTemporaryName(const QString& name, const QString& suffix) {
    const qsizetype markAt = name.size() - temporaryLetters - temporaryMark.size();
    if (markAt <= suffix.size() || QStringView(name).mid(markAt, temporaryMark.size()) != temporaryMark ||
        !QStringView(name).left(markAt).endsWith(suffix))
        return false;
    for (const QChar c : QStringView(name).right(temporaryLetters))
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            return false;
    return true;
}
} // namespace

int removeInterruptedWrites(const QString& folder, const QString& suffix, const QDateTime& before) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    for (const QString& name : names) {
        if (!isTemporaryName(name, suffix)) continue;
        const QString path = dir.filePath(name);
        const QByteArray encoded = QFile::encodeName(path);
        // Only regular files of ours: a link is left alone whatever it is called.
        const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        const bool candidate = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                               QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 +
                                                              st.st_mtim.tv_nsec / 1000000) < before &&
                               // A writer holds its file while writing it.
                               ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (candidate && ::unlink(encoded.constData()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

QString setAside(const QString& path) {
    if (!QFileInfo::exists(path)) return {};
    const QString target = asideName(path);
    return QFile::rename(path, target) ? target : QString();
}

QString copyAside(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return {};
    const QString target = asideName(path);
    // Through the one checked writer, so that a disk that takes no copy is told of like any other write.
    // Nothing is kept for later: the caller leaves the file alone until a copy can be made.
    return writeBytes(target, file.readAll(), Readers::umask, Failed::refused) ? target : QString();
}

QThreadPool& writer() {
    // Made on first use and never deleted: a store that outlives the others can still hand it a write.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

void waitForWrites() {
    writer().waitForDone();
}

QueuedFile::QueuedFile(QString path) : m_path(std::move(path)) {}

QueuedFile::~QueuedFile() {
    waitForWrites();
}

void QueuedFile::save(std::function<QJsonDocument()> encode) {
    // A failed write leaves the old file and is held for a later one.
    offer(m_path, [encode = std::move(encode)] { return encode().toJson(QJsonDocument::Compact); });
    landSoon(m_path);
}

} // namespace JsonFile
