#include "DataFolderLock.h"

#include "LocalHandOver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A socket's path must fit in sockaddr_un with its final NUL.
bool fitsSocket(const QString& path) {
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un{}.sun_path));
}
} // namespace

DataFolderLock::DataFolderLock(QString folder) : m_folder(std::move(folder)) {}

DataFolderLock::~DataFolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

DataFolderLock::Take DataFolderLock::take() {
    if (m_fd >= 0) return Take::held;
    const QString folder = QDir::cleanPath(m_folder);
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const QByteArray path = QFile::encodeName(folder + QStringLiteral(".lock"));
    // Close-on-exec: a program started from VELTO must not keep the lock alive after VELTO ends.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return Take::unavailable;
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        // A file system without locks cannot keep two starts apart either.
        return error == EWOULDBLOCK ? Take::busy : Take::unavailable;
    }
    m_fd = fd;
    return Take::held;
}

QString DataFolderLock::handOverSocket() const {
    const QString folder = QDir::cleanPath(m_folder);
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
