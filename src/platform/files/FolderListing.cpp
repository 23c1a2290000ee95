#include "FolderListing.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace FolderListing {

Entry::Kind Entry::kind(const QByteArray& path) const {
    switch (type) {
    case DT_DIR:
        return Kind::folder;
    case DT_REG:
        return Kind::file;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat target;
        if (::stat(path.constData(), &target) != 0) return Kind::missing;
        if (S_ISDIR(target.st_mode)) return Kind::folder;
        return S_ISREG(target.st_mode) ? Kind::file : Kind::other;
    }
    default:
        return Kind::other;
    }
}

bool Entry::mayBeFolder() const {
    return type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN;
}

bool Entry::isRegularFile() const {
    return type == DT_REG;
}

std::vector<Entry> list(const QByteArray& path) {
    std::vector<Entry> entries;
    DIR* dir = ::opendir(path.constData());
    if (!dir) return entries;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue; // hidden, and "." and ".."
        entries.push_back(Entry{QByteArray(e->d_name), e->d_type});
    }
    ::closedir(dir);
    // Names are unique in a folder, so the order is the names' alone.
    std::sort(entries.begin(), entries.end());
    return entries;
}

Ancestors::Ancestors(const QByteArray& root) {
    char resolved[PATH_MAX];
    if (!::realpath(root.constData(), resolved)) return;
    QByteArray at(resolved);
    while (at.size() > 1) {
        const qsizetype slash = at.lastIndexOf('/');
        at.truncate(slash > 0 ? slash : 1);
        struct stat st;
        if (::stat(at.constData(), &st) == 0) m_folders.emplace_back(st.st_dev, st.st_ino);
    }
}

bool Ancestors::contains(dev_t device, ino_t inode) const {
    return std::find(m_folders.begin(), m_folders.end(), std::pair(device, inode)) != m_folders.end();
}

} // namespace FolderListing
