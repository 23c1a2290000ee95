/*
 * Tests PlayerSettingsPage over real stores in a private home: which model is chosen, its finish
 * and capacity, the music setting and its byte total, help texts, and the chosen-music list. Rig
 * builds the stores and the page once per test and reads the page's QVariant lists back as names
 * and maps. Stored settings are checked through Defaults, and writes are counted with a spy on
 * Defaults::changed. The picks file is read only after JsonFile::waitForWrites, because it is
 * written on another thread.
 */
#include "pocketplayer/PlayerSettingsPage.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "core/SettingKeys.h"
#include "library/AutoPlaylist.h"
#include "library/PlayerMusic.h"
#include "library/PlaylistLibrary.h"
#include "library/PlaylistStore.h"
#include "platform/gst/FakeMediaBackend.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "support/TestHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Gives each song an exact byte size, so musicBytes is a known sum.
Song sized(const QString& path, const QString& artist, const QString& album, qint64 bytes) {
    Song s = makeSong(path, artist, album);
    s.bytes = bytes;
    return s;
}

// The settings page over real stores in a private home: three songs of 1, 2 and 3 GB.
struct Rig {
    // Members are built in declaration order: the home before the stores, and the page last, since
    // it holds pointers to all the others; the nullptr stands where the player goes in
    // MusicBytesFollowLikes.
    TestHome home;
    Defaults defaults;
    std::unique_ptr<LibraryStore> library =
        libraryWith(defaults, {sized("/m/a1.mp3", "Abe", "A", 1'000'000'000),
                               sized("/m/a2.mp3", "Abe", "A", 2'000'000'000),
                               sized("/m/z1.mp3", "Zed", "Z", 3'000'000'000)});
    PlaylistStore playlists;
    PlayerMusic picks{defaults};
    AppModel app{defaults};
    PlayerSettingsPage page{{&defaults, library.get(), &playlists, &picks, nullptr, &app}};

    // With selectedOnly, keeps only the swatches whose "selected" flag is true; otherwise lists
    // every swatch name in page order.
    QStringList swatchNames(bool selectedOnly = false) const {
        QStringList out;
        for (const QVariant& v : page.swatches()) {
            const QVariantMap m = v.toMap();
            if (!selectedOnly || m.value("selected").toBool()) out.append(m.value("name").toString());
        }
        return out;
    }
    // Gives an empty map when no card has that model, so a wrong name makes the value checks fail
    // rather than crash.
    QVariantMap card(const QString& model) const {
        for (const QVariant& v : page.modelCards())
            if (v.toMap().value("model") == model) return v.toMap();
        return {};
    }
    QJsonValue stored(const char* key) const { return defaults.value(QString::fromLatin1(key)); }
};

// Sizes add up to 1 + 2 + 3 = 6 GB; flash is chosen with its first size, 4, of which 3.7 GB is
// free.
TEST(PlayerSettingsPage, FreshInstall) {
    Rig r;
    EXPECT_EQ(r.page.section(), 0);
    EXPECT_EQ(r.page.music(), "all");
    EXPECT_EQ(r.page.musicBytes(), 6'000'000'000);
    EXPECT_EQ(r.page.musicFigure(), "6.0 GB");
    EXPECT_EQ(r.page.musicHelp(), "Every song in your collection.");
    EXPECT_FALSE(r.page.showsChosenMusic());
    EXPECT_TRUE(r.card("flash").value("selected").toBool());
    EXPECT_EQ(r.card("flash").value("finish").value<IvraFinish>().name, "black");
    EXPECT_EQ(r.card("flash").value("caption").toString(), "ivra 4 \u00B7 8 \u00B7 16");
    EXPECT_FALSE(r.card("hd").value("selected").toBool());
    EXPECT_EQ(r.card("hd").value("finish").value<IvraFinish>().name, "platinum");
    EXPECT_EQ(r.card("hd").value("caption").toString(), "ivra hd");
    EXPECT_EQ(r.swatchNames().size(), 5);
    EXPECT_EQ(r.swatchNames(true), QStringList{r.swatchNames().first()});
    EXPECT_EQ(r.page.chosen().capacity(), 4);
    // Only the start is checked, as the text goes on past it.
    EXPECT_TRUE(r.page.sizeHelp().startsWith("3.7 GB of it is free")) << r.page.sizeHelp().toStdString();
    EXPECT_EQ(r.page.name(), "my player");
    EXPECT_EQ(r.page.colourHelp(), "Black, one of the 5 colours it came in.");
    EXPECT_FALSE(r.page.showsBar());
}

TEST(PlayerSettingsPage, ModelCardsWriteSignatureAndFirstSize) {
    Rig r;
    // Choosing a model writes its signature finish and a capacity of 0; the chosen player then
    // reads 0 as the model's first size, 16.
    r.page.chooseModel("hd");
    EXPECT_EQ(r.stored(SettingKeys::playerModel).toString(), "hd");
    EXPECT_EQ(r.stored(SettingKeys::playerFinish).toString(), "platinum");
    // Reading with a default of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(r.stored(SettingKeys::playerCapacity).toInt(-1), 0);
    EXPECT_EQ(r.swatchNames().size(), 7);
    EXPECT_EQ(r.swatchNames(true), QStringList{"platinum"});
    EXPECT_EQ(r.page.chosen().capacity(), 16);
    EXPECT_EQ(r.page.sizeHelp(), "14.9 GB of it is free for music and the rest.");
    EXPECT_EQ(r.card("flash").value("finish").value<IvraFinish>().name, "red");
    EXPECT_TRUE(r.card("hd").value("selected").toBool());

    // Another colour and size, then the chosen card again: back to the signature and the first size.
    r.page.chooseFinish(r.swatchNames().last());
    r.page.chooseCapacity(64);
    EXPECT_EQ(r.swatchNames(true), QStringList{r.swatchNames().last()});
    r.page.chooseModel("hd");
    EXPECT_EQ(r.swatchNames(true), QStringList{"platinum"});
    EXPECT_EQ(r.page.chosen().capacity(), 16);
}

TEST(PlayerSettingsPage, SizeHelpPerCapacity) {
    struct Case {
        const char* model;
        int gb;
        const char* free;
    };
    Rig r;
    // Free space is the size × 930,000,000 bytes, for example 16 × 0.93 = 14.88, shown as 14.9 GB,
    // and 64 × 0.93 = 59.52, shown as 59.5.
    for (const Case& c : {Case{"flash", 4, "3.7 GB"}, Case{"flash", 8, "7.4 GB"}, Case{"hd", 16, "14.9 GB"},
                          Case{"hd", 32, "29.8 GB"}, Case{"hd", 64, "59.5 GB"}}) {
        r.page.chooseModel(c.model);
        r.page.chooseCapacity(c.gb);
        EXPECT_EQ(r.page.chosen().capacity(), c.gb);
        EXPECT_EQ(r.page.sizeHelp(), QString(c.free) + " of it is free for music and the rest.");
        // The cast to qint64 comes before the multiply: 64 × 930,000,000 is too big for an int.
        EXPECT_EQ(r.page.musicSpace(), qint64(c.gb) * 930'000'000);
    }
}

// hd has no 8 GB size, so the page shows the first one; reading the capacity, its options or the
// help must not rewrite the stored 8.
TEST(PlayerSettingsPage, ForeignCapacityLightsFirstAndWritesNothing) {
    Rig r;
    r.defaults.set(SettingKeys::playerModel, QStringLiteral("hd"));
    r.defaults.set(SettingKeys::playerCapacity, 8);
    // The spy starts after the rig's own writes, so it counts only what the page's reads might
    // write.
    QSignalSpy writes(&r.defaults, &Defaults::changed);
    EXPECT_EQ(r.page.chosen().capacity(), 16);
    r.page.capacityOptions();
    r.page.sizeHelp();
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(r.stored(SettingKeys::playerCapacity).toInt(), 8);
}

TEST(PlayerSettingsPage, ColourHelpCapitalisesEachWord) {
    EXPECT_EQ(PlayerSettingsPage::capitalised("space grey"), "Space Grey");
    EXPECT_EQ(PlayerSettingsPage::capitalised("red"), "Red");
    Rig r;
    r.page.chooseFinish("red");
    EXPECT_EQ(r.page.colourHelp(), "Red, one of the 5 colours it came in.");
}

// An unknown music setting gives 0 MB and no help; any whenFull other than "stop" gets the
// least-played wording; a quality with no text of its own, here 200, gets an empty help.
TEST(PlayerSettingsPage, OddStoredValues) {
    Rig r;
    r.page.setMusic("none");
    EXPECT_EQ(r.page.musicFigure(), "\u2014");
    EXPECT_EQ(r.page.musicHelp(), "Music stays on this computer.");
    EXPECT_EQ(r.page.musicBytes(), 0);
    r.page.setMusic("x");
    EXPECT_EQ(r.page.musicFigure(), "0 MB");
    EXPECT_EQ(r.page.musicHelp(), "");
    r.page.setWhenFull("other");
    EXPECT_EQ(r.page.whenFullHelp(), "Songs you play least are left off first.");
    r.page.setWhenFull("stop");
    EXPECT_EQ(r.page.whenFullHelp(), "Sync stops and tells you what didn't fit.");
    for (const auto& [kbps, help] :
         QList<std::pair<int, QString>>{{192, "Fits more songs. Fine for earbuds."},
                                        {256, "Recommended. Hard to tell from the original."},
                                        {320, "Best sound, takes the most space."},
                                        {200, ""}}) {
        r.page.setQuality(kbps);
        EXPECT_EQ(r.page.qualityHelp(), help) << kbps;
    }
}

// Under "choose" the total counts only the picked songs: none at first, then Zed's single 3 GB
// song.
TEST(PlayerSettingsPage, MusicBytesFollowPicksAndSetting) {
    Rig r;
    QSignalSpy changed(&r.page, &PlayerSettingsPage::musicBytesChanged);
    r.page.setMusic("choose");
    EXPECT_EQ(r.page.musicBytes(), 0);
    EXPECT_TRUE(r.page.showsChosenMusic());
    r.picks.add({PlayerPick::artist("Zed")}, [](const QString&) {});
    EXPECT_EQ(r.page.musicBytes(), 3'000'000'000);
    // A setting the count does not read leaves it alone.
    const int before = int(changed.count());
    r.page.setName("pocket");
    EXPECT_EQ(changed.count(), before);
}

// Builds its own stores because the liked pick needs a player to read likes from.
TEST(PlayerSettingsPage, MusicBytesFollowLikes) {
    TestHome home;
    Defaults defaults;
    const Song big = sized("/m/z1.mp3", "Zed", "Z", 3'000'000'000);
    std::unique_ptr<LibraryStore> library =
        libraryWith(defaults, {sized("/m/a1.mp3", "Abe", "A", 1'000'000'000), big});
    PlaylistStore playlists;
    PlayerMusic picks{defaults};
    AppModel app{defaults};
    FakeMediaBackend backend;
    Player player(defaults, backend);
    player.setStores(library.get(), nullptr);
    PlayerSettingsPage page{{&defaults, library.get(), &playlists, &picks, &player, &app}};
    page.setMusic("choose");
    // The pick is the "liked" auto playlist; nothing is liked yet, so the total starts at 0.
    picks.add({PlayerPick::playlist(AutoPlaylist(AutoPlaylist::liked).playlist())}, [](const QString&) {});
    EXPECT_EQ(page.musicBytes(), 0);

    // The "liked" pick grows and shrinks with the likes.
    player.toggleLike(std::optional<Song>(big));
    EXPECT_EQ(page.musicBytes(), 3'000'000'000);
    player.toggleLike(std::optional<Song>(big));
    EXPECT_EQ(page.musicBytes(), 0);
}

// A write from elsewhere to Defaults reaches the page through settingsChanged.
TEST(PlayerSettingsPage, OtherPagesWritesShowAtOnce) {
    Rig r;
    QSignalSpy spy(&r.page, &PlayerSettingsPage::settingsChanged);
    r.defaults.set(SettingKeys::syncConvert, false);
    EXPECT_GE(spy.count(), 1);
    EXPECT_FALSE(r.page.convert());
    // Converting off keeps the values it greys out.
    EXPECT_EQ(r.page.quality(), 256);
    EXPECT_FALSE(r.page.keepCopies());
}

// Forget turns off the sample player and hides the bar, but writes no setting and keeps the picks.
TEST(PlayerSettingsPage, ForgetOnlyDisconnects) {
    Rig r;
    r.page.chooseModel("hd");
    r.picks.add({PlayerPick::artist("Zed")}, [](const QString&) {});
    r.app.setSamplePlayer(true);
    EXPECT_TRUE(r.page.showsBar());
    QSignalSpy writes(&r.defaults, &Defaults::changed);
    r.page.forget();
    EXPECT_FALSE(r.app.samplePlayer());
    EXPECT_FALSE(r.page.showsBar());
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(r.picks.picks().size(), 1);
}

TEST(PlayerSettingsPage, SectionStartsOnSyncAndClamps) {
    Rig r;
    EXPECT_EQ(r.page.label(1), "when syncing");
    EXPECT_EQ(r.page.hint(3), "model, colour, name");
    // Sections run from 0 to 3, so 9 is clamped to the last one.
    r.page.setSection(9);
    EXPECT_EQ(r.page.section(), 3);
}

// Reads one role of every row, top to bottom.
QStringList column(const ChosenMusicModel& m, int role) {
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        out.append(m.data(m.index(i), role).toString());
    return out;
}

// Gives an undefined value when the file can't be opened, and the document as an array or an
// object otherwise.
QJsonValue picksFile() {
    // The picks are written on the stores' writer thread.
    JsonFile::waitForWrites();
    QFile f(PlayerMusic::filePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

TEST(ChosenMusicModel, RowsFollowPicksByIdentity) {
    Rig r;
    ChosenMusicModel& list = *r.page.chosenMusic();
    EXPECT_EQ(list.count(), 0);
    const Song song = r.library->songs().first();
    // "Gone Band" matches no song in the library, yet it keeps a row; its count of 0 reads "gone".
    r.picks.add({PlayerPick::artist("Abe"), PlayerPick::song(song), PlayerPick::artist("Gone Band")},
                [](const QString&) {});
    EXPECT_EQ(list.caption(), "chosen \u00B7 3");
    EXPECT_EQ(column(list, ChosenMusicModel::NameRole), QStringList({"Abe", song.title, "Gone Band"}));
    EXPECT_EQ(column(list, ChosenMusicModel::CountRole), QStringList({"2 songs", "1 song", "gone"}));
    EXPECT_EQ(column(list, ChosenMusicModel::ByRole), QStringList({"", "/ " + song.artist, ""}));
    EXPECT_EQ(column(list, ChosenMusicModel::PictureRole)[2], "");

    // A removal arrives as one row removed, the other rows untouched.
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    list.remove(1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(column(list, ChosenMusicModel::NameRole), QStringList({"Abe", "Gone Band"}));
    // The removal also reaches the picks file, which now holds two entries.
    EXPECT_EQ(picksFile().toArray().size(), 2);

    // A new pick arrives as one inserted row, and the earlier removal count stays the same.
    r.picks.add({PlayerPick::artist("Zed")}, [](const QString&) {});
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);

    list.clear();
    EXPECT_EQ(list.count(), 0);
    // Clearing still writes the file, as an empty array.
    EXPECT_TRUE(picksFile().isArray());
    EXPECT_EQ(picksFile().toArray().size(), 0);
}

TEST(ChosenMusicModel, CountWording) {
    EXPECT_EQ(ChosenMusicModel::countText(0), "gone");
    EXPECT_EQ(ChosenMusicModel::countText(1), "1 song");
    EXPECT_EQ(ChosenMusicModel::countText(12), "12 songs");
}

} // namespace
