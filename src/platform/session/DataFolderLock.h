#pragma once

#include <QString>
#include <vector>

// One VELTO per data folder. The lock is the kernel's (flock) on the data folder itself, on its directory
// and not on a file named after one path of it: a folder reached by two paths (a linked "VELTO" under another
// XDG_DATA_HOME) is one folder and has one lock, and no file beside it can be left in a state (owned by
// root, a folder, a link to nowhere) that stops a start from taking it. A read-only descriptor of the folder
// holds the lock, so a folder the user may only read is still kept to one VELTO.
//
// The folder is made when it is missing, except while the former program's folder is there without it: that
// folder is moved into its place whole, keeping its directory, so it is locked in its stead. While it is
// there at all it is locked as well, first, so that every start meets the same first lock whichever of the
// two it finds.
//
// The lock belongs to the process that took it: it ends with that process however it ends (a quit, a crash,
// SIGKILL), and the next start takes it. It does not need the session bus, which a remote or minimal session
// may lack.
class DataFolderLock {
public:
    explicit DataFolderLock(QString folder, QString formerFolder = {});
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    enum class Take {
        held,       // this one holds it now
        busy,       // another process (or another lock in this one) holds it
        unavailable // the folder cannot be made or opened, or takes no locks: see trouble()
    };
    // Takes the lock unless something else holds it; never waits.
    Take take();
    bool held() const { return !m_fds.empty(); }
    // The data folder by its own path (links resolved) once it exists, else as given: the same for every
    // path that reaches it.
    QString folder() const;
    // Why the lock could not be taken, in words for the user, after take() gave `unavailable`.
    const QString& trouble() const { return m_trouble; }

    // Where the VELTO that holds the lock takes files handed to it without the bus: a socket named after the
    // data folder in the user's runtime folder, or beside the folder where the session has no runtime folder
    // of the user's own. Empty when neither path fits a socket in a folder only this user can write.
    QString handOverSocket() const;

private:
    void release();

    QString m_folder;
    QString m_former;
    std::vector<int> m_fds;
    QString m_trouble;
};
