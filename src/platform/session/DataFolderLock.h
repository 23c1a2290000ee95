#pragma once

#include <QString>

// One VELTO per data folder. The lock is the kernel's (flock) on a file beside the folder ("VELTO.lock"
// beside "VELTO": the folder itself may not exist yet, and is then made by moving the former program's folder
// into its place whole), and belongs to the process that took it: it ends with that process however it ends
// (a quit, a crash, SIGKILL), so the file a VELTO that died leaves behind holds nothing, and the next start
// takes it. It does not need the session bus, which a remote or minimal session may lack.
class DataFolderLock {
public:
    explicit DataFolderLock(QString folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    enum class Take {
        held,       // this one holds it now
        busy,       // another process (or another lock in this one) holds it
        unavailable // the lock file cannot be made (a read-only or full data folder): nobody can hold it
    };
    // Takes the lock unless something else holds it; never waits.
    Take take();
    bool held() const { return m_fd >= 0; }
    const QString& folder() const { return m_folder; }

    // Where the VELTO that holds the lock takes files handed to it without the bus: a socket named after the
    // data folder in the user's runtime folder, or beside the lock where the session has no runtime folder
    // of the user's own. Empty when neither path fits a socket in a folder only this user can write.
    QString handOverSocket() const;

private:
    QString m_folder;
    int m_fd = -1;
};
