// Smart DJ in the player: a mix around an artist once the artist relations are ready, and its continuation
// when the queue runs out.
#include "Player.h"

#include "LastFMStore.h"
#include "core/HandOff.h"
#include "library/LibraryStore.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QThreadPool>
#include <memory>
#include <utility>

QList<Song> Player::mixAround(const Artist& artist, const ArtistRelations& relations,
                              const QSet<QString>& avoiding) {
    // Each mix draws from its own generator seeded by the player's random source, so a player made with
    // a fixed source makes the same mixes.
    QRandomGenerator random(quint32(m_random(qsizetype(1) << 32)));
    return SmartDJ::mix(artist, relations, taste(), 60, avoiding, random);
}

RelatedArtists& Player::relationsFrom(const LibraryStore& library, const LastFMStore& lastFM) {
    if (m_relations) return *m_relations;
    // A player without the program's shared relations (made on its own) keeps a worker of its own, made
    // once, so that no caller ever builds the relations on its thread.
    if (!m_ownRelations || m_ownRelationsLibrary != &library || m_ownRelationsLastFM != &lastFM) {
        m_ownRelations = std::make_unique<RelatedArtists>(library, *this, lastFM);
        m_ownRelationsLibrary = &library;
        m_ownRelationsLastFM = &lastFM;
    }
    return *m_ownRelations;
}

void Player::smartDJ(const Artist& artist, const LibraryStore& library, const LastFMStore& lastFM,
                     MixStarted started) {
    const quint64 request = ++m_mixRequest;
    // The mix waits for the relations, built on their worker, rather than building a set here on the GUI
    // thread (a large collection takes a good part of a second). When they are ready it starts at once.
    relationsFrom(library, lastFM)
        .whenReady(this, [this, artist, request,
                          started = std::move(started)](std::shared_ptr<const ArtistRelations> relations) {
            // The listener asked for something else meanwhile: that wins.
            if (request != m_mixRequest) return;
            // The collection may have changed while the relations were built: mix around the artist as the
            // collection has it now.
            const std::optional<Artist> now = m_library ? m_library->artist(artist.name) : artist;
            if (now && smartDJ(*now, std::move(relations)) && started) started();
        });
}

bool Player::smartDJ(const Artist& artist, std::shared_ptr<const ArtistRelations> relations) {
    if (!relations) return false;
    // The relations are worked out once per mix: continuations keep them and only refresh the taste.
    const QList<Song> mix = mixAround(artist, *relations, {});
    // An empty mix plays nothing, and a continuation left behind would later grow an ordinary queue.
    if (mix.isEmpty()) return false;
    play(mix, 0, artist.name);
    m_moreOfTheMix = [player = QPointer<Player>(this), artist, relations](const QSet<QString>& avoiding) {
        if (!player) return QList<Song>();
        return player->mixAround(artist, *relations, avoiding);
    };
    return true;
}

void Player::letGoOfTheMix() {
    if (!m_moreOfTheMix) return;
    // The continuation may hold the last reference to its mix's relations, whose tables take a frame or
    // two to free at a large collection: a worker lets go of it.
    QThreadPool::globalInstance()->start(handOff([old = std::exchange(m_moreOfTheMix, nullptr)] {}));
}

bool Player::continueMix() {
    if (!m_moreOfTheMix) return false;
    const MixContinuation more = m_moreOfTheMix;
    QSet<QString> queued;
    for (const Song& song : std::as_const(m_queue))
        queued.insert(song.path());
    QList<Song> songs = more(queued);
    if (songs.isEmpty()) {
        // Everything usable is queued already: songs heard long enough ago may come back.
        QSet<QString> lately;
        for (qsizetype i = std::max<qsizetype>(0, m_queue.size() - 20); i < m_queue.size(); ++i)
            lately.insert(m_queue[i].path());
        songs = more(lately);
    }
    if (songs.isEmpty()) return false;
    const int at = int(m_queue.size());
    m_queue.append(songs);
    emit queueInserted(at, int(songs.size()));
    emit queueChanged();
    return true;
}
