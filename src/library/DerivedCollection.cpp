#include "DerivedCollection.h"

#include "core/Text.h"

#include <QSet>
#include <algorithm>
#include <charconv>
#include <future>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// The song's folder and its album name, the group in which album artists are resolved.
QString folderAlbumKey(const Song& s) {
    const qsizetype slash = s.url.utf8.lastIndexOf('/');
    const QString album = Text::lower(s.album);
    QString key;
    key.reserve(std::max<qsizetype>(slash, 0) + 1 + album.size());
    if (slash > 0) key += QString::fromUtf8(s.url.utf8.left(slash));
    key += keySeparator;
    key += album;
    return key;
}

bool isLossless(const QByteArray& path) {
    static const QSet<QString> lossless{QStringLiteral("flac"), QStringLiteral("alac"), QStringLiteral("wav"),
                                        QStringLiteral("aif"), QStringLiteral("aiff")};
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || path.indexOf('/', dot) >= 0) return false;
    return lossless.contains(Text::lower(QString::fromUtf8(path.mid(dot + 1))));
}

double rate(const Song& s) {
    return s.duration > 0 ? double(s.bytes) / s.duration : 0.0;
}

bool better(const Song& candidate, const Song& best) {
    const bool a = isLossless(candidate.url.utf8);
    const bool b = isLossless(best.url.utf8);
    if (a != b) return a;
    return rate(candidate) > rate(best);
}

// Lower-cased, typographic quotes made straight, white space runs collapsed to one space and trimmed.
QString normalisedSlow(const QString& text) {
    QString s = Text::lower(text);
    for (QChar& c : s) {
        switch (c.unicode()) {
        case 0x2018:
        case 0x2019:
            c = QLatin1Char('\'');
            break;
        case 0x201C:
        case 0x201D:
            c = QLatin1Char('"');
            break;
        default:
            break;
        }
    }
    // QChar::isSpace is true for exactly the Unicode White_Space characters (separators, the ASCII
    // controls tab to carriage return, and U+0085).
    return s.simplified();
}

bool isAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// The same rules, appended to `out`. Identities are made for every song at every derivation, so plain
// ASCII text (nearly all of it) is done in one pass without the intermediate strings.
void appendNormalised(QString& out, const QString& text) {
    if (!isAscii(text)) {
        out += normalisedSlow(text);
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char16_t* w = reinterpret_cast<char16_t*>(out.data()) + start;
    char16_t* const begin = w;
    bool space = false;
    for (QChar ch : text) {
        char16_t c = ch.unicode();
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            space = w != begin;
            continue;
        }
        if (space) {
            *w++ = ' ';
            space = false;
        }
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        *w++ = c;
    }
    out.truncate(start + (w - begin));
}

// The hash of the same rules' text, made without the text: one pass, nothing allocated (FNV-1a over the
// UTF-16 units the text would hold).
class NormalisedHash {
public:
    void add(char16_t c) {
        m_hash ^= c;
        m_hash *= 0x100000001b3ULL;
    }
    void addNormalised(const QString& text) {
        if (!isAscii(text)) {
            for (QChar c : normalisedSlow(text))
                add(c.unicode());
            return;
        }
        bool wrote = false;
        bool space = false;
        for (QChar ch : text) {
            char16_t c = ch.unicode();
            if (c == ' ' || (c >= '\t' && c <= '\r')) {
                space = wrote;
                continue;
            }
            if (space) {
                add(' ');
                space = false;
            }
            if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
            add(c);
            wrote = true;
        }
    }
    quint64 value() const { return m_hash; }

private:
    quint64 m_hash = 0xcbf29ce484222325ULL;
};

// Items grouped by a key, groups in the order their keys first appear, members in item order. Kept flat
// (one list of members, sliced per group) because a library has as many groups as songs.
class Groups {
public:
    template <typename KeyOf> static Groups of(qsizetype count, KeyOf keyOf) {
        Groups g;
        QHash<std::decay_t<decltype(keyOf(0))>, qsizetype> index;
        index.reserve(count);
        QList<qsizetype> groupOfItem(count);
        QList<qsizetype> sizes;
        for (qsizetype i = 0; i < count; ++i) {
            auto it = index.constFind(keyOf(i));
            if (it == index.cend()) {
                it = index.insert(keyOf(i), sizes.size());
                sizes.append(0);
            }
            groupOfItem[i] = *it;
            ++sizes[*it];
        }
        g.m_start.resize(sizes.size() + 1);
        g.m_start[0] = 0;
        for (qsizetype k = 0; k < sizes.size(); ++k)
            g.m_start[k + 1] = g.m_start[k] + sizes[k];
        QList<qsizetype> next(g.m_start.cbegin(), g.m_start.cend() - 1);
        g.m_items.resize(count);
        for (qsizetype i = 0; i < count; ++i)
            g.m_items[next[groupOfItem[i]]++] = i;
        return g;
    }

    qsizetype size() const { return m_start.size() - 1; }
    std::span<const qsizetype> operator[](qsizetype group) const {
        return {m_items.constData() + m_start[group], size_t(m_start[group + 1] - m_start[group])};
    }

private:
    QList<qsizetype> m_start{0};
    QList<qsizetype> m_items;
};

} // namespace

namespace {

// The songs whose album artist the resolution changes, with the new name, by place in the list.
QHash<qsizetype, QString> albumArtistChanges(const QList<Song>& songs) {
    QHash<qsizetype, QString> changes;
    // Most groups are one artist spelled one way; only groups where the spelling varies are counted.
    struct Group {
        qsizetype first;
        bool varies = false;
    };
    QHash<QString, qsizetype> groupOf;
    groupOf.reserve(songs.size());
    QList<Group> groups;
    QList<qsizetype> groupOfSong(songs.size(), -1);
    for (qsizetype i = 0; i < songs.size(); ++i) {
        const Song& s = songs.at(i);
        if (s.albumArtistTag) continue;
        const QString key = folderAlbumKey(s);
        auto it = groupOf.constFind(key);
        if (it == groupOf.cend()) {
            it = groupOf.insert(key, groups.size());
            groups.append(Group{i});
        }
        Group& g = groups[*it];
        groupOfSong[i] = *it;
        if (!g.varies && songs.at(g.first).artist != s.artist) g.varies = true;
    }

    QHash<qsizetype, QList<qsizetype>> members;
    for (qsizetype i = 0; i < songs.size(); ++i)
        if (groupOfSong[i] >= 0 && groups[groupOfSong[i]].varies) members[groupOfSong[i]].append(i);

    for (const QList<qsizetype>& group : std::as_const(members)) {
        // Count each performing artist, lower-cased; the first song of each keeps its spelling.
        QHash<QString, std::pair<qsizetype, qsizetype>> countAndFirst;
        qsizetype largest = 0;
        qsizetype largestFirst = -1;
        for (qsizetype i : group) {
            auto& [count, first] = countAndFirst[Text::lower(songs.at(i).artist)];
            if (count++ == 0) first = i;
            if (count > largest) {
                largest = count;
                largestFirst = first;
            }
        }
        if (countAndFirst.size() == 1) continue;
        const QString name =
            2 * largest > group.size() ? songs.at(largestFirst).artist : QStringLiteral("Various Artists");
        for (qsizetype i : group)
            if (songs.at(i).albumArtist != name) changes.insert(i, name);
    }
    return changes;
}

} // namespace

bool DerivedCollection::songBefore(const Song& a, const Song& b) {
    if (a.disc != b.disc) return a.disc < b.disc;
    if (a.track != b.track) return a.track < b.track;
    return Text::plainLess(a.title, b.title);
}

QList<Song> DerivedCollection::resolveAlbumArtists(QList<Song> songs) {
    const QHash<qsizetype, QString> changes = albumArtistChanges(songs);
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        songs[it.key()].albumArtist = it.value();
    return songs;
}

QString DerivedCollection::identity(const Song& s) {
    QString id;
    id.reserve(s.artist.size() + s.album.size() + s.title.size() + 8);
    appendNormalised(id, s.artist);
    id += keySeparator;
    appendNormalised(id, s.album);
    id += keySeparator;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, s.disc).ptr;
    id += QLatin1String(digits, end - digits);
    id += keySeparator;
    appendNormalised(id, s.title);
    return id;
}

namespace {

// Duplicate removal as places in the list: the songs kept and the second copies (none of either when
// nothing is doubled).
struct SplitPlaces {
    bool doubled = false;
    QList<qsizetype> kept;
    QList<qsizetype> extra;
};

// DerivedCollection::identity's hash.
quint64 identityHash(const Song& s) {
    NormalisedHash h;
    h.addNormalised(s.artist);
    h.add(keySeparator.unicode());
    h.addNormalised(s.album);
    h.add(keySeparator.unicode());
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, s.disc).ptr;
    for (const char* d = digits; d != end; ++d)
        h.add(char16_t(*d));
    h.add(keySeparator.unicode());
    h.addNormalised(s.title);
    return h.value();
}

// The songs grouped by identity. The identities' texts (a hundred bytes and more each, for every song of
// the library) are made only for songs whose hash another song shares, mostly the second copies: making and
// hashing them all was most of the time the copies took to find at a large library. Two identities with one
// hash are possible, only not likely: where any group's texts differ, the groups are made from the texts.
Groups byIdentity(const QList<Song>& songs) {
    std::vector<quint64> hashes;
    hashes.reserve(size_t(songs.size()));
    for (const Song& s : songs)
        hashes.push_back(identityHash(s));
    const Groups groups = Groups::of(songs.size(), [&](qsizetype i) { return hashes[size_t(i)]; });
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const auto group = groups[g];
        if (group.size() < 2) continue;
        const QString first = DerivedCollection::identity(songs.at(group.front()));
        for (qsizetype i : group.subspan(1))
            if (DerivedCollection::identity(songs.at(i)) != first) {
                QList<QString> ids;
                ids.reserve(songs.size());
                for (const Song& s : songs)
                    ids.append(DerivedCollection::identity(s));
                return Groups::of(songs.size(), [&](qsizetype i) -> const QString& { return ids[i]; });
            }
    }
    return groups;
}

SplitPlaces duplicatePlaces(const QList<Song>& songs) {
    const Groups groups = byIdentity(songs);

    SplitPlaces split;
    split.doubled = groups.size() != songs.size();
    if (!split.doubled) return split;
    split.kept.reserve(groups.size());
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const auto group = groups[g];
        qsizetype best = group.front();
        for (qsizetype i : group)
            if (i != best && better(songs.at(i), songs.at(best))) best = i;
        split.kept.append(best);
        for (qsizetype i : group)
            if (songs.at(i).url != songs.at(best).url) split.extra.append(i);
    }
    return split;
}

// Whether an edit names the song, and the edits laid over it; `albumID` is its album identity before them.
bool isEdited(const LibraryEdits& edits, const Song& song, const QString& albumID) {
    return (!edits.songTitles.isEmpty() && edits.songTitles.contains(song.url.path())) ||
           (!edits.albumTitles.isEmpty() && edits.albumTitles.contains(albumID));
}

void applyEdits(const LibraryEdits& edits, Song& s, const QString& albumID) {
    if (!edits.songTitles.isEmpty())
        if (auto title = edits.songTitles.constFind(s.url.path()); title != edits.songTitles.cend()) {
            s.taggedTitle = s.title;
            s.title = *title;
        }
    // The key is the album identity before the name is replaced, so an edited album keeps it.
    if (!edits.albumTitles.isEmpty())
        if (auto album = edits.albumTitles.constFind(albumID); album != edits.albumTitles.cend()) {
            s.taggedAlbum = s.album;
            s.album = *album;
        }
}

} // namespace

DerivedCollection::Split DerivedCollection::removeDuplicates(const QList<Song>& songs) {
    const SplitPlaces places = duplicatePlaces(songs);
    Split split;
    // Nothing doubled: keep the given list itself rather than a copy of it.
    if (!places.doubled) {
        split.kept = songs;
        return split;
    }
    split.kept.reserve(places.kept.size());
    for (qsizetype i : places.kept)
        split.kept.append(songs.at(i));
    for (qsizetype i : places.extra)
        split.extra.append(songs.at(i));
    return split;
}

DerivedCollection DerivedCollection::build(const QList<Song>& raw, const LibraryEdits& edits) {
    DerivedCollection c;

    // A damaged or hand-edited cache may name one file twice; the first one stands.
    QHash<FileUrl, qsizetype> byPath;
    byPath.reserve(raw.size());
    bool twice = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        auto it = byPath.constFind(raw.at(i).url);
        if (it == byPath.cend())
            byPath.insert(raw.at(i).url, i);
        else
            twice = true;
    }
    if (twice) {
        for (qsizetype i = 0; i < raw.size(); ++i)
            if (byPath.value(raw.at(i).url) == i) c.scanned.append(raw.at(i));
    } else {
        c.scanned = raw;
    }

    // The album artists resolved, the second copies set aside and the edits laid over, in one pass that
    // copies each kept song once: a copy of a song touches every one of its texts, and copying the whole
    // list at each of the three steps was most of the time a start spends here. Neither a song's identity
    // nor which copy is better depends on the album artist, so the copies are found on the list as scanned.
    // The two look at the list as scanned and at nothing else, so the copies are found on a second thread
    // while the album artists are resolved on this one.
    auto duplicatesFound = std::async(
        std::launch::async, [&scanned = std::as_const(c.scanned)] { return duplicatePlaces(scanned); });
    const QHash<qsizetype, QString> albumArtists = albumArtistChanges(c.scanned);
    const SplitPlaces split = duplicatesFound.get();
    const qsizetype keptCount = split.doubled ? split.kept.size() : c.scanned.size();
    const auto keptAt = [&](qsizetype k) { return split.doubled ? split.kept.at(k) : k; };
    const auto albumArtistOf = [&](qsizetype i) -> const QString& {
        const auto it = albumArtists.constFind(i);
        return it == albumArtists.cend() ? c.scanned.at(i).albumArtist : *it;
    };
    // An edited album keeps its identity, so the keys taken before the edits serve after them too.
    QList<QString> albumIDs;
    albumIDs.reserve(keptCount);
    bool edited = false;
    for (qsizetype k = 0; k < keptCount; ++k) {
        const qsizetype i = keptAt(k);
        const Song& s = c.scanned.at(i);
        albumIDs.append(albumKey(albumArtistOf(i), s.taggedAlbum.value_or(s.album)));
        edited = edited || isEdited(edits, s, albumIDs.last());
    }
    if (!split.doubled && albumArtists.isEmpty() && !edited) {
        c.songs = c.scanned; // the list itself, shared
    } else {
        c.songs.reserve(keptCount);
        for (qsizetype k = 0; k < keptCount; ++k) {
            const qsizetype i = keptAt(k);
            c.songs.append(c.scanned.at(i));
            Song& s = c.songs.last();
            if (const auto it = albumArtists.constFind(i); it != albumArtists.cend()) s.albumArtist = *it;
            applyEdits(edits, s, albumIDs.at(k));
        }
    }
    c.duplicates.reserve(split.extra.size());
    for (qsizetype i : split.extra) {
        c.duplicates.append(c.scanned.at(i));
        if (const auto it = albumArtists.constFind(i); it != albumArtists.cend())
            c.duplicates.last().albumArtist = *it;
    }

    byPath = {};
    // The path index, and the raw list's record that needs it, take the songs as they now stand and nothing
    // the albums and artists are made of: they are made on a second thread meanwhile.
    auto indexed = std::async(std::launch::async, [&c] {
        c.songIndexByPath = PathIndex(std::as_const(c.songs));
        c.raw = ScannedSongs::of(std::as_const(c.scanned), std::as_const(c.songs),
                                 std::as_const(c.duplicates), c.songIndexByPath);
    });

    // Albums: one per album identity, in the order the identities first appear.
    const Groups byAlbum =
        Groups::of(c.songs.size(), [&](qsizetype i) -> const QString& { return albumIDs[i]; });
    struct Keyed {
        QList<qint32> members; // places in the songs, in song order
        QString id;
        QString artistKey;
        qint64 year = 0;
        QString titleKey;
    };
    QList<Keyed> keyed;
    keyed.reserve(byAlbum.size());
    for (qsizetype g = 0; g < byAlbum.size(); ++g) {
        Keyed k;
        k.members = QList<qint32>(byAlbum[g].begin(), byAlbum[g].end());
        std::stable_sort(k.members.begin(), k.members.end(),
                         [&](qint32 a, qint32 b) { return songBefore(c.songs.at(a), c.songs.at(b)); });
        const Song& first = c.songs.at(k.members.first());
        // A copy of its own: the album's key outlives the list of every song's key, and sharing one of
        // those would pin each page of that list in memory after the rest of it is freed.
        const QString& id = albumIDs.at(byAlbum[g].front());
        k.id = QString(id.constData(), id.size());
        k.artistKey = Text::lower(first.albumArtist);
        for (qint32 i : std::as_const(k.members))
            if (const std::optional<qint64>& year = c.songs.at(i).year) {
                k.year = *year;
                break;
            }
        k.titleKey = Text::lower(first.album);
        keyed.append(std::move(k));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (int c = Text::plainCompare(a.artistKey, b.artistKey)) return c < 0;
        if (a.year != b.year) return a.year < b.year;
        return Text::plainLess(a.titleKey, b.titleKey);
    });
    // Each album holds the songs' list and its stretch of one list of places, album after album, instead
    // of copies of its songs.
    QList<qint32> places;
    places.reserve(c.songs.size());
    for (const Keyed& k : std::as_const(keyed))
        places.append(k.members);
    c.albums.reserve(keyed.size());
    c.albumIndexByID.reserve(keyed.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < keyed.size(); ++i) {
        const Keyed& k = keyed.at(i);
        Album album;
        album.songs = AlbumSongs(c.songs, places, from, k.members.size());
        from += k.members.size();
        album.title = album.songs.first().album;
        album.artist = album.songs.first().albumArtist;
        album.cover = edits.cover(k.id);
        c.albumIndexByID.insert(k.id, i);
        c.albums.append(std::move(album));
    }

    // Artists: the sorted albums grouped by lower-cased artist, then sorted by that key.
    const Groups byArtist =
        Groups::of(keyed.size(), [&](qsizetype i) -> const QString& { return keyed[i].artistKey; });
    struct KeyedArtist {
        Artist artist;
        QString key;
    };
    QList<KeyedArtist> artists;
    artists.reserve(byArtist.size());
    for (qsizetype g = 0; g < byArtist.size(); ++g) {
        Artist artist;
        artist.albums.reserve(byArtist[g].size());
        for (qsizetype i : byArtist[g])
            artist.albums.append(c.albums.at(i));
        artist.name = artist.albums.first().artist;
        artists.append(KeyedArtist{std::move(artist), keyed.at(byArtist[g].front()).artistKey});
    }
    std::stable_sort(artists.begin(), artists.end(), [](const KeyedArtist& a, const KeyedArtist& b) {
        return Text::plainLess(a.key, b.key);
    });
    c.artists.reserve(artists.size());
    for (KeyedArtist& a : artists)
        c.artists.append(std::move(a.artist));
    indexed.get();
    return c;
}
