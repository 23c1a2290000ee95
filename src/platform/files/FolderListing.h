#pragma once

#include <QByteArray>
#include <sys/types.h>
#include <utility>
#include <vector>

// Reading a folder as the kernel lists it, for the walks over the music folder (the scanner's and the folder
// watch's), which must agree on what a folder holds: names as bytes (a name that is no valid UTF-8 is the
// caller's to judge), hidden names left out, links told apart from what they lead to.
namespace FolderListing {

struct Entry {
    QByteArray name;
    // What readdir says of it (DT_REG, DT_DIR, DT_LNK, …); DT_UNKNOWN where the file system does not say.
    unsigned char type = 0;

    enum class Kind { folder, file, other, missing };
    // What it is with links followed, `path` being its own path's bytes: the listing's word where that
    // decides it, else a stat of it; missing for a dangling link.
    Kind kind(const QByteArray& path) const;
    // Whether it may be a folder (a folder, a link, or not known without a stat).
    bool mayBeFolder() const;
    bool isRegularFile() const;

    friend bool operator<(const Entry& a, const Entry& b) { return a.name < b.name; }
};

// The entries of the folder at `path` (its bytes), without "." and ".." and without hidden names (those that
// begin with a dot), in byte order of their names. Empty when the folder cannot be read.
std::vector<Entry> list(const QByteArray& path);

// The folders that hold a folder (the root of a walk), links on its way resolved: its real parent, that
// one's parent and so on up to "/", each known by device and inode. A link inside the walked tree that
// leads to one of them (to "/", to the home folder) is a loop by another road: following it would walk the
// root again and, around it, everything else on the machine. Links to other folders outside the tree (a
// second disk linked in) are none of these.
class Ancestors {
public:
    Ancestors() = default;
    explicit Ancestors(const QByteArray& root);
    bool contains(dev_t device, ino_t inode) const;

private:
    std::vector<std::pair<dev_t, ino_t>> m_folders;
};

// Whether the folder at `path` lies on one of the kernel's own file systems: processes (proc), devices
// (devtmpfs, devpts), the kernel's objects and settings (sysfs, cgroup, debugfs, tracefs, configfs, bpf, …)
// and the like. They hold no music, and walking them finds other programs' open files, endless files and
// tens of thousands of folders.
bool onKernelFileSystem(const QByteArray& path);

// Whether a walk that found the folder at `path` (on `device`, links followed) in a folder on `fromDevice`
// would leave for the kernel's files through a link or a mount. The file system is asked only where the
// device changes, so a walk pays one statfs per mount it meets, none per folder or file.
inline bool entersKernelFiles(const QByteArray& path, dev_t device, dev_t fromDevice) {
    return device != fromDevice && onKernelFileSystem(path);
}

} // namespace FolderListing
