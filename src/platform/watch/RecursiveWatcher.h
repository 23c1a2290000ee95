#pragma once

#include "platform/files/FolderListing.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

class QSocketNotifier;

// Watches a folder tree with inotify, which watches single folders only: one watch per folder, new folders
// are watched as they appear (and what landed in them before the watch is reported), folder moves inside
// the tree keep their watches under the new path. Hidden folders are not watched: nothing in them matters.
// Folders reached through symbolic links are watched like the scanner walks them, each folder once under
// the first path that reached it, which also ends link loops, and never a folder that holds the root (a
// link to "/" would otherwise spend the system's watches on the whole machine).
//
// The root is watched at once; the tree below it (thousands of folders in a large library) is walked on a
// worker thread, at once or when the owner says (watchTree), and again after the kernel's event queue
// overflowed, since folders made meanwhile were never heard of. Events wait in the kernel's queue during a
// walk and are read when it is done. Until the walk has watched a folder, changes in it are not heard.
class RecursiveWatcher : public QObject {
    Q_OBJECT
public:
    struct Change {
        QString path;
        bool isFolder = false;
    };

    explicit RecursiveWatcher(QObject* parent = nullptr);
    ~RecursiveWatcher() override;

    enum class WalkBelow { now, later };
    // False when inotify cannot be used at all or the root cannot be watched. With WalkBelow::later only the
    // root is watched until watchTree().
    bool start(const QString& root, WalkBelow walk = WalkBelow::now);
    // Begins the walk below the root, unless it has begun already.
    void watchTree();
    // True once the walk below the root is done (until a re-walk starts).
    bool treeWatched() const { return m_started && m_treeAsked && !m_walking; }
    // True once some folder could not be watched because the system's watch limit was reached.
    bool partial() const { return m_partial; }
    int watchCount() const { return int(m_paths.size()); }

signals:
    void changed(const QList<RecursiveWatcher::Change>& changes);
    // The kernel's event queue overflowed: anything may have changed.
    void overflowed();
    // Emitted once, the first time a folder could not be watched for lack of watches.
    void limitReached();
    // The walk below the root (the first one, or one after an overflow) is done.
    void walked();

private:
    struct Walk;
    void readEvents();
    void walkInBackground();
    void adopt(std::shared_ptr<Walk> walk);
    // Watches `folder` and every non-hidden folder below; files found are appended to `found` when given.
    void addTree(const QString& folder, QList<Change>* found);
    void noteLimit();
    void removeWatch(int wd);
    void renameTree(const QString& from, const QString& to);
    void dropTree(const QString& folder);

    int m_fd = -1;
    QString m_root;
    // Read by the walk thread, written only before it starts.
    FolderListing::Ancestors m_aroundRoot;
    QSocketNotifier* m_notifier = nullptr;
    QHash<int, QString> m_paths;
    QHash<QString, int> m_watches;
    // Folder moves arrive as a MOVED_FROM and a MOVED_TO with one cookie.
    QHash<quint32, QString> m_movedFrom;
    bool m_partial = false;
    bool m_started = false;
    bool m_treeAsked = false;
    bool m_walking = false;
    bool m_walkAgain = false;
    std::thread m_walker;
    std::atomic<bool> m_stop{false};
};
