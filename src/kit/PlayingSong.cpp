/*
 * Keeps a snapshot of the player's current song for QML. Setting the player or the library rewires
 * the signal connections and recomputes at once. `update` copies the song's fields into members
 * and emits `changed` only when one of them differs.
 */
#include "PlayingSong.h"

#include "library/LibraryStore.h"
#include "playback/Player.h"

void PlayingSong::setPlayer(Player* player) {
    if (m_player == player) return;
    // Dropping every connection from the old player stops its signals from updating this object
    // after a swap.
    if (m_player) disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player) {
        connect(m_player, &Player::queueChanged, this, &PlayingSong::update);
        connect(m_player, &Player::indexChanged, this, &PlayingSong::update);
    }
    emit sourceChanged();
    update();
}

void PlayingSong::setLibrary(LibraryStore* library) {
    if (m_library == library) return;
    if (m_library) disconnect(m_library, nullptr, this, nullptr);
    m_library = library;
    // A cover the user chooses for the playing album shows at once.
    if (m_library) connect(m_library, &LibraryStore::albumsChanged, this, &PlayingSong::update);
    emit sourceChanged();
    update();
}

void PlayingSong::update() {
    const std::optional<Song> song = m_player ? m_player->current() : std::nullopt;
    const bool present = song.has_value();
    const QString title = song ? song->title : QString();
    const QString artist = song ? song->artist : QString();
    const QString albumArtist = song ? song->albumArtist : QString();
    const double duration = song ? song->duration : 0;
    const QString path = song ? song->path() : QString();
    QUrl artwork;
    // Artwork comes from the library when one is set, otherwise from the song's own url. With no
    // song it stays an empty QUrl.
    if (song) artwork = (m_library ? m_library->artworkURL(*song) : song->url).toUrl();
    // A queue or index change that lands on the same song, with the same cover, emits nothing.
    if (present == m_present && title == m_title && artist == m_artist && albumArtist == m_albumArtist &&
        duration == m_duration && path == m_path && artwork == m_artwork)
        return;
    m_present = present;
    m_title = title;
    m_artist = artist;
    m_albumArtist = albumArtist;
    m_duration = duration;
    m_path = path;
    m_artwork = artwork;
    emit changed();
}
