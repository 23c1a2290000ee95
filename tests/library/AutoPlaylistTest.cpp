/*
 * Tests for AutoPlaylist, the three built-in playlists of liked songs, most played and recently
 * added. Each case has a fixed id, raw value, name and description. songs() builds its list from a
 * library made by libraryWith and a LikesAndPlays record of liked paths and play counts.
 */
#include "library/AutoPlaylist.h"
#include "PlaylistLibrary.h"
#include "core/Defaults.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// Song i of the given album, with its track set to i, its title zero-padded to three digits so
// "song 009" sorts before "song 010", and its added date taken from the given value.
Song numbered(int i, const QString& album = "Album", double added = 1000) {
    Song s = makeSong(QString("/music/%1/%2.mp3").arg(album).arg(i), "Artist", album,
                      QString("song %1").arg(i, 3, 10, QChar('0')));
    s.track = i;
    s.added = Date{added};
    return s;
}

} // namespace

TEST(AutoPlaylist, FixedIdsNamesAndTexts) {
    const QList<AutoPlaylist> all = AutoPlaylist::allCases();
    ASSERT_EQ(all.size(), 3);
    const char* ids[] = {"5A0E0000-0000-4000-8000-000000000001", "5A0E0000-0000-4000-8000-000000000002",
                         "5A0E0000-0000-4000-8000-000000000003"};
    const char* raw[] = {"liked", "mostPlayed", "recentlyAdded"};
    const char* names[] = {"liked songs", "most played", "recently added"};
    const char* about[] = {"every song you've liked", "the 100 songs you play most",
                           "the newest albums, 100 songs' worth"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Playlist::uuidText(all.at(i).id()), ids[i]);
        EXPECT_EQ(all.at(i).rawValue(), raw[i]);
        EXPECT_EQ(all.at(i).name(), names[i]);
        EXPECT_EQ(all.at(i).about(), about[i]);
        EXPECT_EQ(AutoPlaylist::fromId(all.at(i).id()), all.at(i));
    }
    // The id text is in lower case here, so fromId matches an id whatever the case of its text; a
    // new random id matches no case.
    EXPECT_EQ(AutoPlaylist::fromId(QUuid::fromString(QStringLiteral("5a0e0000-0000-4000-8000-000000000002"))),
              AutoPlaylist(AutoPlaylist::mostPlayed));
    EXPECT_FALSE(AutoPlaylist::fromId(QUuid::createUuid()));
}

TEST(AutoPlaylist, LikedSortsByAlbumArtistAlbumDiscAndTrack) {
    TestHome home;
    Defaults defaults;
    Song b2 = makeSong("/m/b2.mp3", "beta", "Zed", "b2");
    b2.disc = 2;
    b2.track = 1;
    Song b1 = makeSong("/m/b1.mp3", "Beta", "zed", "b1");
    b1.disc = 1;
    b1.track = 9;
    Song a = makeSong("/m/a.mp3", "Alpha", "x", "a");
    Song unliked = makeSong("/m/u.mp3", "Alpha", "x", "u");
    auto library = libraryWith(defaults, {b2, unliked, b1, a});
    // The liked path missing from the library is left out, and b1 comes before b2 because disc 1
    // precedes disc 2, although b2 has the lower track.
    const LikesAndPlays player{{"/m/b1.mp3", "/m/b2.mp3", "/m/a.mp3", "/m/gone.mp3"}, {}};
    EXPECT_EQ(titlesOf(AutoPlaylist(AutoPlaylist::liked).songs(*library, player)),
              QStringList({"a", "b1", "b2"}));
    EXPECT_TRUE(AutoPlaylist(AutoPlaylist::liked).songs(*library, {}).isEmpty());
}

TEST(AutoPlaylist, MostPlayedCountsDownThenPlainTitleOrderAndStopsAt100) {
    TestHome home;
    Defaults defaults;
    QList<Song> songs;
    LikesAndPlays player;
    for (int i = 0; i < 120; ++i) {
        songs.append(numbered(i));
        // Plays rise by one every ten songs: songs 0 to 9 have 1 play, and songs 110 to 119 have
        // 12.
        player.playCounts.insert(songs.last().url.path(), 1 + i / 10);
    }
    Song zed = makeSong("/m/z.mp3", "Artist", "Other", "Zed");
    Song apple = makeSong("/m/a.mp3", "Artist", "Other", "apple");
    Song never = makeSong("/m/n.mp3", "Artist", "Other", "never");
    songs << apple << zed << never;
    player.playCounts.insert(apple.url.path(), 50);
    player.playCounts.insert(zed.url.path(), 50);
    player.playCounts.insert(never.url.path(), 0);
    auto library = libraryWith(defaults, songs);

    // "Zed" and "apple" lead with 50 plays, then the ten songs at 12 plays from "song 110" on, and
    // so down until the list is cut at 100; "never", with 0 plays, does not get in.
    const QList<Song> most = AutoPlaylist(AutoPlaylist::mostPlayed).songs(*library, player);
    ASSERT_EQ(most.size(), 100);
    // Upper-case letters come before lower-case ones in the plain order.
    EXPECT_EQ(most.at(0).title, "Zed");
    EXPECT_EQ(most.at(1).title, "apple");
    EXPECT_EQ(most.at(2).title, "song 110");
    for (qsizetype i = 1; i < most.size(); ++i)
        EXPECT_GE(player.plays(most.at(i - 1).url.path()), player.plays(most.at(i).url.path()));

    // Fewer than 100 played: songs without plays still stay out.
    LikesAndPlays few;
    few.playCounts.insert(never.url.path(), 0);
    few.playCounts.insert(zed.url.path(), 1);
    EXPECT_EQ(titlesOf(AutoPlaylist(AutoPlaylist::mostPlayed).songs(*library, few)), QStringList({"Zed"}));
}

TEST(AutoPlaylist, RecentlyAddedTakesWholeAlbumsUntil100Songs) {
    TestHome home;
    Defaults defaults;
    QList<Song> songs;
    for (int i = 1; i <= 10; ++i)
        songs.append(numbered(i, "Oldest", 100));
    for (int i = 50; i >= 1; --i)
        songs.append(numbered(i, "Middle", 200));
    for (int i = 1; i <= 60; ++i)
        songs.append(numbered(i, "Newest", 300));
    auto library = libraryWith(defaults, songs);
    // Albums are taken newest first. "Newest" gives 60 songs, still under 100, so all 50 of
    // "Middle" follow, making 110, and "Oldest" is left out. Within an album songs run by track,
    // although "Middle" was added from 50 down to 1.
    const QList<Song> recent = AutoPlaylist(AutoPlaylist::recentlyAdded).songs(*library, {});
    ASSERT_EQ(recent.size(), 110);
    EXPECT_EQ(recent.at(0).album, "Newest");
    EXPECT_EQ(recent.at(60).album, "Middle");
    EXPECT_EQ(recent.at(60).track, 1);
    EXPECT_EQ(recent.at(109).track, 50);
}

TEST(AutoPlaylist, EmptyLibraryGivesEmptyLists) {
    TestHome home;
    Defaults defaults;
    auto library = libraryWith(defaults, {});
    const LikesAndPlays player{{"/m/a.mp3"}, {{"/m/a.mp3", 3}}};
    for (AutoPlaylist a : AutoPlaylist::allCases())
        EXPECT_TRUE(a.songs(*library, player).isEmpty()) << a.rawValue().toStdString();
}
