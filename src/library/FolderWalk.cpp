#include "FolderWalk.h"

#include "SongFromFile.h"
#include "platform/files/FolderListing.h"

#include <QFile>

#include <algorithm>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// A song's address as the library keeps it for the whole run, in no more room than its bytes take: a walk
// of 100,000 files would carry any spare room to the end.
FileUrl kept(const QByteArray& path) {
    FileUrl url{path};
    url.utf8.squeeze();
    return url;
}

} // namespace

namespace LibraryScanner {

const QStringList& playableInOrder() {
    static const QStringList extensions{QStringLiteral("mp3"), QStringLiteral("m4a"),  QStringLiteral("m4b"),
                                        QStringLiteral("aac"), QStringLiteral("alac"), QStringLiteral("flac"),
                                        QStringLiteral("wav"), QStringLiteral("aif"),  QStringLiteral("aiff"),
                                        QStringLiteral("caf")};
    return extensions;
}

const QSet<QString>& playable() {
    static const QSet<QString> extensions(playableInOrder().cbegin(), playableInOrder().cend());
    return extensions;
}

namespace {

bool playableName(QStringView path) {
    const QStringView ext = extensionOf(path);
    return !ext.isEmpty() && playable().contains(ext.toString().toLower());
}

// The same test on a file name's bytes, for the walk: every playable extension is ASCII, and no other
// character lower-cases to one of their letters.
bool playableBytes(const QByteArray& name) {
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || name.size() - dot - 1 > 4) return false; // none is longer than four letters
    char ext[5] = {};
    for (qsizetype i = dot + 1; i < name.size(); ++i) {
        const char c = name.at(i);
        ext[i - dot - 1] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    static const std::vector<QByteArray> known = [] {
        std::vector<QByteArray> out;
        for (const QString& e : playable())
            out.push_back(e.toLatin1());
        return out;
    }();
    return std::any_of(known.begin(), known.end(), [&](const QByteArray& k) { return k == ext; });
}

} // namespace

void FolderWalk::folder(const QByteArray& encoded) {
    if (m_stop && m_stop->load(std::memory_order_relaxed)) return;
    struct stat st;
    if (::stat(encoded.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    const bool root = m_seen.empty();
    if (root) m_aroundRoot = FolderListing::Ancestors(encoded);
    if (m_aroundRoot.contains(st.st_dev, st.st_ino)) return;
    if (FolderListing::entersKernelFiles(encoded, st.st_dev, root ? 0 : m_device)) return;
    if (!m_seen.insert(FolderId{st.st_dev, st.st_ino}).second) return;
    const dev_t outer = std::exchange(m_device, st.st_dev);

    for (const FolderListing::Entry& entry : FolderListing::list(encoded)) {
        const QByteArray& name = entry.name;
        // Most entries that are neither folders nor songs (covers, playlists, notes) are passed over by
        // their name's bytes, before anything is joined.
        if (!entry.mayBeFolder() && (!entry.isRegularFile() || !playableBytes(name))) continue;
        // Joined as bytes: a name that is no UTF-8 (an old Latin-1 rip's) is a song all the same, and only
        // its bytes lead back to it.
        const QByteArray childEncoded = encoded.endsWith('/') ? encoded + name : encoded + '/' + name;
        if (entry.isRegularFile()) {
            m_run.append(kept(childEncoded));
            continue;
        }
        // A dangling link is passed over.
        const FolderListing::Entry::Kind kind = entry.kind(childEncoded);
        if (kind == FolderListing::Entry::Kind::folder) {
            flush();
            folder(childEncoded);
        } else if (kind == FolderListing::Entry::Kind::file && playableBytes(name)) {
            m_run.append(kept(childEncoded));
        }
    }
    flush();
    m_device = outer;
}

void FolderWalk::flush() {
    if (!m_run.isEmpty()) m_sink(std::exchange(m_run, {}));
}

bool isPlayable(const QString& path) {
    return playableName(path);
}

QList<FileUrl> files(const FileUrl& location) {
    // A location is taken by what it is, not by its name: a FIFO, socket or device named like a song (or a
    // link to one) is no song, and a folder named like one is walked. Whatever is missing is still taken
    // by its name, since nothing can be read from it anyway.
    const QByteArray encoded = location.utf8;
    struct stat st;
    if (::stat(encoded.constData(), &st) != 0) {
        if (isPlayable(location.path())) return {location};
        return {};
    }
    if (S_ISREG(st.st_mode)) return isPlayable(location.path()) ? QList<FileUrl>{location} : QList<FileUrl>{};
    if (!S_ISDIR(st.st_mode)) return {};
    QList<FileUrl> found;
    FolderWalk walk([&](QList<FileUrl>&& run) { found.append(std::move(run)); });
    walk.folder(encoded);
    return found;
}

} // namespace LibraryScanner
