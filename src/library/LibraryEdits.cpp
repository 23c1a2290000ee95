/*
 * Keeps the user's song titles, album titles and covers as three string maps, saved to
 * "edits.json" and read back from it. apply() lays the titles over scanned songs: a song's title
 * is keyed by its path, and its album by its album identity. A cover is a JPEG copy under a fresh
 * name in the "Covers" folder, and the covers map names that copy for each album. toJson() and
 * fromJson() round-trip all three maps, and a record missing any of them is rejected whole.
 */
#include "LibraryEdits.h"

#include "ArtistImageStore.h"

#include "core/DataFolder.h"
#include "core/JsonFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QUuid>

namespace {

QJsonObject mapToJson(const QHash<QString, QString>& map) {
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// False when the key is absent, is not an object, or holds any non-string value; `out` may then be
// partly filled, which fromJson discards along with the rest.
bool mapFromJson(const QJsonObject& parent, const char* key, QHash<QString, QString>& out) {
    const QJsonValue v = parent.value(QLatin1String(key));
    if (!v.isObject()) return false;
    const QJsonObject o = v.toObject();
    out.reserve(o.size());
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        if (!it.value().isString()) return false;
        out.insert(it.key(), it.value().toString());
    }
    return true;
}

} // namespace

// Album identities are taken from the songs as scanned, one per song at the same index, before any
// title is replaced; none are built when no album is renamed.
QList<Song> LibraryEdits::apply(const QList<Song>& songs) const {
    if (songTitles.isEmpty() && albumTitles.isEmpty()) return songs;
    QList<QString> albumIDs;
    if (!albumTitles.isEmpty()) {
        albumIDs.reserve(songs.size());
        for (const Song& s : songs)
            albumIDs.append(s.albumID());
    }
    return apply(songs, albumIDs);
}

// `albumIDs` must run parallel to `songs` whenever albumTitles is non-empty; otherwise it is never
// read and may be empty.
QList<Song> LibraryEdits::apply(const QList<Song>& songs, const QList<QString>& albumIDs) const {
    if (songTitles.isEmpty() && albumTitles.isEmpty()) return songs;
    QList<Song> out = songs; // shared until the first edit that applies
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (auto title = songTitles.constFind(out.at(i).url.path()); title != songTitles.cend()) {
            Song& s = out[i];
            // The scanned title is kept beside the edited one, so a later rename can compare
            // against the tag rather than against the edit.
            s.taggedTitle = s.title;
            s.title = *title;
        }
        if (albumTitles.isEmpty()) continue;
        // The key is the album identity before the name is replaced, so an edited album keeps it.
        if (auto album = albumTitles.constFind(albumIDs.at(i)); album != albumTitles.cend()) {
            Song& s = out[i];
            s.taggedAlbum = s.album;
            s.album = *album;
        }
    }
    return out;
}

// The cover's full path in the Covers folder, or nullopt when the album has no cover of its own.
std::optional<FileUrl> LibraryEdits::cover(const QString& albumID) const {
    auto it = covers.constFind(albumID);
    if (it == covers.cend()) return std::nullopt;
    return FileUrl::fromPath(coverFolder() + QLatin1Char('/') + *it);
}

bool LibraryEdits::save() const {
    DataFolder::ensure(DataFolder::path());
    return JsonFile::write(file(), QJsonDocument(toJson()));
}

LibraryEdits LibraryEdits::load() {
    auto edits =
        JsonFile::load<LibraryEdits>(file(), [](const QJsonDocument& doc) -> std::optional<LibraryEdits> {
            if (!doc.isObject()) return std::nullopt;
            return fromJson(doc.object());
        });
    // A missing file, or one that is not an object with all three maps, starts with no edits.
    return edits.value_or(LibraryEdits{});
}

QString LibraryEdits::file() {
    return DataFolder::file(QStringLiteral("edits.json"));
}
QString LibraryEdits::coverFolder() {
    return DataFolder::file(QStringLiteral("Covers"));
}

QJsonObject LibraryEdits::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("songTitles"), mapToJson(songTitles));
    o.insert(QStringLiteral("albumTitles"), mapToJson(albumTitles));
    o.insert(QStringLiteral("covers"), mapToJson(covers));
    return o;
}

std::optional<LibraryEdits> LibraryEdits::fromJson(const QJsonObject& object) {
    LibraryEdits e;
    // All three maps are required; one bad entry in any of them drops every edit in the record.
    if (!mapFromJson(object, "songTitles", e.songTitles) ||
        !mapFromJson(object, "albumTitles", e.albumTitles) || !mapFromJson(object, "covers", e.covers))
        return std::nullopt;
    return e;
}

// The picture is decoded and re-encoded as JPEG, so the stored copy no longer depends on the
// original file. Nullopt when the file is not local, cannot be decoded or encoded, or cannot be
// written.
std::optional<QString> LibraryEdits::keepCover(const QUrl& picture) {
    if (!picture.isLocalFile()) return std::nullopt;
    const QImage image = ArtistImageStore::load(picture.toLocalFile());
    if (image.isNull()) return std::nullopt;
    const std::optional<QByteArray> data = ArtistImageStore::jpeg(image);
    if (!data) return std::nullopt;
    DataFolder::ensure(coverFolder());
    // A new name every time: a cover being replaced stays readable until the edits no longer name it.
    const QString name =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg");
    // Refused rather than held for later: the album keeps its old cover, and the status line tells why.
    if (!JsonFile::writeBytes(coverFolder() + QLatin1Char('/') + name, *data, JsonFile::Readers::umask,
                              JsonFile::Failed::refused))
        return std::nullopt;
    return name;
}

void LibraryEdits::forgetCover(const QString& name) {
    // Only a plain file name inside "Covers": a hand-edited record must not reach other files.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..")) return;
    QFile::remove(coverFolder() + QLatin1Char('/') + name);
}
