#include "LibraryWatch.h"

#include "core/FileNames.h"

#include <sys/stat.h>

namespace {

// Absent when the path is not a folder; otherwise which folder it is, so that a disk mounted over an
// empty mount point counts as a change although the path stayed a folder.
std::optional<std::pair<quint64, quint64>> folderIdentity(const QString& path) {
    struct stat st;
    if (::stat(FileNames::bytes(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return std::pair<quint64, quint64>(st.st_dev, st.st_ino);
}

} // namespace

LibraryWatch::LibraryWatch(Owner owner, WatcherMaker makeWatcher, QObject* parent)
    : QObject(parent), m_owner(std::move(owner)), m_makeWatcher(std::move(makeWatcher)) {
    connect(&m_returnPoll, &QTimer::timeout, this, &LibraryWatch::checkReturn);
}

LibraryWatch::~LibraryWatch() = default;

void LibraryWatch::watch() {
    m_watcher.reset();
    m_returnPoll.stop();
    if (!m_owner.wanted()) {
        m_treeAfterScan = false;
        // A scan that waited for the walk of the watch just dropped runs now.
        runWaitingScan();
        return;
    }
    // The watcher is ours, so its callback cannot outlive us.
    const auto tree = m_treeAfterScan ? FolderWatcher::Tree::later : FolderWatcher::Tree::now;
    const auto onChange = [this] { m_owner.scan(); };
    const FileUrl folder = m_owner.folder();
    m_watcher = m_makeWatcher ? m_makeWatcher(folder, onChange, tree)
                              : FolderWatcher::make(folder, onChange, FolderWatcher::defaultLatencyMs, tree);
    if (!m_watcher) {
        runWaitingScan();
        // Most often the folder is missing (a disk not plugged in yet): look for it now and then.
        watchForReturn();
        return;
    }
    if (m_watcher->partial()) tellPartial();
    connect(m_watcher.get(), &FolderWatcher::limitReached, this, &LibraryWatch::tellPartial);
    connect(m_watcher.get(), &FolderWatcher::treeWalked, this, &LibraryWatch::runWaitingScan);
}

void LibraryWatch::watchForScan() {
    m_treeAfterScan = true;
    watch();
}

void LibraryWatch::watchThenScan() {
    watchForScan();
    m_owner.scan();
}

void LibraryWatch::walkWithoutScan() {
    if (!std::exchange(m_treeAfterScan, false)) return;
    if (m_watcher) m_watcher->watchTree();
}

void LibraryWatch::scanOnceWatched() {
    if (m_watcher && !m_treeAfterScan && !m_watcher->treeWatched())
        m_scanWhenTreeWatched = true;
    else
        m_owner.scan();
}

void LibraryWatch::scanEnded() {
    if (!std::exchange(m_treeAfterScan, false) || !m_watcher) return;
    // That scan ran while the folders were not watched: what changed in one after the scan had looked at
    // it was not heard.
    m_scanWhenTreeWatched = true;
    m_watcher->watchTree();
}

void LibraryWatch::runWaitingScan() {
    if (std::exchange(m_scanWhenTreeWatched, false)) m_owner.scan();
}

void LibraryWatch::tellPartial() {
    if (std::exchange(m_toldLimit, true)) return;
    qWarning("Some folders of the music folder are not watched: the system's limit of inotify watches "
             "(fs.inotify.max_user_watches) is reached. Changes in them are found by the next scan.");
    m_owner.tell(QStringLiteral("some folders are not watched: the system's limit of watches is reached"));
}

void LibraryWatch::watchForReturn() {
    if (!m_owner.wanted()) return;
    m_folderIdentity = folderIdentity(m_owner.folder().path());
    m_returnPoll.start(m_returnPollMs);
}

void LibraryWatch::checkReturn() {
    const auto now = folderIdentity(m_owner.folder().path());
    if (!now || now == m_folderIdentity) return;
    m_returnPoll.stop();
    watchThenScan();
}
