// The player's commands as the views call them: songs as values or as paths, artists as values or names,
// looked up in the stores the application hands over.
#include "Player.h"

#include "library/LibraryStore.h"

// The library also goes to the Smart DJ, which looks a waiting mix's artist up in it again. With a
// null store, paths resolve to nothing and smartDJ starts nothing.
void Player::setStores(const LibraryStore* library, const LastFMStore* lastFM) {
    m_library = library;
    m_lastFM = lastFM;
    m_smartDJ.setCollection(library);
}

// A Song value is used as it is, and an invalid one counts as nothing rather than being looked up;
// anything that converts to text is a path in the library.
std::optional<Song> Player::resolved(const QVariant& item) const {
    if (item.metaType() == QMetaType::fromType<Song>()) {
        Song song = item.value<Song>();
        if (!song.isValid()) return std::nullopt;
        return song;
    }
    if (!m_library || !item.canConvert<QString>()) return std::nullopt;
    return m_library->song(item.toString());
}

// Items that resolve to nothing are dropped, so play's `from` counts in the resolved list.
QList<Song> Player::resolved(const QVariantList& items) const {
    QList<Song> songs;
    songs.reserve(items.size());
    for (const QVariant& item : items)
        if (std::optional<Song> song = resolved(item)) songs.append(std::move(*song));
    return songs;
}

void Player::play(const QVariantList& songs, int from) {
    play(resolved(songs), from);
}

void Player::playNext(const QVariantList& songs) {
    playNext(resolved(songs));
}

void Player::enqueue(const QVariantList& songs) {
    enqueue(resolved(songs));
}

// An Artist value is looked up again by name, so the mix uses the library's current albums. An
// unknown artist starts nothing and `started` never runs.
void Player::smartDJ(const QVariant& artist, MixStarted started) {
    if (!m_library || !m_lastFM) return;
    std::optional<Artist> found = artist.metaType() == QMetaType::fromType<Artist>()
                                      ? m_library->artist(artist.value<Artist>().name)
                                      : m_library->artist(artist.toString());
    if (found) smartDJ(*found, *m_library, *m_lastFM, std::move(started));
}

bool Player::isLiked(const QVariant& song) const {
    return isLiked(resolved(song));
}

void Player::toggleLike(const QVariant& song) {
    toggleLike(resolved(song));
}

int Player::plays(const QVariant& song) const {
    return plays(resolved(song));
}

QVariantList Player::upNextSongs(int limit) const {
    QVariantList out;
    const qsizetype first = qsizetype(m_index) + 1;
    qsizetype end = m_queue.size();
    // A negative limit keeps every later song: with the current song at 2 in a queue of 10 and a
    // limit of 3, the indices taken are 3 to 5.
    if (limit >= 0) end = std::min(end, first + limit);
    for (qsizetype i = first; i < end; ++i)
        out.append(QVariant::fromValue(m_queue[i]));
    return out;
}

QVariant Player::currentValue() const {
    const std::optional<Song> song = current();
    return song ? QVariant::fromValue(*song) : QVariant();
}

void Player::noticeCurrent() {
    std::optional<Song> now = current();
    // Emits only when the song really changed, so repeated calls send no duplicate signals.
    if (now == m_announcedCurrent) return;
    m_announcedCurrent = std::move(now);
    emit currentChanged();
}
