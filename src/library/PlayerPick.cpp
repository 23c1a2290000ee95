/*
 * Describes one pick for the player by kind, key, display name and an optional "by" text. The
 * factories fill the key from an artist name, album identity, song path or playlist UUID text.
 * id() gives the text picks are deduplicated and hashed by, and songs() resolves the key through
 * the library and playlist stores. JSON, bytes and mime data round-trip through one object shape.
 */
#include "PlayerPick.h"

#include "Artist.h"
#include "LibraryStore.h"
#include "PlaylistStore.h"
#include "core/Text.h"

#include <QJsonDocument>
#include <QMimeData>

PlayerPick PlayerPick::artist(const QString& name) {
    // The artist's name is both key and shown name; an artist has no "by".
    return PlayerPick{Kind::artist, name, name, std::nullopt};
}

PlayerPick PlayerPick::album(const Album& album) {
    return PlayerPick{Kind::album, album.id(), album.title, album.artist};
}

PlayerPick PlayerPick::song(const Song& song) {
    // The key is the path text that library.song looks the song up by.
    return PlayerPick{Kind::song, song.url.path(), song.title, song.artist};
}

PlayerPick PlayerPick::playlist(const Playlist& playlist) {
    return PlayerPick{Kind::playlist, Playlist::uuidText(playlist.id), playlist.name, std::nullopt};
}

QString PlayerPick::rawValue(Kind kind) {
    switch (kind) {
    case Kind::artist:
        return QStringLiteral("artist");
    case Kind::album:
        return QStringLiteral("album");
    case Kind::song:
        return QStringLiteral("song");
    case Kind::playlist:
        return QStringLiteral("playlist");
    }
    // A value outside the four kinds gives the empty text, which kindFromRawValue never matches
    // back.
    return {};
}

std::optional<PlayerPick::Kind> PlayerPick::kindFromRawValue(const QString& text) {
    // Mapped back through rawValue so the four texts live in one place; unknown text gives
    // nullopt, which fromJson turns into a rejected pick.
    for (Kind k : {Kind::artist, Kind::album, Kind::song, Kind::playlist})
        if (rawValue(k) == text) return k;
    return std::nullopt;
}

QString PlayerPick::id() const {
    // File paths are case-sensitive here: "a.mp3" and "A.mp3" are two songs, so a song pick keeps its path
    // as it is. Artist names and album identities compare lower-cased as everywhere else; playlist UUIDs
    // may come in either case.
    if (kind == Kind::song) return rawValue(kind) + QLatin1Char(':') + key;
    // For example an album pick gives "album:" followed by its lower-cased identity.
    return rawValue(kind) + QLatin1Char(':') + Text::lower(key);
}

QList<Song> PlayerPick::songs(const LibraryStore& library, const PlaylistStore& playlists,
                              const LikesAndPlays& player) const {
    switch (kind) {
    case Kind::artist:
        // An artist, album, song or playlist no longer present gives an empty list, so a stale
        // pick adds nothing rather than failing.
        if (auto a = library.artist(key)) return a->songs();
        return {};
    case Kind::album:
        if (auto a = library.album(key)) return a->songs;
        return {};
    case Kind::song:
        if (auto s = library.song(key)) return {*s};
        return {};
    case Kind::playlist: {
        // A key that does not parse as a UUID gives no songs.
        auto uuid = Playlist::uuid(key);
        if (!uuid) return {};
        auto p = playlists.playlist(*uuid);
        if (!p) return {};
        return playlists.songs(*p, library, player);
    }
    }
    return {};
}

QJsonObject PlayerPick::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("kind"), rawValue(kind));
    o.insert(QStringLiteral("key"), key);
    o.insert(QStringLiteral("name"), name);
    // "by" is left out when missing; fromJson reads an absent key, or null, as no value.
    if (by) o.insert(QStringLiteral("by"), *by);
    return o;
}

std::optional<PlayerPick> PlayerPick::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue kind = o.value(QLatin1String("kind"));
    const QJsonValue key = o.value(QLatin1String("key"));
    const QJsonValue name = o.value(QLatin1String("name"));
    const QJsonValue by = o.value(QLatin1String("by"));
    // kind, key and name must all be strings; "by" may be absent, null or a string, and any other
    // type rejects the whole pick.
    if (!kind.isString() || !key.isString() || !name.isString()) return std::nullopt;
    auto k = kindFromRawValue(kind.toString());
    if (!k) return std::nullopt;
    PlayerPick pick{*k, key.toString(), name.toString(), std::nullopt};
    if (by.isString())
        pick.by = by.toString();
    else if (!by.isUndefined() && !by.isNull())
        return std::nullopt;
    return pick;
}

QByteArray PlayerPick::toJsonBytes() const {
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<PlayerPick> PlayerPick::fromJsonBytes(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A parse error or a document that is not an object gives no pick.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return fromJson(doc.object());
}

QMimeData* PlayerPick::toMimeData() const {
    // Allocated here and handed to the caller, who owns it.
    auto* data = new QMimeData;
    data->setData(mimeType, toJsonBytes());
    return data;
}

std::optional<PlayerPick> PlayerPick::fromMimeData(const QMimeData& data) {
    // Checked first so data without this format gives no pick instead of parsing empty bytes.
    if (!data.hasFormat(mimeType)) return std::nullopt;
    return fromJsonBytes(data.data(mimeType));
}

size_t qHash(const PlayerPick& pick, size_t seed) {
    // Hashed on id(), so picks that differ only in key letter case (all kinds but song) land in
    // the same bucket.
    return qHash(pick.id(), seed);
}
