#include "PlayerSmartDJ.h"

#include "RelatedArtists.h"
#include "core/HandOff.h"
#include "library/LibraryStore.h"

#include <QRandomGenerator>
#include <QThreadPool>
#include <algorithm>
#include <utility>

PlayerSmartDJ::PlayerSmartDJ(Random random, TasteNow taste, PlayMix play, MakeRelations makeRelations,
                             QObject* parent)
    : QObject(parent), m_random(std::move(random)), m_taste(std::move(taste)), m_play(std::move(play)),
      m_makeRelations(std::move(makeRelations)) {}

PlayerSmartDJ::~PlayerSmartDJ() = default;

void PlayerSmartDJ::setRelations(RelatedArtists* relations) {
    m_relations = relations;
}

RelatedArtists* PlayerSmartDJ::relations() const {
    return m_relations ? m_relations.data() : m_ownRelations.get();
}

QList<Song> PlayerSmartDJ::mixAround(const Artist& artist, const ArtistRelations& relations,
                                     const QSet<QString>& avoiding) const {
    // Each mix draws from its own generator seeded by the player's random source, so a player made with
    // a fixed source makes the same mixes.
    QRandomGenerator random(quint32(m_random(qsizetype(1) << 32)));
    return SmartDJ::mix(artist, relations, m_taste(), mixLength, avoiding, random);
}

RelatedArtists& PlayerSmartDJ::relationsFrom(const LibraryStore& library, const LastFMStore& lastFM) {
    if (m_relations) return *m_relations;
    // A player without the program's shared relations (made on its own) keeps a worker of its own, made
    // once, so that no caller ever builds the relations on its thread.
    if (!m_ownRelations || m_ownRelationsLibrary != &library || m_ownRelationsLastFM != &lastFM) {
        m_ownRelations = m_makeRelations(library, lastFM);
        m_ownRelationsLibrary = &library;
        m_ownRelationsLastFM = &lastFM;
    }
    return *m_ownRelations;
}

void PlayerSmartDJ::start(const Artist& artist, const LibraryStore& library, const LastFMStore& lastFM,
                          MixStarted started) {
    const quint64 request = ++m_request;
    // The mix waits for the relations, built on their worker, rather than building a set here on the GUI
    // thread (a large collection takes a good part of a second). When they are ready it starts at once.
    relationsFrom(library, lastFM)
        .whenReady(this, [this, artist, request,
                          started = std::move(started)](std::shared_ptr<const ArtistRelations> relations) {
            // The listener asked for something else meanwhile: that wins.
            if (request != m_request) return;
            // The collection may have changed while the relations were built: mix around the artist as the
            // collection has it now.
            const std::optional<Artist> now = m_collection ? m_collection->artist(artist.name) : artist;
            if (now && start(*now, std::move(relations)) && started) started();
        });
}

bool PlayerSmartDJ::start(const Artist& artist, std::shared_ptr<const ArtistRelations> relations) {
    if (!relations) return false;
    // The relations are worked out once per mix: continuations keep them and only refresh the taste.
    const QList<Song> mix = mixAround(artist, *relations, {});
    // An empty mix plays nothing, and a continuation left behind would later grow an ordinary queue.
    if (mix.isEmpty()) return false;
    // Playing the mix lets go of the one before; this one is kept going from here.
    m_play(mix, artist.name);
    // Only this part calls the continuation, so `this` is alive whenever it runs (a worker may destroy a
    // continuation it was handed later, but never calls it).
    m_more = [this, artist, relations](const QSet<QString>& avoiding) {
        return mixAround(artist, *relations, avoiding);
    };
    return true;
}

void PlayerSmartDJ::letGoOfTheMix() {
    if (!m_more) return;
    // The continuation may hold the last reference to its mix's relations, whose tables take a frame or
    // two to free at a large collection: a worker lets go of it.
    QThreadPool::globalInstance()->start(handOff([old = std::exchange(m_more, nullptr)] {}));
}

QList<Song> PlayerSmartDJ::more(const QList<Song>& queue) const {
    if (!m_more) return {};
    const Continuation more = m_more;
    QSet<QString> queued;
    for (const Song& song : queue)
        queued.insert(song.path());
    QList<Song> songs = more(queued);
    if (songs.isEmpty()) {
        // Everything usable is queued already: songs heard long enough ago may come back.
        QSet<QString> lately;
        for (qsizetype i = std::max<qsizetype>(0, queue.size() - heardLately); i < queue.size(); ++i)
            lately.insert(queue[i].path());
        songs = more(lately);
    }
    return songs;
}
