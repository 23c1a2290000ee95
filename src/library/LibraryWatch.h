#pragma once

#include "FileUrl.h"
#include "FolderWatcher.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The library's watch of its music folder and what follows from it: a change heard asks for a scan; the
// folders below are walked (one inotify watch each) only once a scan has read them, and one more scan then
// finds what changed in a folder between the scan's look at it and the walk's watch on it; while the folder
// is missing, a slow poll looks for its return. It asks its owner for everything else (the folder, the
// switch, a scan) and reaches nothing of the owner's itself. Everything here lives on the GUI thread.
class LibraryWatch : public QObject {
    Q_OBJECT
public:
    // Makes the folder watches: FolderWatcher::make unless a test makes its own (one whose walk of the
    // folders is slow, to show what a watch must not miss).
    using WatcherMaker = std::function<std::unique_ptr<FolderWatcher>(
        const FileUrl& folder, std::function<void()> onChange, FolderWatcher::Tree tree)>;

    // What the watch asks of its owner, always on the GUI thread.
    struct Owner {
        // The music folder now.
        std::function<FileUrl()> folder;
        // The settings switch for following changes in the folder.
        std::function<bool()> wanted;
        // Asks for a scan (the owner's rule: one more after a running one, however often asked).
        std::function<void()> scan;
        // Shows a passing line on the status line.
        std::function<void(const QString&)> tell;
    };

    LibraryWatch(Owner owner, WatcherMaker makeWatcher, QObject* parent = nullptr);
    ~LibraryWatch() override;

    // Makes the watch anew for the folder as it is now, or drops it when the switch is off; a folder that
    // cannot be watched is looked for now and then (watchForReturn). The folders below are walked at once,
    // unless a scan asked for is still to read them (watchForScan).
    void watch();
    // Makes the watch anew whose folders below wait for the scan the owner is about to ask for: they are
    // walked once that scan ends, and one more scan follows the walk. A change in a folder walked beside the
    // scan could fall between the scan's look at it and the walk's watch on it; the walk would also take
    // cores from the scan's reading.
    void watchForScan();
    // watchForScan, then the scan.
    void watchThenScan();
    // No scan followed watchForScan after all: the folders below are walked now, and no scan follows.
    void walkWithoutScan();
    // Scans at once, or once the walk of the watch's folders under way is done: a scan beside that walk
    // would miss a change made in a folder between its look at it and the walk's watch on it. However often
    // asked meanwhile, one scan follows the walk.
    void scanOnceWatched();
    // The owner's scan ended: a watch made for it walks its folders now.
    void scanEnded();
    // While the music folder is missing, or an empty mount point stands where the music was, a slow poll
    // looks for it to come back (a mount gives no inotify event on the folder); then it is watched anew and
    // scanned. Only while the switch is on.
    void watchForReturn();

    bool watching() const { return m_watcher != nullptr; }
    // Watching, or looking for the folder's return.
    bool following() const { return m_watcher || m_returnPoll.isActive(); }
    // How often a missing music folder is looked for (tests shorten it).
    void setReturnPollInterval(int ms) { m_returnPollMs = ms; }

private:
    void checkReturn();
    // The scan that waited for the walk of the folders below, if one did, runs now.
    void runWaitingScan();
    void tellPartial();

    Owner m_owner;
    WatcherMaker m_makeWatcher;
    std::unique_ptr<FolderWatcher> m_watcher;
    // The watch was made for a scan: its folders below are walked once the scan ends.
    bool m_treeAfterScan = false;
    // A scan waits for the walk of the folders below: the one that follows a scan that ran while they were
    // not watched, or one asked for while the walk was under way.
    bool m_scanWhenTreeWatched = false;
    // Said once per run, however often the watch is made again: the limit is the system's, not the folder's.
    bool m_toldLimit = false;
    QTimer m_returnPoll;
    int m_returnPollMs = 3000;
    // What the folder was (absent, or its device and inode) when the poll started.
    std::optional<std::pair<quint64, quint64>> m_folderIdentity;
};
