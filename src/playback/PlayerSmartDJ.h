#pragma once

#include "SmartDJ.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class LastFMStore;
class LibraryStore;
class RelatedArtists;

// The player's Smart DJ: starts a mix of 60 songs around an artist once the artist relations are ready,
// serves only the newest request, and keeps the running mix going with more songs around the same artist
// when the queue runs out. What plays is the player's: the mix is handed to it to play as its queue.
class PlayerSmartDJ : public QObject {
public:
    static constexpr qsizetype mixLength = 60;
    // When every usable song is queued already, only this many of the last queued are kept out of more.
    static constexpr qsizetype heardLately = 20;

    // A uniform draw from 0 … bound − 1: each mix's generator is seeded from it.
    using Random = std::function<qsizetype(qsizetype bound)>;
    // The listener's taste as it stands at the moment of asking.
    using TasteNow = std::function<SmartDJ::Taste()>;
    // Plays a mix as the queue, from its first song, as the mix of the named artist.
    using PlayMix = std::function<void(const QList<Song>& mix, const QString& artist)>;
    // The relations' worker for a player that was not handed the program's shared one.
    using MakeRelations =
        std::function<std::unique_ptr<RelatedArtists>(const LibraryStore&, const LastFMStore&)>;
    // Called once a requested mix plays its first song.
    using MixStarted = std::function<void()>;

    PlayerSmartDJ(Random random, TasteNow taste, PlayMix play, MakeRelations makeRelations = {},
                  QObject* parent = nullptr);
    ~PlayerSmartDJ() override;

    // The collection a waiting mix takes its artist from once the relations are ready.
    void setCollection(const LibraryStore* library) { m_collection = library; }
    // The relations the views use, built on a worker: a mix waits for them instead of building its own.
    void setRelations(RelatedArtists* relations);
    // The relations a mix waits for: the shared ones, else the own ones once a mix asked for them.
    RelatedArtists* relations() const;

    // Plays a mix around `artist` once the relations (the shared ones, else a worker of its own over these
    // stores) are ready: at once when they are, else later. `started` runs when the mix plays, never for one
    // that comes out empty. A later request, or another list played, drops a request still waiting.
    void start(const Artist& artist, const LibraryStore& library, const LastFMStore& lastFM,
               MixStarted started = {});
    // The same with relations at hand: the mix plays before the call returns. False when it came out empty
    // (nothing plays then, and no mix is kept going).
    bool start(const Artist& artist, std::shared_ptr<const ArtistRelations> relations);

    // Another list is about to play: a request still waiting for the relations is dropped.
    void dropWaitingRequest() { ++m_request; }
    // Another list plays: the running mix is not kept going.
    void letGoOfTheMix();
    // Whether a mix is running that can be kept going.
    bool hasMix() const { return bool(m_more); }
    // The songs that keep the running mix going after `queue`: a new mix around its artist with none of
    // the queued songs, or, when every usable song is queued, none of the last queued. Empty without a mix.
    QList<Song> more(const QList<Song>& queue) const;

private:
    using Continuation = std::function<QList<Song>(const QSet<QString>&)>;
    RelatedArtists& relationsFrom(const LibraryStore& library, const LastFMStore& lastFM);
    QList<Song> mixAround(const Artist& artist, const ArtistRelations& relations,
                          const QSet<QString>& avoiding) const;

    Random m_random;
    TasteNow m_taste;
    PlayMix m_play;
    MakeRelations m_makeRelations;
    Continuation m_more;
    // Moves on with every request and every list played: a mix still waiting for the relations starts only
    // while its request is the newest.
    quint64 m_request = 0;
    const LibraryStore* m_collection = nullptr;
    QPointer<RelatedArtists> m_relations;

    // Last, so that it goes first: its build under way reads only its own copies, but it watches the player.
    std::unique_ptr<RelatedArtists> m_ownRelations;
    const LibraryStore* m_ownRelationsLibrary = nullptr;
    const LastFMStore* m_ownRelationsLastFM = nullptr;
};
