/*
 * Tests how player picks of artists, albums, songs and playlists are added, removed, saved,
 * resolved into songs and passed as drag data, and what notice each add or remove posts. Each test
 * opens a TestHome and builds a Defaults and a PlayerMusic on it. A second PlayerMusic built on
 * the same Defaults reads back what the first saved. Saves go through the stores' writer thread,
 * so tests that look at the file first call JsonFile::waitForWrites or hold the writer with
 * HeldWriter. The PlayerPickSongs fixture loads a fixed collection through libraryWith, so picks
 * resolve against songs the test chose.
 */
#include "PlaylistLibrary.h"
#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "library/PlayerMusic.h"
#include "library/PlaylistStore.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Left and right curly quotes, which the notices put around a single pick's name in the expected
// texts below.
const QString lq = QString(QChar(0x201C));
const QString rq = QString(QChar(0x201D));

// Builds a pick field by field instead of through the PlayerPick::artist, album, song or playlist
// factories, so tests can give keys in any case or keys that name nothing in the library.
PlayerPick pick(PlayerPick::Kind kind, const QString& key, const QString& name,
                std::optional<QString> by = std::nullopt) {
    return PlayerPick{kind, key, name, std::move(by)};
}

// Collects the notices a call posts.
struct PickNotices {
    QStringList texts;
    // The returned callback captures this, so the PickNotices must outlive every call it is handed
    // to.
    PlayerMusic::Notify notify() {
        return [this](const QString& t) { texts.append(t); };
    }
};

// Maps picks to their id() strings, which the expectations show as kind, a colon, then the key,
// e.g. "song:/m/River.mp3".
QStringList ids(const QList<PlayerPick>& picks) {
    QStringList out;
    for (const PlayerPick& p : picks)
        out.append(p.id());
    return out;
}

} // namespace

// One notice scenario: a value for sync.music (left unset when nullopt), the picks added after one
// artist is already on the player, and the single notice expected.
struct NoticeCase {
    const char* label;
    std::optional<QJsonValue> syncMusic;
    QList<PlayerPick> given;
    QString expected;
};

// Printed as its name: gtest lists the printed case beside the name, and would print the bytes otherwise.
void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.label;
}

class PlayerPickNotice : public testing::TestWithParam<NoticeCase> {};

// Seeds the player with one artist pick, passing no callback so that add posts nothing here, then
// adds the case's picks and expects exactly one notice.
TEST_P(PlayerPickNotice, AddingTellsWhatHappened) {
    TestHome home;
    Defaults defaults;
    // Set only when the case gives a value, so the nullopt cases run with sync.music unset.
    if (GetParam().syncMusic) defaults.set("sync.music", *GetParam().syncMusic);
    PlayerMusic music(defaults);
    PickNotices notices;
    music.add({pick(PlayerPick::Kind::artist, "Joni Mitchell", "Joni Mitchell")}, {});
    music.add(GetParam().given, notices.notify());
    EXPECT_EQ(notices.texts, QStringList{GetParam().expected});
}

namespace {
// The seeded artist's key in another case; artists compare by lower-cased key, so this counts as
// already on the player.
const PlayerPick joniAgain = pick(PlayerPick::Kind::artist, "JONI mitchell", "JONI mitchell");
const PlayerPick blue =
    pick(PlayerPick::Kind::album, "joni mitchell\u0001blue", "Blue", QString("Joni Mitchell"));
const PlayerPick river = pick(PlayerPick::Kind::song, "/m/River.mp3", "River", QString("Joni Mitchell"));
// Tail of the "added" notices when sync.music is unset, not text, or "all".
const QString gets = " for your player, which gets everything for now";
const QString nothing = " for your player, which is set to sync nothing";
} // namespace

// With nothing new, the notice quotes the one duplicate, or says "those" for several or for none.
// Otherwise it quotes one new pick or counts several; unsetMany counts 2 because the duplicate
// artist is left out. The tail follows sync.music: "choose" says the picks will go on the player,
// and "none" says the player syncs nothing.
INSTANTIATE_TEST_SUITE_P(
    Situations, PlayerPickNotice,
    testing::Values(
        NoticeCase{"alreadyOne",
                   std::nullopt,
                   {joniAgain},
                   lq + "JONI mitchell" + rq + " is already on your player"},
        NoticeCase{"alreadyMany", std::nullopt, {joniAgain, joniAgain}, "those are already on your player"},
        NoticeCase{"noneGiven", std::nullopt, {}, "those are already on your player"},
        NoticeCase{"unsetOne", std::nullopt, {joniAgain, blue}, "added " + lq + "Blue" + rq + gets},
        NoticeCase{"unsetMany", std::nullopt, {blue, joniAgain, river}, "added 2 picks" + gets},
        NoticeCase{"notTextOne", QJsonValue(true), {blue}, "added " + lq + "Blue" + rq + gets},
        NoticeCase{"allMany", QJsonValue("all"), {blue, river}, "added 2 picks" + gets},
        NoticeCase{"chooseOne", QJsonValue("choose"), {blue}, lq + "Blue" + rq + " will go on your player"},
        NoticeCase{"chooseMany", QJsonValue("choose"), {blue, river}, "2 picks will go on your player"},
        NoticeCase{"noneOne", QJsonValue("none"), {river}, "added " + lq + "River" + rq + nothing},
        NoticeCase{"noneMany", QJsonValue("none"), {river, blue}, "added 2 picks" + nothing}),
    [](const auto& info) { return std::string(info.param.label); });

// blueUpper matches blue by kind and lower-cased key, so three given picks leave two, and one
// picksChanged covers the whole call.
TEST(PlayerMusic, AddStoresEachNewPickOnceInOrder) {
    TestHome home;
    Defaults defaults;
    PlayerMusic music(defaults);
    QSignalSpy changed(&music, &PlayerMusic::picksChanged);
    PickNotices notices;
    const PlayerPick blueUpper = pick(PlayerPick::Kind::album, "JONI MITCHELL\u0001BLUE", "BLUE");
    music.add({river, blue, blueUpper}, notices.notify());
    // Albums (like artists) compare by kind and lower-cased key; the first given stands.
    EXPECT_EQ(ids(music.picks()), QStringList({"song:/m/River.mp3", "album:joni mitchell\u0001blue"}));
    EXPECT_EQ(music.picks().at(1).name, "Blue");
    EXPECT_EQ(changed.count(), 1);

    // Adding only a pick that is already there emits no picksChanged, so the count stays at 1.
    music.add({blue}, notices.notify());
    EXPECT_EQ(changed.count(), 1);

    // A fresh store on the same Defaults reads the saved file, and the file keeps the optional by
    // field and the song key exactly as given.
    PlayerMusic again(defaults);
    ASSERT_EQ(again.picks().size(), 2);
    EXPECT_EQ(again.picks().at(1).by, QString("Joni Mitchell"));
    EXPECT_EQ(again.picks().at(0).key, "/m/River.mp3");
}

TEST(PlayerMusic, SongPicksWhosePathsDifferInCaseAreTwoPicks) {
    // File names are case-sensitive: "River.mp3" and "RIVER.MP3" are two files, and picking one must
    // neither refuse the other as already there nor take it off when the first is removed.
    TestHome home;
    Defaults defaults;
    PlayerMusic music(defaults);
    PickNotices notices;
    const PlayerPick riverUpper = pick(PlayerPick::Kind::song, "/M/RIVER.MP3", "RIVER");
    music.add({river}, {});
    music.add({riverUpper}, notices.notify());
    EXPECT_EQ(notices.texts, QStringList{"added " + lq + "RIVER" + rq + gets});
    EXPECT_EQ(ids(music.picks()), QStringList({"song:/m/River.mp3", "song:/M/RIVER.MP3"}));

    // Removing the upper-case path takes off only that pick, both in memory and in the file a
    // fresh store reads.
    music.remove(riverUpper);
    EXPECT_EQ(ids(music.picks()), QStringList{"song:/m/River.mp3"});
    EXPECT_EQ(ids(PlayerMusic(defaults).picks()), QStringList{"song:/m/River.mp3"});
}

// remove writes the file even when nothing matched, and posts a notice only when it is given a
// callback.
TEST(PlayerMusic, RemoveSavesAndPostsOnlyWhenAsked) {
    TestHome home;
    Defaults defaults;
    PlayerMusic music(defaults);
    music.add({river, blue}, {});
    PickNotices notices;
    // The file is written on the stores' writer: what it holds is looked at once that is done.
    JsonFile::waitForWrites();
    // The file is deleted so that its return proves the remove that matched nothing still saved.
    QFile::remove(PlayerMusic::filePath());
    music.remove(pick(PlayerPick::Kind::artist, "nobody", "Nobody"), notices.notify());
    JsonFile::waitForWrites();
    EXPECT_TRUE(QFile::exists(PlayerMusic::filePath()));
    // The notice quotes the given pick's name even though that pick was never on the player.
    EXPECT_EQ(notices.texts, QStringList{lq + "Nobody" + rq + " won't go on your player"});

    // The upper-cased album key still matches the stored lower-case album; with no callback the
    // notice count stays at 1.
    music.remove(pick(PlayerPick::Kind::album, "JONI MITCHELL\u0001BLUE", "Blue"));
    EXPECT_EQ(notices.texts.size(), 1);
    EXPECT_EQ(ids(music.picks()), QStringList{"song:/m/River.mp3"});
    EXPECT_EQ(ids(PlayerMusic(defaults).picks()), QStringList{"song:/m/River.mp3"});

    // clear empties the picks and the saved file without posting anything.
    music.clear();
    EXPECT_TRUE(music.picks().isEmpty());
    EXPECT_TRUE(PlayerMusic(defaults).picks().isEmpty());
    EXPECT_EQ(notices.texts.size(), 1);
}

class PlayerPickSongs : public testing::Test {
protected:
    // Three numbered tracks of one album, a song from a second album by the same artist, one song
    // by another artist, and 105 songs each with one play; the 105 show that most played yields
    // 100 songs.
    void SetUp() override {
        QList<Song> songs;
        for (int t = 1; t <= 3; ++t) {
            Song s = makeSong(QString("/m/Blue/%1.mp3").arg(t), "Joni Mitchell", "Blue",
                              QString("blue %1").arg(t));
            s.track = t;
            songs.append(s);
        }
        songs.append(makeSong("/m/Hejira/Coyote.mp3", "Joni Mitchell", "Hejira", "Coyote"));
        songs.append(makeSong("/m/Fiona/Criminal.mp3", "Fiona Apple", "Tidal", "Criminal"));
        for (int i = 0; i < 105; ++i) {
            Song s = makeSong(QString("/m/Many/%1.mp3").arg(i), "Many", "Many",
                              QString("many %1").arg(i, 3, 10, QChar('0')));
            // Play counts are keyed by the song's url path.
            player.playCounts.insert(s.url.path(), 1);
            songs.append(s);
        }
        library = libraryWith(defaults, songs);
    }

    // Resolves one pick against the fixture's library, playlists and play counts, and gives the
    // titles in the order returned.
    QStringList titles(const PlayerPick& p) const { return titlesOf(p.songs(*library, playlists, player)); }

    TestHome home;
    Defaults defaults;
    std::unique_ptr<LibraryStore> library;
    PlaylistStore playlists;
    LikesAndPlays player;
};

// The artist pick is given in upper case and still finds all four of that artist's songs, so
// artist keys match without regard to case.
TEST_F(PlayerPickSongs, EachKindFindsItsSongsNow) {
    EXPECT_EQ(titles(PlayerPick::artist("JONI MITCHELL")),
              QStringList({"blue 1", "blue 2", "blue 3", "Coyote"}));
    EXPECT_EQ(titles(PlayerPick::album(*library->album(albumKey("Joni Mitchell", "Blue")))),
              QStringList({"blue 1", "blue 2", "blue 3"}));
    EXPECT_EQ(titles(PlayerPick::song(*library->song("/m/Fiona/Criminal.mp3"))), QStringList{"Criminal"});
    // A song's path is matched exactly: paths differ by case on this system.
    EXPECT_TRUE(titles(pick(PlayerPick::Kind::song, "/m/fiona/criminal.mp3", "Criminal")).isEmpty());

    const Playlist mine = playlists.create(QString("mine"), {*library->song("/m/Fiona/Criminal.mp3")});
    // A playlist pick yields its songs, looked up by the playlist's uuid text.
    EXPECT_EQ(titles(PlayerPick::playlist(mine)), QStringList{"Criminal"});
    // The key names the playlist whatever the case of its hexadecimal digits.
    EXPECT_EQ(titles(pick(PlayerPick::Kind::playlist, Playlist::uuidText(mine.id).toLower(), "mine")),
              QStringList{"Criminal"});
    // An automatic playlist can be picked too; with 105 songs played, it yields 100.
    const PlayerPick most = PlayerPick::playlist(AutoPlaylist(AutoPlaylist::mostPlayed).playlist());
    EXPECT_EQ(titles(most).size(), 100);
}

// A missing artist, album, song or playlist, or a key that is no uuid at all, each resolve to no
// songs. Adding them still keeps all five in the saved file.
TEST_F(PlayerPickSongs, APickWhoseTargetIsGoneGivesNoSongsAndStays) {
    const QList<PlayerPick> gone = {
        pick(PlayerPick::Kind::artist, "Nobody", "Nobody"),
        pick(PlayerPick::Kind::album, albumKey("Joni Mitchell", "Court and Spark"), "Court and Spark"),
        pick(PlayerPick::Kind::song, "/m/gone.mp3", "Gone"),
        pick(PlayerPick::Kind::playlist, Playlist::uuidText(QUuid::createUuid()), "Deleted"),
        pick(PlayerPick::Kind::playlist, "not a uuid", "Odd"),
    };
    for (const PlayerPick& p : gone)
        EXPECT_TRUE(titles(p).isEmpty()) << p.id().toStdString();
    PlayerMusic music(defaults);
    music.add(gone, {});
    EXPECT_TRUE(music.songs(*library, playlists, player).isEmpty());
    EXPECT_EQ(PlayerMusic(defaults).picks().size(), gone.size());
}

TEST_F(PlayerPickSongs, AllPicksTogetherListEachSongOnceAtItsFirstPlace) {
    PlayerMusic music(defaults);
    // The song pick comes first, then the album's three tracks. The later song pick for track 2
    // and the artist pick add only the other album's song, because each song appears once, at its
    // first place.
    music.add({PlayerPick::song(*library->song("/m/Fiona/Criminal.mp3")),
               PlayerPick::album(*library->album(albumKey("Joni Mitchell", "Blue"))),
               PlayerPick::song(*library->song("/m/Blue/2.mp3")), PlayerPick::artist("Joni Mitchell")},
              {});
    EXPECT_EQ(titlesOf(music.songs(*library, playlists, player)),
              QStringList({"Criminal", "blue 1", "blue 2", "blue 3", "Coyote"}));
}

TEST(PlayerPick, JsonAndDragDataCarryOnePick) {
    const PlayerPick withBy = blue;
    const PlayerPick without = PlayerPick::artist("Björk");
    // One pick has a by field and one does not; both must survive the drag data round trip field
    // for field.
    for (const PlayerPick& p : {withBy, without}) {
        std::unique_ptr<QMimeData> data(p.toMimeData());
        EXPECT_EQ(data->formats(), QStringList{"com.tovrenhalstadiq.velto.pick"});
        const auto back = PlayerPick::fromMimeData(*data);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind, p.kind);
        EXPECT_EQ(back->key, p.key);
        EXPECT_EQ(back->name, p.name);
        EXPECT_EQ(back->by, p.by);
    }
    // A pick with no by has no "by" key in its JSON.
    EXPECT_FALSE(without.toJson().contains("by"));

    // Each payload is rejected: an unknown kind, a kind in the wrong case, a missing name, a by
    // that is not text, and bytes that are not JSON.
    const QList<std::pair<const char*, QByteArray>> bad = {
        {"unknownKind", R"({"kind":"genre","key":"k","name":"n"})"},
        {"kindCase", R"({"kind":"Artist","key":"k","name":"n"})"},
        {"missingName", R"({"kind":"song","key":"k"})"},
        {"byNotText", R"({"kind":"song","key":"k","name":"n","by":3})"},
        {"notJson", "kind=song"},
    };
    for (const auto& [label, bytes] : bad) {
        QMimeData data;
        data.setData(PlayerPick::mimeType, bytes);
        EXPECT_FALSE(PlayerPick::fromMimeData(data)) << label;
    }
    // The same JSON offered only as plain text is not read; fromMimeData reads only the pick's own
    // format.
    QMimeData text;
    text.setText(QString::fromUtf8(withBy.toJsonBytes()));
    EXPECT_FALSE(PlayerPick::fromMimeData(text));
}

// A single bad kind makes the whole file unreadable, so nothing loads. The first save moves the
// old bytes aside, unchanged, under a name starting player-music.json.unreadable-, and then writes
// just the new pick.
TEST(PlayerMusic, AFileWithOneBadPickIsSetAsideBeforeTheFirstSave) {
    TestHome home;
    Defaults defaults;
    const QByteArray bytes =
        R"([{"kind":"song","key":"/a.mp3","name":"a"},{"kind":"band","key":"x","name":"x"}])";
    TestHome::writeFile(PlayerMusic::filePath(), bytes);
    PlayerMusic music(defaults);
    EXPECT_TRUE(music.picks().isEmpty());
    music.add({river}, {});
    const QStringList aside =
        QDir(DataFolder::path()).entryList({"player-music.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestHome::readFile(DataFolder::path() + "/" + aside.first()), bytes);
    EXPECT_EQ(PlayerMusic(defaults).picks().size(), 1);
}

#include "support/HeldWriter.h"

// Adding and taking off picks leaves the file to the stores' writer thread; it holds the change once the
// writer is done, and at the latest when the store goes.
TEST(PlayerMusic, SavesAreLeftToTheWriter) {
    TestHome home;
    Defaults defaults;
    {
        PlayerMusic music(defaults);
        HeldWriter held;
        music.add({river}, {});
        // While a HeldWriter exists the write has not happened, so the file is still missing right
        // after add.
        EXPECT_FALSE(QFile::exists(PlayerMusic::filePath()));
        held.letGo();
        JsonFile::waitForWrites();
        ASSERT_TRUE(QFile::exists(PlayerMusic::filePath()));

        HeldWriter busy;
        music.add({blue}, {});
        // The writer is released only 50 ms later, after the block ends and the store is gone, so
        // the reread file has both picks only if that pending save still reaches it.
        busy.letGoLater(std::chrono::milliseconds(50));
    }
    const QJsonArray onDisk = QJsonDocument::fromJson(TestHome::readFile(PlayerMusic::filePath())).array();
    ASSERT_EQ(onDisk.size(), 2);
    EXPECT_EQ(PlayerPick::fromJson(onDisk.at(1)), blue);
}
