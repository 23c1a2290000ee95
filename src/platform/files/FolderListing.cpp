/*
 * Lists a folder's entries by their raw byte names, sorted, and classifies each from the type
 * readdir reports, falling back to stat for links and unknown types. Ancestors records the device
 * and inode of every folder above a resolved root, so a caller can ask whether a folder it meets
 * is one of them. onKernelFileSystem tells paths on the kernel's pseudo file systems by the statfs
 * type, and for tmpfs or ramfs asks the mount table whether the device holds devices.
 */
#include "FolderListing.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace FolderListing {

// `path` must be the entry's full path, since an Entry holds only its name.
Entry::Kind Entry::kind(const QByteArray& path) const {
    switch (type) {
    case DT_DIR:
        return Kind::folder;
    case DT_REG:
        return Kind::file;
    case DT_LNK:
    // Links, and entries on file systems that leave d_type unknown, are resolved by stat, which
    // follows links: a broken link, or any failed stat, reads as missing.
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

// Answers without a system call: a link or an unknown type may still turn out to be a folder, and
// only kind() tells.
bool Entry::mayBeFolder() const {
    return type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN;
}

bool Entry::isRegularFile() const {
    return type == DT_REG;
}

std::vector<Entry> list(const QByteArray& path) {
    std::vector<Entry> entries;
    DIR* dir = ::opendir(path.constData());
    // A folder that cannot be opened lists as empty, the same as an empty folder.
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
    // realpath resolves links and "." or ".." parts, so the chain below is the real one; a root it
    // cannot resolve leaves the list empty.
    if (!::realpath(root.constData(), resolved)) return;
    QByteArray at(resolved);
    // The root itself is not recorded, "/" always is: "/a/b" gives "/a", then the slash at index 0
    // truncates to "/", and the loop stops at size 1.
    while (at.size() > 1) {
        const qsizetype slash = at.lastIndexOf('/');
        at.truncate(slash > 0 ? slash : 1);
        struct stat st;
        // A folder above that stat cannot reach is left out without a word.
        if (::stat(at.constData(), &st) == 0) m_folders.emplace_back(st.st_dev, st.st_ino);
    }
}

bool Ancestors::contains(dev_t device, ino_t inode) const {
    return std::find(m_folders.begin(), m_folders.end(), std::pair(device, inode)) != m_folders.end();
}

namespace {

// Some of these are missing from older kernel headers.
constexpr unsigned long configfsMagic = 0x62656570;
constexpr unsigned long fusectlMagic = 0x65735543;
constexpr unsigned long mqueueMagic = 0x19800202;

// Whether a tmpfs is the kernel's device folder: devtmpfs reports itself as tmpfs to statfs, so the mount
// table tells, by the device's numbers; a container's own tmpfs mounted on /dev counts too.
bool holdsDevices(dev_t device) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) return false;
    // Mount lines name their device as "major:minor" in the third field, so this is the string
    // they are matched against.
    const QByteArray numbers = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    for (const QByteArray& line : table.readAll().split('\n')) {
        // "36 35 0:6 / /dev rw,relatime shared:2 - devtmpfs udev rw,…"
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5 || fields[2] != numbers) continue;
        // The optional tags end at a lone "-"; the field after it is the file system's type.
        const qsizetype dash = fields.indexOf("-");
        if (dash > 0 && dash + 1 < fields.size() && fields[dash + 1] == "devtmpfs") return true;
        // Whatever the type, a mount on /dev counts.
        if (fields[4] == "/dev") return true;
    }
    return false;
}

} // namespace

bool onKernelFileSystem(const QByteArray& path) {
    struct statfs fs;
    // A path statfs cannot reach is not counted as kernel's.
    if (::statfs(path.constData(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case configfsMagic:
    case fusectlMagic:
    case mqueueMagic:
    case HUGETLBFS_MAGIC:
    case AUTOFS_SUPER_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case NSFS_MAGIC:
    case RDTGROUP_SUPER_MAGIC:
        return true;
    case TMPFS_MAGIC:
    case RAMFS_MAGIC: {
        struct stat st;
        // tmpfs and ramfs also hold ordinary files, so only one whose device is mounted as the
        // device folder counts.
        return ::stat(path.constData(), &st) == 0 && holdsDevices(st.st_dev);
    }
    default:
        return false;
    }
}

} // namespace FolderListing
