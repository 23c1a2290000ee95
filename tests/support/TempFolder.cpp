// Every test program keeps its temporary files in one folder of its own and removes it when it ends; the
// folders of programs that were cut short (ctest ends a test that overruns its time with SIGKILL, a person
// presses Ctrl+C) are removed by the next test program that starts. TMPDIR points into the folder, so
// QTemporaryDir, QDir::tempPath() and the processes a test starts all write there.
//
// A program holds a lock on its folder's lock file for as long as it runs; the kernel drops it when the
// program ends, however it ends, so a folder whose lock can be taken belongs to nobody. A folder is made
// under a name the search for leftovers skips and takes its final name only once its lock is held.
//
// Made before main: the linker keeps this file in every program that links the test support (see
// velto_test_temp_folder in tests/CMakeLists.txt).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

extern "C" {
// Referenced by the linker only, to keep this file's object in every test program.
extern const int velto_test_temp_folder;
const int velto_test_temp_folder = 1;
}

namespace {

// By the bytes of the names: a test may leave a file whose name is no valid UTF-8 (to check that the program
// copes with one), which QDir::removeRecursively cannot name and so leaves, with its folder.
void removeTree(const QString& path) {
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
}

const QString prefix = QStringLiteral("velto-tests.");
const QString lockName = QStringLiteral(".lock");

int lockFile(const QString& path, int how, int flags = O_CREAT) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | flags, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, how) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes the folders of test programs that ended without removing theirs.
void removeLeftovers(const QString& base) {
    const QFileInfoList found =
        QDir(base).entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : found) {
        if (folder.isSymLink() || folder.ownerId() != ::getuid()) continue;
        const QString lock = folder.filePath() + QLatin1Char('/') + lockName;
        // Without a lock file the folder is not one of ours; a lock file is never made anew here.
        const int fd = lockFile(lock, LOCK_EX | LOCK_NB, 0);
        if (fd < 0) continue; // its program still runs
        removeTree(folder.filePath());
        ::close(fd);
    }
}

class TempFolder {
public:
    TempFolder() {
        const QString base = QDir::tempPath();
        removeLeftovers(base);
        QByteArray staging = QFile::encodeName(base + QStringLiteral("/velto-staging.XXXXXX"));
        if (!::mkdtemp(staging.data())) return;
        const QString made = QFile::decodeName(staging);
        m_lock = lockFile(made + QLatin1Char('/') + lockName, LOCK_EX);
        const QString folder = base + QLatin1Char('/') + prefix + made.section(QLatin1Char('.'), -1);
        if (m_lock < 0 || !QDir().rename(made, folder)) {
            removeTree(made);
            if (m_lock >= 0) ::close(m_lock);
            m_lock = -1;
            return;
        }
        m_path = folder;
        m_owner = ::getpid();
        m_hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
        m_savedTmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TempFolder() {
        // A child made by fork() that ends through exit() must leave its parent's folder alone.
        if (m_path.isEmpty() || ::getpid() != m_owner) return;
        if (m_hadTmpdir)
            qputenv("TMPDIR", m_savedTmpdir);
        else
            qunsetenv("TMPDIR");
        removeTree(m_path);
        ::close(m_lock);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

private:
    QString m_path;
    int m_lock = -1;
    pid_t m_owner = 0;
    bool m_hadTmpdir = false;
    QByteArray m_savedTmpdir;
};

const TempFolder folder;

} // namespace
