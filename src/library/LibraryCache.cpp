#include "LibraryCache.h"

#include "core/PercentCoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <future>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <simdjson.h>

namespace LibraryCache {

namespace {

// ---- writing
//
// A song's text is written through a pointer into room made once for the most it can take: a call into
// QByteArray per byte (each with its own capacity check) cost more than all the rest of writing it.

char* putRaw(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// The most putString writes for a text of `units` UTF-16 units: "\u00XX" for a control character.
constexpr qsizetype stringRoom(qsizetype units) {
    return 6 * units + 2;
}

// A JSON string in UTF-8. A lone surrogate (a broken tag) cannot be UTF-8 and becomes U+FFFD, the
// replacement character.
char* putString(char* p, QStringView s) {
    static constexpr char hex[] = "0123456789abcdef";
    *p++ = '"';
    const char16_t* u = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c >= 0x20 && c < 0x80) {
            if (c == '"' || c == '\\') *p++ = '\\';
            *p++ = char(c);
        } else if (c < 0x20) {
            *p++ = '\\';
            switch (c) {
            case '\n':
                *p++ = 'n';
                break;
            case '\t':
                *p++ = 't';
                break;
            case '\r':
                *p++ = 'r';
                break;
            case '\b':
                *p++ = 'b';
                break;
            case '\f':
                *p++ = 'f';
                break;
            default:
                p = putRaw(p, "u00");
                *p++ = hex[c >> 4];
                *p++ = hex[c & 0xF];
            }
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            p = PercentCoding::putUtf8(p, QChar::surrogateToUcs4(c, u[i + 1]));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            p = PercentCoding::putUtf8(p, 0xFFFD);
        } else {
            p = PercentCoding::putUtf8(p, c);
        }
    }
    *p++ = '"';
    return p;
}

constexpr qsizetype numberRoom = 32;

char* putInteger(char* p, qint64 v) {
    return std::to_chars(p, p + numberRoom, v).ptr;
}

// The shortest text that reads back as the same double, so cached dates compare equal after a restart.
char* putNumber(char* p, double v) {
    if (!std::isfinite(v)) v = 0;
    return std::to_chars(p, p + numberRoom, v).ptr;
}

// Only plain absolute paths take the short way; anything unusual goes through QUrl, as before.
bool plainUrl(const FileUrl& url) {
    return url.utf8.startsWith('/') && !url.utf8.startsWith("//");
}

// A plain path's URL: each byte of the path's own name that is not plain in a path as "%XX", so a name
// that is not UTF-8 comes back from the cache byte for byte.
constexpr qsizetype urlRoom(qsizetype bytes) {
    return 9 + 3 * bytes;
}

char* putUrl(char* p, const QByteArray& path) {
    p = putRaw(p, "\"file://");
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && plainInPath(char16_t(byte)))
            *p++ = c;
        else
            p = PercentCoding::putEscaped(p, byte);
    }
    *p++ = '"';
    return p;
}

char* putKey(char* p, std::string_view key) {
    *p++ = '"';
    p = putRaw(p, key);
    *p++ = '"';
    *p++ = ':';
    return p;
}

// ---- reading
//
// The text is walked once with simdjson's on-demand parser: no parse tree of the whole cache is built (for
// 40 MB of text the tree alone took several times that much memory, on top of a padded copy of the text),
// and every value is read, and so checked, exactly once.

using simdjson::ondemand::json_type;
using simdjson::ondemand::number_type;
using simdjson::ondemand::value;

// Songs of one album share most of their texts; each distinct text is made once, which also keeps a large
// collection's memory down. The views point into the parser's string buffer, which outlives the table.
class Texts {
public:
    const QString& get(std::string_view utf8) {
        auto it = m_texts.find(utf8);
        if (it == m_texts.end())
            it = m_texts.emplace(utf8, QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))).first;
        return it->second;
    }
    // The same for a text that may be missing: one holder for every song with this text.
    const OptionalText& optional(std::string_view utf8) {
        auto it = m_optionals.find(utf8);
        if (it == m_optionals.end()) it = m_optionals.emplace(utf8, OptionalText(get(utf8))).first;
        return it->second;
    }

private:
    std::unordered_map<std::string_view, QString> m_texts;
    std::unordered_map<std::string_view, OptionalText> m_optionals;
};

bool readString(value& v, std::string_view& out) {
    return v.get_string().get(out) == simdjson::SUCCESS;
}

bool isNull(value& v) {
    json_type type;
    bool null = false;
    return v.type().get(type) == simdjson::SUCCESS && type == json_type::null &&
           v.is_null().get(null) == simdjson::SUCCESS && null;
}

// A whole number within the 64-bit range, like Song::fromJson: 3 and 3.0 read, 1.5 and 1e19 do not.
bool readInteger(value& v, qint64& out) {
    number_type type;
    if (v.get_number_type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
    case number_type::signed_integer: {
        int64_t i = 0;
        if (v.get_int64().get(i) != simdjson::SUCCESS) return false;
        out = qint64(i);
        return true;
    }
    case number_type::floating_point_number: {
        double d = 0;
        if (v.get_double().get(d) != simdjson::SUCCESS) return false;
        constexpr double limit = 9223372036854775808.0; // 2^63
        if (!std::isfinite(d) || std::trunc(d) != d || d < -limit || d >= limit) return false;
        out = qint64(d);
        return true;
    }
    default: // an unsigned integer is one above the signed range
        return false;
    }
}

bool readInteger(value& v, int& out) {
    qint64 wide = 0;
    if (!readInteger(v, wide)) return false;
    out = Song::tagNumber(wide);
    return true;
}

bool readNumber(value& v, double& out) {
    number_type type;
    if (v.get_number_type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
    case number_type::signed_integer: {
        int64_t i = 0;
        if (v.get_int64().get(i) != simdjson::SUCCESS) return false;
        out = double(i);
        return true;
    }
    case number_type::unsigned_integer: {
        uint64_t u = 0;
        if (v.get_uint64().get(u) != simdjson::SUCCESS) return false;
        out = double(u);
        return true;
    }
    case number_type::floating_point_number:
        return v.get_double().get(out) == simdjson::SUCCESS && std::isfinite(out);
    }
    return false;
}

// A value under a key we do not know is skipped, but read through: the on-demand parser checks only what
// is read, and a cache that is not JSON throughout is refused whole, as QJsonDocument refuses it.
bool readAny(value v, int depth = 0) {
    if (depth > 64) return false;
    json_type type;
    if (v.type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
    case json_type::array: {
        simdjson::ondemand::array a;
        if (v.get_array().get(a) != simdjson::SUCCESS) return false;
        for (auto item : a) {
            value inner;
            if (item.get(inner) != simdjson::SUCCESS || !readAny(inner, depth + 1)) return false;
        }
        return true;
    }
    case json_type::object: {
        simdjson::ondemand::object o;
        if (v.get_object().get(o) != simdjson::SUCCESS) return false;
        for (auto field : o) {
            std::string_view key;
            value inner;
            if (field.unescaped_key().get(key) != simdjson::SUCCESS ||
                field.value().get(inner) != simdjson::SUCCESS || !readAny(inner, depth + 1))
                return false;
        }
        return true;
    }
    case json_type::number: {
        double d = 0;
        return readNumber(v, d);
    }
    case json_type::string: {
        std::string_view s;
        return readString(v, s);
    }
    case json_type::boolean: {
        bool b = false;
        return v.get_bool().get(b) == simdjson::SUCCESS;
    }
    case json_type::null:
        return isNull(v);
    }
    return false;
}

enum Required : unsigned {
    hasUrl = 1 << 0,
    hasTitle = 1 << 1,
    hasArtist = 1 << 2,
    hasAlbum = 1 << 3,
    hasAlbumArtist = 1 << 4,
    hasDisc = 1 << 5,
    hasTrack = 1 << 6,
    hasDuration = 1 << 7,
    hasAdded = 1 << 8,
    hasModified = 1 << 9,
    hasBytes = 1 << 10,
    allRequired = (1 << 11) - 1,
};

// An optional text: absent or null leave it empty, a text sets it, anything else is wrong.
bool readOptionalText(value& v, OptionalText& out, Texts& texts) {
    if (isNull(v)) {
        out.reset();
        return true;
    }
    std::string_view s;
    if (!readString(v, s)) return false;
    out = texts.optional(s);
    return true;
}

bool readSong(value e, Song& s, Texts& texts) {
    simdjson::ondemand::object o;
    if (e.get_object().get(o) != simdjson::SUCCESS) return false;
    unsigned seen = 0;
    for (auto field : o) {
        std::string_view key;
        value v;
        if (field.unescaped_key().get(key) != simdjson::SUCCESS || field.value().get(v) != simdjson::SUCCESS)
            return false;
        std::string_view text;
        bool ok = true;
        if (key == "url") {
            ok = readString(v, text);
            if (ok) {
                auto url = FileUrl::fromUtf8(text);
                ok = url.has_value();
                if (ok) s.url = std::move(*url);
            }
            seen |= hasUrl;
        } else if (key == "title") {
            ok = readString(v, text);
            if (ok) s.title = QString::fromUtf8(text.data(), qsizetype(text.size()));
            seen |= hasTitle;
        } else if (key == "artist") {
            ok = readString(v, text);
            if (ok) s.artist = texts.get(text);
            seen |= hasArtist;
        } else if (key == "album") {
            ok = readString(v, text);
            if (ok) s.album = texts.get(text);
            seen |= hasAlbum;
        } else if (key == "albumArtist") {
            ok = readString(v, text);
            if (ok) s.albumArtist = texts.get(text);
            seen |= hasAlbumArtist;
        } else if (key == "albumArtistTag") {
            ok = readOptionalText(v, s.albumArtistTag, texts);
        } else if (key == "disc") {
            ok = readInteger(v, s.disc);
            seen |= hasDisc;
        } else if (key == "track") {
            ok = readInteger(v, s.track);
            seen |= hasTrack;
        } else if (key == "duration") {
            ok = readNumber(v, s.duration);
            seen |= hasDuration;
        } else if (key == "genre") {
            ok = readOptionalText(v, s.genre, texts);
        } else if (key == "year") {
            if (isNull(v)) {
                s.year.reset();
            } else {
                int year = 0;
                ok = readInteger(v, year);
                s.year = year;
            }
        } else if (key == "added") {
            ok = readNumber(v, s.added.seconds);
            seen |= hasAdded;
        } else if (key == "modified") {
            ok = readNumber(v, s.modified.seconds);
            seen |= hasModified;
        } else if (key == "bytes") {
            ok = readInteger(v, s.bytes);
            seen |= hasBytes;
        } else if (key == "taggedTitle") {
            ok = readOptionalText(v, s.taggedTitle, texts);
        } else if (key == "taggedAlbum") {
            ok = readOptionalText(v, s.taggedAlbum, texts);
        } else {
            ok = readAny(v);
        }
        if (!ok) return false;
    }
    return seen == allRequired;
}

} // namespace

void appendSong(QByteArray& out, const Song& s) {
    const QString unusualUrl = plainUrl(s.url) ? QString() : s.url.toString();
    const auto optionalRoom = [](const OptionalText& t) { return t ? stringRoom(t->size()) : 0; };
    // Keys, commas and braces take under 200 bytes.
    const qsizetype room =
        200 + (unusualUrl.isNull() ? urlRoom(s.url.utf8.size()) : stringRoom(unusualUrl.size())) +
        stringRoom(s.title.size()) + stringRoom(s.artist.size()) + stringRoom(s.album.size()) +
        stringRoom(s.albumArtist.size()) + optionalRoom(s.albumArtistTag) + optionalRoom(s.genre) +
        optionalRoom(s.taggedTitle) + optionalRoom(s.taggedAlbum) + 7 * numberRoom;
    const qsizetype at = out.size();
    // Grown by doubling, so that a long run of songs is not copied over and over.
    if (out.capacity() < at + room) out.reserve(std::max(at + room, 2 * out.capacity()));
    out.resize(at + room);
    char* const begin = out.data();
    char* p = begin + at;
    *p++ = '{';
    p = putKey(p, "url");
    p = unusualUrl.isNull() ? putUrl(p, s.url.utf8) : putString(p, unusualUrl);
    *p++ = ',';
    p = putKey(p, "title");
    p = putString(p, s.title);
    *p++ = ',';
    p = putKey(p, "artist");
    p = putString(p, s.artist);
    *p++ = ',';
    p = putKey(p, "album");
    p = putString(p, s.album);
    *p++ = ',';
    p = putKey(p, "albumArtist");
    p = putString(p, s.albumArtist);
    if (s.albumArtistTag) {
        *p++ = ',';
        p = putKey(p, "albumArtistTag");
        p = putString(p, *s.albumArtistTag);
    }
    *p++ = ',';
    p = putKey(p, "disc");
    p = putInteger(p, s.disc);
    *p++ = ',';
    p = putKey(p, "track");
    p = putInteger(p, s.track);
    *p++ = ',';
    p = putKey(p, "duration");
    p = putNumber(p, s.duration);
    if (s.genre) {
        *p++ = ',';
        p = putKey(p, "genre");
        p = putString(p, *s.genre);
    }
    if (s.year) {
        *p++ = ',';
        p = putKey(p, "year");
        p = putInteger(p, *s.year);
    }
    *p++ = ',';
    p = putKey(p, "added");
    p = putNumber(p, s.added.seconds);
    *p++ = ',';
    p = putKey(p, "modified");
    p = putNumber(p, s.modified.seconds);
    *p++ = ',';
    p = putKey(p, "bytes");
    p = putInteger(p, s.bytes);
    if (s.taggedTitle) {
        *p++ = ',';
        p = putKey(p, "taggedTitle");
        p = putString(p, *s.taggedTitle);
    }
    if (s.taggedAlbum) {
        *p++ = ',';
        p = putKey(p, "taggedAlbum");
        p = putString(p, *s.taggedAlbum);
    }
    *p++ = '}';
    Q_ASSERT(p - begin <= at + room);
    out.resize(p - begin);
}

QByteArray encode(const QList<Song>& songs) {
    QByteArray out;
    // About 300 bytes a song; one early reservation saves the copies of a growing buffer.
    out.reserve(qsizetype(songs.size()) * 320 + 2);
    out.append('[');
    for (qsizetype i = 0; i < songs.size(); ++i) {
        if (i) out.append(',');
        appendSong(out, songs.at(i));
    }
    out.append(']');
    return out;
}

namespace {

// One JSON array of songs, read by one thread. `room` is how far the parser may read past the text.
std::optional<QList<Song>> decodeArray(const char* text, size_t length, size_t room) {
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document doc;
    if (parser.iterate(text, length, room).get(doc) != simdjson::SUCCESS) return std::nullopt;
    simdjson::ondemand::array array;
    if (doc.get_array().get(array) != simdjson::SUCCESS) return std::nullopt;
    QList<Song> songs;
    size_t count = 0;
    if (array.count_elements().get(count) != simdjson::SUCCESS) return std::nullopt;
    songs.reserve(qsizetype(count));
    Texts texts;
    for (auto item : array) {
        value e;
        Song s;
        if (item.get(e) != simdjson::SUCCESS || !readSong(e, s, texts)) return std::nullopt;
        songs.append(std::move(s));
    }
    // Anything after the array makes the text something other than JSON.
    const char* after = nullptr;
    if (doc.current_location().get(after) != simdjson::OUT_OF_BOUNDS) return std::nullopt;
    return songs;
}

std::optional<QList<Song>> decodeWhole(const QByteArray& json) {
    // The parser reads a little past the end of the text. A text read from a file mostly has that room
    // already (byte arrays grow in steps); only otherwise is it copied into a padded buffer.
    const size_t length = size_t(json.size());
    simdjson::padded_string copy;
    const char* text = json.constData();
    size_t room = size_t(json.capacity());
    if (room < length + simdjson::SIMDJSON_PADDING) {
        copy = simdjson::padded_string(text, length);
        text = copy.data();
        room = length + simdjson::SIMDJSON_PADDING;
    }
    return decodeArray(text, length, room);
}

// The text cut between two songs into `pieces` arrays of its own, each read on a thread of its own; none
// when the text cannot be cut so or a piece does not read. A cut is made only where one song's object ends
// and the next begins ("},{" and the quote of the next key): a quote there cannot be inside a text (it
// would be escaped), so the only cuts that are not between songs lie inside a value of an unknown key or
// end a text, and those leave a piece that does not read. The caller then reads the whole text, whose
// answer stands.
std::optional<QList<Song>> decodeInPieces(const QByteArray& json, int pieces) {
    const std::string_view text(json.constData(), size_t(json.size()));
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos || text[first] != '[' || text[last] != ']') return std::nullopt;
    // Where each piece's first song begins; the pieces end at the comma before the next one, the last at
    // the closing bracket.
    std::vector<size_t> starts{first + 1};
    for (int i = 1; i < pieces; ++i) {
        const size_t from = std::max(starts.back(), first + (last - first) * size_t(i) / size_t(pieces));
        const size_t cut = text.find("},{\"", from);
        if (cut == std::string_view::npos || cut >= last) break;
        starts.push_back(cut + 2);
    }
    if (starts.size() < 2) return std::nullopt;
    std::vector<std::future<std::optional<QList<Song>>>> read;
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t end = k + 1 < starts.size() ? starts[k + 1] - 1 : last;
        read.push_back(std::async(std::launch::async, [piece = text.substr(starts[k], end - starts[k])] {
            simdjson::padded_string array(piece.size() + 2);
            array.data()[0] = '[';
            std::memcpy(array.data() + 1, piece.data(), piece.size());
            array.data()[piece.size() + 1] = ']';
            return decodeArray(array.data(), array.size(), array.size() + simdjson::SIMDJSON_PADDING);
        }));
    }
    std::vector<std::optional<QList<Song>>> parts;
    parts.reserve(read.size());
    qsizetype count = 0;
    bool whole = true;
    for (auto& r : read) {
        parts.push_back(r.get());
        whole = whole && parts.back().has_value();
        if (parts.back()) count += parts.back()->size();
    }
    if (!whole) return std::nullopt;
    QList<Song> songs;
    songs.reserve(count);
    for (auto& part : parts)
        for (Song& s : *part)
            songs.append(std::move(s));
    return songs;
}

} // namespace

std::optional<QList<Song>> decode(const QByteArray& json, int pieces) {
    // A large library's cache is read at every start before the collection shows: a few threads read it
    // in pieces. A small one is not worth the threads.
    constexpr qsizetype bytesPerPiece = 4 << 20;
    if (pieces == 0) pieces = int(std::min<qsizetype>(4, json.size() / bytesPerPiece));
    if (pieces > 1)
        if (auto songs = decodeInPieces(json, pieces)) return songs;
    return decodeWhole(json);
}

} // namespace LibraryCache
