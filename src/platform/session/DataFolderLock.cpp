#include "DataFolderLock.h"

#include "LocalHandOver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A socket's path must fit in sockaddr_un with its final NUL.
bool fitsSocket(const QString& path) {
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un{}.sun_path));
}

QString reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error)).toLower();
}

bool isFolder(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

int openFolder(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
}

// What stands in the way of opening `path` as a folder, as the user would put it.
QString whyNotOpened(const QString& path, int error) {
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("%1 is a link to %2, which cannot be reached")
            .arg(path, info.symLinkTarget().isEmpty() ? QStringLiteral("nothing") : info.symLinkTarget());
    if (error == ENOTDIR && info.exists() && !info.isDir())
        return QStringLiteral("%1 is not a folder").arg(path);
    return QStringLiteral("cannot open %1 (%2)").arg(path, reason(error));
}
} // namespace

DataFolderLock::DataFolderLock(QString folder, QString formerFolder)
    : m_folder(QDir::cleanPath(folder)),
      m_former(formerFolder.isEmpty() ? QString() : QDir::cleanPath(formerFolder)) {}

DataFolderLock::~DataFolderLock() {
    release();
}

void DataFolderLock::release() {
    for (const int fd : m_fds)
        ::close(fd);
    m_fds.clear();
}

QString DataFolderLock::folder() const {
    const QString resolved = QFileInfo(m_folder).canonicalFilePath();
    return resolved.isEmpty() ? m_folder : resolved;
}

DataFolderLock::Take DataFolderLock::take() {
    if (held()) return Take::held;
    m_trouble.clear();
    // A folder may come or go (moved into place by a start of its own) between a look and the open: look
    // again then.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QStringList toLock;
        const bool formerThere = !m_former.isEmpty() && isFolder(m_former);
        if (formerThere) toLock.append(m_former);
        if (isFolder(m_folder)) {
            toLock.append(m_folder);
        } else if (!formerThere) {
            QDir().mkpath(QFileInfo(m_folder).absolutePath());
            if (::mkdir(QFile::encodeName(m_folder).constData(), 0777) != 0 && errno != EEXIST) {
                m_trouble = QStringLiteral("cannot make %1 (%2)").arg(m_folder, reason(errno));
                return Take::unavailable;
            }
            toLock.append(m_folder);
        }

        bool again = false;
        dev_t lockedDevice = 0;
        ino_t lockedInode = 0;
        for (const QString& path : std::as_const(toLock)) {
            const int fd = openFolder(path);
            if (fd < 0) {
                const int error = errno;
                if (error == ENOENT && !QFileInfo(path).isSymLink()) {
                    again = true; // moved or removed meanwhile
                    break;
                }
                release();
                m_trouble = whyNotOpened(path, error);
                return Take::unavailable;
            }
            struct stat st {};
            ::fstat(fd, &st);
            // The former folder may be the data folder by another name: one lock on it is enough, and a
            // second one from this process would find the first.
            if (!m_fds.empty() && st.st_dev == lockedDevice && st.st_ino == lockedInode) {
                ::close(fd);
                continue;
            }
            lockedDevice = st.st_dev;
            lockedInode = st.st_ino;
            int result;
            do
                result = ::flock(fd, LOCK_EX | LOCK_NB);
            while (result != 0 && errno == EINTR);
            if (result != 0) {
                const int error = errno;
                ::close(fd);
                release();
                if (error == EWOULDBLOCK) return Take::busy;
                m_trouble =
                    QStringLiteral("the file system of %1 takes no locks (%2)").arg(path, reason(error));
                return Take::unavailable;
            }
            m_fds.push_back(fd);
        }
        if (again) {
            release();
            continue;
        }
        return Take::held;
    }
    m_trouble = QStringLiteral("%1 keeps changing").arg(m_folder);
    return Take::unavailable;
}

QString DataFolderLock::handOverSocket() const {
    const QString folder = this->folder();
    // The session's own folder for sockets; Qt's look-up would make one in /tmp where there is none. Only
    // a folder of this user's own that nobody else can write: in a shared one (mode 1777) another user
    // could listen first at the name every start of this user looks for.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (LocalHandOverServer::isPrivateFolder(runtime)) {
        const QByteArray id =
            QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex().left(16);
        const QString named =
            runtime + QStringLiteral("/velto-") + QString::fromLatin1(id) + QStringLiteral(".socket");
        if (fitsSocket(named)) return named;
    }
    const QString beside = folder + QStringLiteral(".socket");
    return fitsSocket(beside) && LocalHandOverServer::isPrivateFolder(QFileInfo(beside).absolutePath())
               ? beside
               : QString();
}
