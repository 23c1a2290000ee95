#include "LibraryCacheFile.h"

#include "LibraryCache.h"
#include "core/DataFolder.h"
#include "core/HandOff.h"
#include "core/JsonFile.h"

#include <QFile>
#include <QFileInfo>

#include <malloc.h>
#include <sys/mman.h>

LibraryCacheFile::LibraryCacheFile(Reader reader, QObject* parent)
    : QObject(parent), m_reader(reader ? std::move(reader) : Reader(&LibraryCacheFile::read)) {}

LibraryCacheFile::~LibraryCacheFile() {
    if (m_thread.joinable()) m_thread.join();
}

void LibraryCacheFile::load(LibraryEdits edits, std::function<void(Loaded)> loaded) {
    m_loaded = std::move(loaded);
    // What was read comes back as a call queued to us: the destructor joins the worker first, and a call
    // still queued then goes with us, unrun.
    m_thread = std::thread([this, edits = std::move(edits), read = m_reader] {
        auto loaded = std::make_unique<Loaded>();
        if (std::optional<QList<Song>> cached = read()) {
            loaded->rawSize = cached->size();
            loaded->collection = DerivedCollection::build(*cached, edits);
            const DerivedCollection& c = *loaded->collection;
            loaded->change = LibraryChange::between({}, c.songs, {}, c.albums, {}, c.artists);
        }
        // The parser's buffers are freed by now; hand them back instead of carrying them for the whole run.
        malloc_trim(0);
        QMetaObject::invokeMethod(
            this, handOff([this, loaded = std::move(loaded)] { deliver(std::move(*loaded)); }),
            Qt::QueuedConnection);
    });
}

void LibraryCacheFile::deliver(Loaded loaded) {
    if (m_thread.joinable()) m_thread.join();
    if (m_loaded) m_loaded(std::move(loaded));
}

void LibraryCacheFile::adopted(quint64 generation, bool whole) {
    m_holds = whole ? std::optional(generation) : std::nullopt;
}

void LibraryCacheFile::saveScanned(const QList<Song>& songs, QByteArray json, bool unchanged,
                                   quint64 generation) {
    if (unchanged && holdsScanned(generation) && QFileInfo::exists(path())) {
        QFile::remove(formerPath());
        return;
    }
    if (json.isNull()) json = LibraryCache::encode(songs);
    m_holds = write(json) ? std::optional(generation) : std::nullopt;
}

QString LibraryCacheFile::path() {
    DataFolder::ensure(DataFolder::path());
    return DataFolder::file(QStringLiteral("library-2.json"));
}

QString LibraryCacheFile::formerPath() {
    return DataFolder::file(QStringLiteral("library.json"));
}

namespace {

// The file's songs read from its pages in the page cache, mapped rather than copied: a read() of the tens of
// megabytes of a large library's cache writes them all into freshly faulted memory first, which on a busy
// machine was a second of the start before decoding could begin. The file is only ever replaced whole
// (written beside it and renamed over it), so the pages mapped stay what was read. False when it cannot be
// mapped (missing, empty); otherwise `decoded` holds the decode's answer.
bool decodeMapped(const QString& file, std::optional<QList<Song>>& decoded) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const qint64 size = f.size();
    if (size <= 0) return false;
    // Populated at once: one call fills the page table instead of a fault per page as the parse goes.
    void* at = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, f.handle(), 0);
    if (at == MAP_FAILED) return false;
    // Borrowed, not copied: the decode copies what it keeps, and a text it must pad it copies too.
    decoded = LibraryCache::decode(QByteArray::fromRawData(static_cast<const char*>(at), qsizetype(size)));
    ::munmap(at, size_t(size));
    return true;
}

} // namespace

std::optional<QList<Song>> LibraryCacheFile::read() {
    const QString file = path();
    std::optional<QList<Song>> songs;
    // A cache held for a later write (a full disk) reads as what is held.
    if (JsonFile::hasUnsaved() || !decodeMapped(file, songs)) {
        const JsonFile::ReadResult r = JsonFile::read(file);
        if (r.status == JsonFile::ReadStatus::Missing) return std::nullopt;
        if (r.status == JsonFile::ReadStatus::Ok) songs = LibraryCache::decode(r.data);
    }
    if (!songs) JsonFile::setAside(file);
    return songs;
}

bool LibraryCacheFile::write(const QByteArray& json) {
    return writer()(json);
}

std::function<bool(const QByteArray&)> LibraryCacheFile::writer() {
    return [path = path(), former = formerPath()](const QByteArray& json) {
        const bool written = JsonFile::writeBytes(path, json);
        QFile::remove(former);
        return written;
    };
}
