#include "LibraryCacheFile.h"

#include "LibraryCache.h"
#include "core/DataFolder.h"
#include "core/HandOff.h"
#include "core/JsonFile.h"

#include <QFile>
#include <QFileInfo>

#include <malloc.h>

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

std::optional<QList<Song>> LibraryCacheFile::read() {
    const QString file = path();
    const JsonFile::ReadResult r = JsonFile::read(file);
    if (r.status == JsonFile::ReadStatus::Missing) return std::nullopt;
    if (r.status == JsonFile::ReadStatus::Ok)
        if (auto songs = LibraryCache::decode(r.data)) return songs;
    JsonFile::setAside(file);
    return std::nullopt;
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
