#include "playback/PlayerSmartDJ.h"
#include "RelationsFixtures.h"
#include "support/Printers.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// The Smart DJ part on its own: a seeded random source, a taste the test sets, and a queue that is only
// recorded.
struct DJRig {
    std::mt19937 generator{11};
    SmartDJ::Taste taste;
    int tastesAsked = 0;
    QList<QList<Song>> played;
    QStringList playedFor;
    PlayerSmartDJ dj{[this](qsizetype bound) {
                         return qsizetype(std::uniform_int_distribution<qsizetype>(0, bound - 1)(generator));
                     },
                     [this] {
                         ++tastesAsked;
                         return taste;
                     },
                     [this](const QList<Song>& mix, const QString& artist) {
                         played.append(mix);
                         playedFor.append(artist);
                     }};
};

const QList<Artist> djArtists = {fixtures::artist("Centre", 40), fixtures::artist("B", 30),
                                 fixtures::artist("C", 30), fixtures::artist("D", 30)};

std::shared_ptr<const ArtistRelations> djRelations(const QList<Artist>& artists) {
    return std::make_shared<const ArtistRelations>(artists, QList<Listen>{}, QHash<QString, int>{},
                                                   LastFMArtists{});
}

QSet<QString> djPaths(const QList<Song>& songs) {
    QSet<QString> out;
    for (const Song& s : songs)
        out.insert(s.path());
    return out;
}
} // namespace

TEST(PlayerSmartDJ, PlaysAMixAroundTheArtist) {
    DJRig rig;
    ASSERT_TRUE(rig.dj.start(djArtists[0], djRelations(djArtists)));
    ASSERT_EQ(rig.played.size(), 1);
    EXPECT_EQ(rig.playedFor, QStringList{"Centre"});
    const QList<Song> mix = rig.played.first();
    ASSERT_EQ(mix.size(), PlayerSmartDJ::mixLength);
    EXPECT_EQ(djPaths(mix).size(), mix.size());
    EXPECT_EQ(mix.first().albumArtist, "Centre");
    EXPECT_EQ(std::count_if(mix.begin(), mix.end(), [](const Song& s) { return s.albumArtist == "Centre"; }),
              21);
    EXPECT_TRUE(rig.dj.hasMix());

    // The random source drives the mix: the same source, the same mix.
    DJRig again;
    again.dj.start(djArtists[0], djRelations(djArtists));
    EXPECT_EQ(again.played, rig.played);

    // Nobody has a song to give, or there are no relations: nothing plays and no mix is kept going.
    DJRig empty;
    EXPECT_FALSE(empty.dj.start(Artist{"Ghost", {}}, djRelations({})));
    EXPECT_FALSE(empty.dj.start(djArtists[0], nullptr));
    EXPECT_TRUE(empty.played.isEmpty());
    EXPECT_FALSE(empty.dj.hasMix());
    EXPECT_TRUE(empty.dj.more(djArtists[0].songs()).isEmpty());
}

// When the queue runs out the mix goes on with songs that are not queued; once every usable song is, with
// songs that were not among the last twenty queued. Each time the taste is the listener's at that moment.
TEST(PlayerSmartDJ, RefillsWithFreshSongsThenWithSongsHeardLongAgo) {
    DJRig rig;
    QList<Artist> artists = djArtists;
    rig.dj.start(artists[0], djRelations(artists));
    QList<Song> queue = rig.played.first();
    const int tastes = rig.tastesAsked;

    const QList<Song> fresh = rig.dj.more(queue);
    ASSERT_EQ(fresh.size(), PlayerSmartDJ::mixLength);
    EXPECT_FALSE(djPaths(fresh).intersects(djPaths(queue)));
    EXPECT_EQ(rig.tastesAsked, tastes + 1);
    queue += fresh;

    const QList<Song> rest = rig.dj.more(queue);
    EXPECT_EQ(rest.size(), 130 - 120); // what was never queued
    queue += rest;

    const QList<Song> again = rig.dj.more(queue);
    ASSERT_EQ(again.size(), PlayerSmartDJ::mixLength);
    EXPECT_EQ(djPaths(again).size(), again.size());
    EXPECT_FALSE(djPaths(again).intersects(djPaths(queue.mid(queue.size() - PlayerSmartDJ::heardLately))));

    // Another list plays: the mix is not kept going.
    rig.dj.letGoOfTheMix();
    EXPECT_FALSE(rig.dj.hasMix());
    EXPECT_TRUE(rig.dj.more(queue).isEmpty());
}
