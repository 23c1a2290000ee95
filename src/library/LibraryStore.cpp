#include "LibraryStore.h"

#include "core/Text.h"

#include <QSet>
#include <algorithm>
#include <utility>

void LibraryStore::set(const QList<Song>& raw) {
    ++m_sets;
    publish(DerivedCollection::build(raw, m_edits));
}

// Every field changes before the first signal, so a view that reads albums on songsChanged already sees the
// new ones.
void LibraryStore::publish(DerivedCollection c, std::optional<LibraryChange> change) {
    const bool fromNothing = m_songs.isEmpty() && m_albums.isEmpty() && m_artists.isEmpty();
    m_lastChange = change
                       ? std::move(*change)
                       : LibraryChange::between(m_songs, c.songs, m_albums, c.albums, m_artists, c.artists);
    m_raw = std::move(c.raw);
    ++m_rawGeneration;
    m_songs = std::move(c.songs);
    m_duplicates = std::move(c.duplicates);
    m_albums = std::move(c.albums);
    m_artists = std::move(c.artists);
    m_songIndexByPath = std::move(c.songIndexByPath);
    m_albumIndexByID = std::move(c.albumIndexByID);
    // Artists are looked up by name many times per view (Mixview, related artists): keyed once here.
    m_artistIndexByKey.clear();
    m_artistIndexByKey.reserve(m_artists.size());
    for (qsizetype i = 0; i < m_artists.size(); ++i) {
        const QString key = Text::lower(m_artists[i].name);
        if (!m_artistIndexByKey.contains(key)) m_artistIndexByKey.insert(key, i);
    }
    emit songsChanged();
    emit duplicatesChanged();
    emit albumsChanged();
    emit artistsChanged();
    // Coming from nothing, the change names every song, album and artist (megabytes at a large library)
    // and views start over from the collection itself: once they were told, it is let go.
    if (fromNothing) m_lastChange = {};
}

bool LibraryStore::reapplyEdits(const QStringList& songPaths, const QStringList& albumIDs) {
    if (m_loading) return false;
    // Every album holds the songs' list (Album.songs); one that does not (it cannot happen) leaves the
    // whole derivation to the caller.
    for (const Album& a : std::as_const(m_albums))
        if (a.songs.list().constData() != m_songs.constData()) return false;

    // The songs to lay the edits over again: those named, and every song of the albums named.
    QHash<QString, qsizetype> remake; // path to index in m_songs
    for (const QString& path : songPaths)
        if (const auto at = m_songIndexByPath.find(path, m_songs)) remake.insert(path, *at);
    QSet<QString> albums(albumIDs.cbegin(), albumIDs.cend());
    for (const QString& id : albumIDs)
        if (auto it = m_albumIndexByID.constFind(id); it != m_albumIndexByID.cend())
            for (const Song& s : m_albums.at(*it).songs)
                remake.insert(s.url.path(), m_songIndexByPath.find(s.url, m_songs).value_or(0));

    // Each from its song as scanned, with the album artist the derivation resolved (which no edit changes).
    QHash<QString, Song> remade;
    remade.reserve(remake.size());
    for (auto it = remake.cbegin(); it != remake.cend(); ++it) {
        const Song s = m_raw.resolved(m_songs.at(*it));
        const QString id = s.albumID();
        remade.insert(it.key(), m_edits.apply({s}, {id}).first());
    }

    ++m_sets;
    LibraryChange change;
    // The albums hold the list as it was: the first change below copies it, and every album then holds the
    // copy (at the same places) once the albums are compared with what they were.
    const Song* const listBefore = m_songs.constData();
    for (auto it = remake.cbegin(); it != remake.cend(); ++it) {
        const Song& now = remade[it.key()];
        albums.insert(now.albumID());
        if (m_songs.at(*it) == now) continue;
        m_songs[*it] = now;
        change.changedSongs.append(now.url);
    }

    // Where an album stands in the collection's order: the sort keys of the derivation, and for ties the
    // place of its first song in `songs` (the derivation's stable sort keeps that order).
    struct Place {
        QString artistKey;
        qint64 year;
        QString titleKey;
        qsizetype first;
    };
    const auto placeOf = [this](const Album& a) {
        qsizetype first = m_songs.size();
        for (const Song& s : a.songs)
            first = std::min(first, m_songIndexByPath.find(s.url, m_songs).value_or(first));
        return Place{Text::lower(a.artist), a.year().value_or(0), Text::lower(a.title), first};
    };
    const auto before = [](const Place& a, const Place& b) {
        if (int c = Text::plainCompare(a.artistKey, b.artistKey)) return c < 0;
        if (a.year != b.year) return a.year < b.year;
        if (int c = Text::plainCompare(a.titleKey, b.titleKey)) return c < 0;
        return a.first < b.first;
    };

    QSet<QString> artistKeys;
    for (const QString& id : std::as_const(albums)) {
        const auto found = m_albumIndexByID.constFind(id);
        if (found == m_albumIndexByID.cend()) continue;
        const qsizetype at = *found;
        Album album = m_albums.at(at);
        // Its songs as they are now, in the order they were kept and then in song order.
        QList<qint32> order;
        order.reserve(album.songs.size());
        for (qsizetype j = 0; j < album.songs.size(); ++j)
            order.append(album.songs.placeOf(j));
        std::sort(order.begin(), order.end());
        std::stable_sort(order.begin(), order.end(), [this](qint32 a, qint32 b) {
            return DerivedCollection::songBefore(m_songs.at(a), m_songs.at(b));
        });
        album.songs = AlbumSongs(m_songs, order, 0, order.size());
        album.title = album.songs.first().album;
        album.artist = album.songs.first().albumArtist;
        album.cover = m_edits.cover(id);
        if (album == m_albums.at(at)) continue;
        change.changedAlbums.append(id);
        artistKeys.insert(Text::lower(album.artist));

        // Moved to its place among the others, which keep their order.
        const Place place = placeOf(album);
        m_albums.removeAt(at);
        const auto to = std::partition_point(m_albums.cbegin(), m_albums.cend(), [&](const Album& other) {
            return before(placeOf(other), place);
        });
        const qsizetype p = to - m_albums.cbegin();
        m_albums.insert(p, std::move(album));
        for (qsizetype i = std::min(at, p); i <= std::max(at, p); ++i)
            m_albumIndexByID[m_albums.at(i).id()] = i;
    }

    const bool listChanged = m_songs.constData() != listBefore;
    if (listChanged)
        for (Album& a : m_albums)
            if (a.songs.list().constData() != m_songs.constData()) a.songs = a.songs.in(m_songs);

    // An artist's albums lie side by side in the sorted albums; its place among the artists keeps, since the
    // key an edit cannot change is what artists are sorted by.
    for (const QString& key : std::as_const(artistKeys)) {
        const auto found = m_artistIndexByKey.constFind(key);
        if (found == m_artistIndexByKey.cend()) continue;
        const auto keyOf = [](const Album& a) { return Text::lower(a.artist); };
        const auto firstOf = std::partition_point(m_albums.cbegin(), m_albums.cend(), [&](const Album& a) {
            return Text::plainCompare(keyOf(a), key) < 0;
        });
        const auto endOf = std::partition_point(
            firstOf, m_albums.cend(), [&](const Album& a) { return Text::plainCompare(keyOf(a), key) == 0; });
        Artist artist;
        artist.albums = QList<Album>(firstOf, endOf);
        if (artist.albums.isEmpty()) continue;
        artist.name = artist.albums.first().artist;
        if (artist == m_artists.at(*found)) continue;
        m_artists[*found] = std::move(artist);
        change.changedArtists.append(key);
    }
    if (listChanged)
        for (Artist& artist : m_artists)
            for (Album& a : artist.albums)
                if (a.songs.list().constData() != m_songs.constData()) a.songs = a.songs.in(m_songs);

    m_lastChange = std::move(change);
    emit songsChanged();
    emit duplicatesChanged();
    emit albumsChanged();
    emit artistsChanged();
    return true;
}

std::unique_ptr<LibraryImporter> LibraryStore::makeImporter() {
    auto importer = std::make_unique<LibraryImporter>();
    connect(importer.get(), &LibraryImporter::statusChanged, this, &LibraryStore::importStatusChanged);
    // The copies come into the collection with the scan an import asks for at its end.
    connect(importer.get(), &LibraryImporter::imported, this, &LibraryStore::scan);
    return importer;
}

void LibraryStore::bringIn(const QList<QUrl>& urls) {
    QList<FileUrl> items;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) items.append(FileUrl::fromPath(url.toLocalFile()));
    bringIn(items);
}

void LibraryStore::bringIn(const QList<FileUrl>& items) {
    // Taken here, on the GUI thread: the copying never reads the store.
    QSet<QString> known;
    known.reserve(m_raw.size());
    for (const Song& song : scanned())
        known.insert(identity(song));
    m_importer->bringIn(items, m_folder.path(), std::move(known));
}

std::optional<Artist> LibraryStore::artist(const QString& named) const {
    const auto it = m_artistIndexByKey.constFind(Text::lower(named));
    if (it == m_artistIndexByKey.cend()) return std::nullopt;
    return m_artists.at(*it);
}

std::optional<Album> LibraryStore::album(const QString& id) const {
    auto it = m_albumIndexByID.constFind(id);
    if (it == m_albumIndexByID.cend()) return std::nullopt;
    return m_albums.at(*it);
}

std::optional<Song> LibraryStore::song(const QString& path) const {
    const auto at = m_songIndexByPath.find(path, m_songs);
    if (!at) return std::nullopt;
    return m_songs.at(*at);
}

std::optional<Song> LibraryStore::song(const FileUrl& url) const {
    const auto at = m_songIndexByPath.find(url, m_songs);
    if (!at) return std::nullopt;
    return m_songs.at(*at);
}

namespace {
template <typename T> QVariant wrapped(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}
} // namespace

QVariant LibraryStore::song(const QVariant& path) const {
    if (path.metaType() == QMetaType::fromType<Song>()) return wrapped(song(path.value<Song>().path()));
    return wrapped(song(path.toString()));
}

QVariant LibraryStore::album(const QVariant& id) const {
    if (id.metaType() == QMetaType::fromType<Album>()) return wrapped(album(id.value<Album>().id()));
    return wrapped(album(id.toString()));
}

QVariant LibraryStore::artist(const QVariant& name) const {
    if (name.metaType() == QMetaType::fromType<Artist>()) return wrapped(artist(name.value<Artist>().name));
    return wrapped(artist(name.toString()));
}

QUrl LibraryStore::artworkURL(const QVariant& value) const {
    std::optional<Song> s = value.metaType() == QMetaType::fromType<Song>()
                                ? std::optional(value.value<Song>())
                                : song(value.toString());
    if (!s || !s->isValid()) return {};
    return artworkURL(*s).toUrl();
}

FileUrl LibraryStore::artworkURL(const Song& s) const {
    auto it = m_albumIndexByID.constFind(s.albumID());
    if (it != m_albumIndexByID.cend())
        if (auto url = m_albums.at(*it).artworkURL()) return *url;
    return s.url;
}

qint64 LibraryStore::totalBytes() const {
    qint64 sum = 0;
    for (const Song& s : m_songs)
        sum += s.bytes;
    return sum;
}

std::optional<FileUrl> LibraryStore::latestArt(const QList<Song>& songs) {
    const Song* latest = nullptr;
    for (const Song& s : songs)
        if (!latest || s.added > latest->added) latest = &s;
    return latest ? std::optional<FileUrl>(latest->url) : std::nullopt;
}

QUrl LibraryStore::latestArtUrl() const {
    const std::optional<FileUrl> url = latestArt(m_songs);
    return url ? url->toUrl() : QUrl();
}

QList<Album> LibraryStore::recentlyAdded() const {
    struct Dated {
        Date added;
        qsizetype index;
    };
    QList<Dated> dated;
    dated.reserve(m_albums.size());
    for (qsizetype i = 0; i < m_albums.size(); ++i)
        dated.append({m_albums.at(i).added(), i});
    std::stable_sort(dated.begin(), dated.end(), [this](const Dated& a, const Dated& b) {
        if (a.added != b.added) return a.added > b.added;
        return Text::plainLess(m_albums.at(a.index).title, m_albums.at(b.index).title);
    });
    QList<Album> out;
    out.reserve(dated.size());
    for (const Dated& d : dated)
        out.append(m_albums.at(d.index));
    return out;
}
