/*
 * Tests for the library editor: renaming songs and albums, setting and removing album covers, and
 * how LibraryEdits stores these edits and lays them over the library. An edit is kept only while
 * it differs from the tag, and an album keeps its id under a new title. A cover is written as a
 * JPEG of at most 1400 pixels in the cover folder, and its old file is deleted only once the
 * record no longer names it. The last test checks that editing the published collection in place
 * gives the same songs, albums, artists, lookups and change as deriving it all again.
 */
#include "PlaylistLibrary.h"
#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "library/PlayerPick.h"
#include "library/PlaylistStore.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString bluePath = "/m/Joni/Blue/1.mp3";

QList<Song> joni() {
    Song blue = makeSong(bluePath, "Joni Mitchell", "Blue", "Blue");
    blue.track = 1;
    Song river = makeSong("/m/Joni/Blue/2.mp3", "Joni Mitchell", "Blue", "River");
    river.track = 2;
    return {blue, river};
}

// The album's id, built from its tagged artist and title; album() looks albums up by it, edits and
// covers are stored under it, and it stays the same after a rename.
const QString blueID = albumKey("Joni Mitchell", "Blue");

QUrl pictureFile(const TestHome& home, const QString& name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString path = home.folder("pictures") + "/" + name;
    EXPECT_TRUE(image.save(path));
    return QUrl::fromLocalFile(path);
}

// Every file in the cover folder, so a test can see that a replaced or removed cover leaves no
// file behind.
QStringList coverFiles() {
    return QDir(LibraryEdits::coverFolder()).entryList(QDir::Files);
}

} // namespace

// One song rename: the test label, the name given, the title then shown, and the title stored as
// an edit, or none when the edit is taken away.
struct SongRenameCase {
    const char* label;
    QString name;
    QString shown;
    std::optional<QString> stored;
};

// Printed as its name: gtest lists the printed case beside the name, and would print the bytes otherwise.
void PrintTo(const SongRenameCase& c, std::ostream* os) {
    *os << c.label;
}

class EditSongTitle : public testing::TestWithParam<SongRenameCase> {};

TEST_P(EditSongTitle, StoresOnlyWhatDiffersFromTheTag) {
    TestHome home;
    Defaults defaults;
    auto library = libraryWith(defaults, joni());
    const SongRenameCase& c = GetParam();
    // Start from an edit, so that taking it away is seen too.
    library->editor().rename(*library->song(bluePath), "First edit");
    library->editor().rename(*library->song(bluePath), c.name);

    const Song now = *library->song(bluePath);
    EXPECT_EQ(now.title, c.shown);
    // taggedTitle keeps the tag's title only while an edit replaces it.
    EXPECT_EQ(now.taggedTitle, c.stored ? std::optional<QString>("Blue") : std::nullopt);
    const LibraryEdits saved = LibraryEdits::load();
    EXPECT_EQ(saved.songTitles.contains(bluePath), c.stored.has_value());
    if (c.stored) {
        EXPECT_EQ(saved.songTitles.value(bluePath), *c.stored);
    }
}

// Names are trimmed before comparing, so only spaces, or the tag title with padding, take the edit
// away, while "blue" differs from "Blue" in case and is kept. Each case is named by its label, so
// labels must stay letters and digits.
INSTANTIATE_TEST_SUITE_P(Names, EditSongTitle,
                         testing::Values(SongRenameCase{"onlySpaces", " \t\n", "Blue", std::nullopt},
                                         SongRenameCase{"tagTitle", "Blue", "Blue", std::nullopt},
                                         SongRenameCase{"tagTitlePadded", "  Blue ", "Blue", std::nullopt},
                                         SongRenameCase{"otherCase", "blue", "blue", "blue"},
                                         SongRenameCase{"newTitle", " Blue (live)\n", "Blue (live)",
                                                        "Blue (live)"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(EditAlbumTitle, RenamedAlbumKeepsItsIdentitySoPinsPicksAndCoversFindIt) {
    TestHome home;
    Defaults defaults;
    auto library = libraryWith(defaults, joni());
    PlaylistStore playlists;
    // The pick is made before the rename and must still find the album after it.
    const PlayerPick pick = PlayerPick::album(*library->album(blueID));
    ASSERT_TRUE(
        library->editor().setCover(pictureFile(home, "c.png", QSize(20, 20)), *library->album(blueID)));

    library->editor().rename(*library->album(blueID), " Blue (Remastered) ");
    const auto renamed = library->album(blueID);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->title, "Blue (Remastered)");
    // taggedAlbum holds the tag's album name while the title is edited.
    EXPECT_EQ(renamed->songs.first().taggedAlbum, QString("Blue"));
    EXPECT_TRUE(renamed->cover);
    EXPECT_EQ(titlesOf(pick.songs(*library, playlists, {})), QStringList({"Blue", "River"}));
    EXPECT_EQ(LibraryEdits::load().albumTitles.value(blueID), "Blue (Remastered)");

    // Another name replaces the edit; the tag name (from the songs, not the shown title) takes it away.
    library->editor().rename(*renamed, "Bleu");
    EXPECT_EQ(library->album(blueID)->title, "Bleu");
    library->editor().rename(*library->album(blueID), "Blue");
    EXPECT_EQ(library->album(blueID)->title, "Blue");
    EXPECT_FALSE(library->album(blueID)->songs.first().taggedAlbum);
    // Renaming back to the tag name removes the entry altogether rather than storing an equal
    // title.
    EXPECT_TRUE(LibraryEdits::load().albumTitles.isEmpty());

    // A restart lays the stored edits over the cache again.
    library->editor().rename(*library->album(blueID), "BLUE");
    library.reset();
    // The old store is dropped first; the new store's loader finds no songs, yet the album must
    // still show the edited title and its cover.
    LibraryStore again(defaults, [](auto&&...) { return QList<Song>{}; });
    ASSERT_TRUE(waitLoaded(again));
    EXPECT_EQ(again.album(blueID)->title, "BLUE");
    EXPECT_TRUE(again.album(blueID)->cover);
}

TEST(EditCover, ANewCoverReplacesTheOldFileAndRemovingDeletesIt) {
    TestHome home;
    Defaults defaults;
    auto library = libraryWith(defaults, joni());
    ASSERT_TRUE(
        library->editor().setCover(pictureFile(home, "big.png", QSize(2000, 1000)), *library->album(blueID)));
    const QStringList first = coverFiles();
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first.first().endsWith(".jpg"));
    const std::optional<FileUrl> cover = library->album(blueID)->cover;
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->path(), LibraryEdits::coverFolder() + "/" + first.first());
    QImageReader reader(cover->path());
    EXPECT_EQ(reader.format(), "jpeg");
    // 2000×1000 scaled so the longer side is 1400 gives 1400×700.
    EXPECT_EQ(reader.size(), QSize(1400, 700));

    library->editor().coverChosen(pictureFile(home, "small.png", QSize(10, 10)), *library->album(blueID));
    const QStringList second = coverFiles();
    ASSERT_EQ(second.size(), 1);
    // The new cover gets a new file name, and the old file is gone, leaving one file.
    EXPECT_NE(second, first);
    EXPECT_EQ(LibraryEdits::load().covers.value(blueID), second.first());

    library->editor().removeCover(*library->album(blueID));
    EXPECT_TRUE(coverFiles().isEmpty());
    EXPECT_FALSE(library->album(blueID)->cover);
    EXPECT_TRUE(LibraryEdits::load().covers.isEmpty());

    // Nothing to remove: nothing is written.
    QFile::remove(LibraryEdits::file());
    library->editor().removeCover(*library->album(blueID));
    EXPECT_FALSE(QFile::exists(LibraryEdits::file()));
}

TEST(EditCover, WhatIsNotAPictureLeavesTheCoverAsItWas) {
    TestHome home;
    Defaults defaults;
    auto library = libraryWith(defaults, joni());
    ASSERT_TRUE(
        library->editor().setCover(pictureFile(home, "c.png", QSize(10, 10)), *library->album(blueID)));
    const QStringList before = coverFiles();
    const QByteArray edits = TestHome::readFile(LibraryEdits::file());
    const QString text = home.folder("pictures") + "/notes.jpg";
    TestHome::writeFile(text, "words, not pixels");

    EXPECT_FALSE(library->editor().setCover(QUrl::fromLocalFile(text), *library->album(blueID)));
    EXPECT_FALSE(library->editor().setCover(QUrl("https://example.com/c.jpg"), *library->album(blueID)));
    // An empty URL from the chooser is ignored and does not clear the cover.
    library->editor().coverChosen(QUrl(), *library->album(blueID));
    EXPECT_EQ(coverFiles(), before);
    EXPECT_EQ(TestHome::readFile(LibraryEdits::file()), edits);
    EXPECT_EQ(library->album(blueID)->cover->path(), LibraryEdits::coverFolder() + "/" + before.first());
}

TEST(EditCover, TheOldPictureStaysWhileTheRecordStillNamesIt) {
    TestHome home;
    Defaults defaults;
    auto library = libraryWith(defaults, joni());
    ASSERT_TRUE(
        library->editor().setCover(pictureFile(home, "a.png", QSize(10, 10)), *library->album(blueID)));
    const QString old = coverFiles().first();
    // "edits.json" cannot be replaced while a folder stands in its place.
    QFile::remove(LibraryEdits::file());
    ASSERT_TRUE(QDir().mkpath(LibraryEdits::file()));

    ASSERT_TRUE(
        library->editor().setCover(pictureFile(home, "b.png", QSize(10, 10)), *library->album(blueID)));
    // The record cannot be saved, so it still names the old file, and that file is kept although
    // the album shows the new cover; removing the cover keeps it too.
    EXPECT_TRUE(coverFiles().contains(old));
    EXPECT_NE(library->album(blueID)->cover->path(), LibraryEdits::coverFolder() + "/" + old);
    library->editor().removeCover(*library->album(blueID));
    EXPECT_TRUE(coverFiles().contains(old));
    EXPECT_FALSE(library->album(blueID)->cover);
}

TEST(EditCover, ARecordCannotDeleteFilesOutsideCovers) {
    TestHome home;
    TestHome::writeFile(DataFolder::file("playlists.json"), "[]");
    // Names that reach outside the cover folder must delete nothing, neither a file one level up
    // nor the parent folder itself.
    LibraryEdits::forgetCover("../playlists.json");
    LibraryEdits::forgetCover("..");
    EXPECT_TRUE(QFile::exists(DataFolder::file("playlists.json")));
}

namespace {

// A small library with the cases where an edit moves things: songs that tie on disc and track (a title
// decides their order, and with it the album's year), an artist whose albums sort by year and title, an
// album artist spelled two ways, an untagged compilation whose album artist is resolved, and a song
// present twice.
QList<Song> movingLibrary() {
    QList<Song> songs;
    // Adds one song and returns its index, so the caller can set further fields on the stored
    // copy.
    const auto add = [&](const QString& path, const QString& artist, const QString& album,
                         const QString& title, qint64 track, std::optional<qint64> year = std::nullopt) {
        Song s = makeSong(path, artist, album, title);
        s.track = track;
        s.year = year;
        songs.append(s);
        return songs.size() - 1;
    };
    add("/m/Z/Tie/b.mp3", "Zed", "Tie", "Beta", 1, 1999);
    add("/m/Z/Tie/a.mp3", "Zed", "Tie", "Alpha", 1);
    add("/m/Z/Tie/c.mp3", "Zed", "Tie", "Gamma", 2, 1970);
    add("/m/Z/Early/1.mp3", "Zed", "Early", "One", 1, 1980);
    add("/m/Z/Same/1.mp3", "Zed", "Same", "One", 1, 1990);
    add("/m/Z/Other/1.mp3", "Zed", "Other", "One", 1, 1990);
    const qsizetype upper = add("/m/A/Gold/1.mp3", "ABBA", "Gold", "Dancing Queen", 1);
    // Both fields are set, so the album artist comes from the tag and is not resolved; the test
    // looks this album up as albumKey("abba", "Gold").
    songs[upper].albumArtistTag = songs[upper].albumArtist = "ABBA";
    const qsizetype lower = add("/m/A/Gold/2.mp3", "Abba", "Gold", "Waterloo", 2);
    songs[lower].albumArtistTag = songs[lower].albumArtist = "Abba";
    // Three artists on one untagged album: its album artist is resolved, and the test finds it
    // under "Various Artists".
    add("/m/Mix/1.mp3", "Ann", "Mix", "First", 1);
    add("/m/Mix/2.mp3", "Bob", "Mix", "Second", 2);
    add("/m/Mix/3.mp3", "Cy", "Mix", "Third", 3);
    // A second file with the same tags as b.mp3, so the library holds one of the two as a
    // duplicate.
    add("/m/Z/Tie/b.flac", "Zed", "Tie", "Beta", 1, 1999);
    return songs;
}

} // namespace

// An edit changes the published collection in place rather than deriving all of it again; after every kind
// of edit, the collection, its lookups and what the change names must be those of a whole derivation.
TEST(EditInPlace, EveryEditGivesWhatAWholeDerivationGives) {
    TestHome home;
    Defaults defaults;
    const QList<Song> raw = movingLibrary();
    auto library = libraryWith(defaults, raw);
    const QString tie = albumKey("Zed", "Tie");
    const QString gold = albumKey("abba", "Gold");
    const QString mix = albumKey("Various Artists", "Mix");

    // The edits run in order, each on the state the earlier ones left, so later steps undo earlier
    // ones.
    const std::function<void()> edits[] = {
        [&] { library->editor().rename(*library->song("/m/Z/Tie/a.mp3"), "Zulu"); }, // a tie now sorts last
        [&] {
            library->editor().rename(*library->song("/m/Z/Tie/b.flac"), "Aaa");
        }, // and back, by the kept copy
        [&] {
            library->editor().rename(library->duplicates().first(), "Omega");
        },                                                                   // a duplicate: nothing shows
        [&] { library->editor().rename(*library->album(tie), "A Tie"); },    // moves before "Early"
        [&] { library->editor().rename(*library->album(gold), "Arrival"); }, // artist spelled two ways
        [&] { library->editor().rename(*library->song("/m/A/Gold/2.mp3"), "Abba first"); },
        [&] { library->editor().rename(*library->album(mix), "Zz"); }, // a resolved album artist
        [&] { library->editor().rename(*library->song("/m/Mix/2.mp3"), "Zz"); },
        [&] {
            // An ASSERT here ends only this lambda, not the test.
            ASSERT_TRUE(
                library->editor().setCover(pictureFile(home, "c.png", QSize(8, 8)), *library->album(gold)));
        },
        [&] { library->editor().rename(*library->album(tie), ""); },                  // the edit taken away
        [&] { library->editor().rename(*library->song("/m/Z/Tie/a.mp3"), "Alpha"); }, // equal to the tag
        [&] { library->editor().removeCover(*library->album(gold)); },
        [&] {
            library->editor().rename(*library->album(albumKey("Zed", "Other")), "Same");
        }, // ties on every key
    };
    for (qsizetype step = 0; step < qsizetype(std::size(edits)); ++step) {
        // The step number shows in any failure and names the edit that broke.
        SCOPED_TRACE(step);
        const auto songsBefore = library->songs();
        const auto albumsBefore = library->albums();
        const auto artistsBefore = library->artists();
        edits[step]();
        // The reference: the raw songs with every stored edit applied in one pass.
        const DerivedCollection whole = DerivedCollection::build(raw, LibraryEdits::load());
        ASSERT_EQ(titlesOf(library->songs()), titlesOf(whole.songs));
        ASSERT_EQ(library->songs(), whole.songs);
        ASSERT_EQ(library->albums(), whole.albums);
        ASSERT_EQ(library->artists(), whole.artists);
        EXPECT_EQ(library->duplicates(), whole.duplicates);
        for (const Song& s : whole.songs)
            EXPECT_EQ(library->song(s.path()), s);
        for (const Album& a : whole.albums)
            EXPECT_EQ(library->album(a.id()), a);
        for (const Artist& a : whole.artists)
            EXPECT_EQ(library->artist(a.name), a);

        // The change expected from comparing the collections before and after; the lists are
        // sorted before comparing, as only their contents count.
        const LibraryChange expected = LibraryChange::between(songsBefore, whole.songs, albumsBefore,
                                                              whole.albums, artistsBefore, whole.artists);
        const auto sorted = [](QStringList l) {
            l.sort();
            return l;
        };
        const LibraryChange& change = library->lastChange();
        const auto paths = [](const QList<FileUrl>& urls) {
            QStringList out;
            for (const FileUrl& url : urls)
                out.append(url.path());
            return out;
        };
        EXPECT_EQ(sorted(paths(change.changedSongs)), sorted(paths(expected.changedSongs)));
        EXPECT_EQ(sorted(change.changedAlbums), sorted(expected.changedAlbums));
        EXPECT_EQ(sorted(change.changedArtists), sorted(expected.changedArtists));
        // An edit renames or moves songs but never adds or drops one.
        EXPECT_TRUE(change.addedSongs.isEmpty() && change.removedSongs.isEmpty());
    }
}
