/*
 * Tests for LibraryEdits, which lays saved edits over scanned songs. Title edits are keyed by a
 * song's path. Album title and cover edits are keyed by album artist and album joined with keySep,
 * in lower case as the keys here show. Apply sets the edited name and keeps the tag name beside
 * it. The tests also cover where a cover's path points and saving and loading the record. A file
 * that cannot be decoded is set aside and gives empty edits.
 */
#include "library/LibraryEdits.h"
#include "support/Songs.h"
#include "support/TestHome.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(LibraryEdits, TitleEditsFollowPathAndAlbumEditsFollowIdentity) {
    LibraryEdits edits;
    edits.songTitles.insert("/m/Joni/Blue/01.mp3", "All I Want (live)");
    // This one key matches both "Joni"/"Blue" and "Joni"/"BLUE", so album edits ignore case.
    edits.albumTitles.insert("joni" + keySep + "blue", "Blue (remaster)");

    const Song first = makeSong("/m/Joni/Blue/01.mp3", "Joni", "Blue", "All I Want");
    const Song later = makeSong("/m/Joni/Blue/11.mp3", "Joni", "BLUE", "Bonus"); // added later, other case
    Song moved = first;
    moved.url = FileUrl::fromPath("/m/Joni/Blue/01 moved.mp3");
    Song otherArtist = makeSong("/m/x.mp3", "Various Artists", "Blue");

    // Four songs go in and come out in the same order, each edited or left as it was.
    const QList<Song> out = edits.apply({first, later, moved, otherArtist});
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[0].title, "All I Want (live)");
    EXPECT_EQ(out[0].taggedTitle, "All I Want");
    EXPECT_EQ(out[0].album, "Blue (remaster)");
    EXPECT_EQ(out[0].taggedAlbum, "Blue");
    // The album's identity follows the tag names, so renaming the album does not split it from its
    // songs.
    EXPECT_EQ(out[0].albumID(), first.albumID()); // the rename keeps the identity
    EXPECT_EQ(out[1].album, "Blue (remaster)");
    EXPECT_EQ(out[1].taggedAlbum, "BLUE");
    // taggedTitle is set only on a song whose title was edited.
    EXPECT_FALSE(out[1].taggedTitle);
    EXPECT_EQ(out[2].title, "All I Want"); // the moved file lost its title edit
    EXPECT_FALSE(out[2].taggedTitle);
    EXPECT_EQ(out[2].album, "Blue (remaster)"); // but is still on the album
    EXPECT_EQ(out[3], otherArtist);             // another album artist: another album
}

TEST(LibraryEdits, NoTitleEditsReturnsTheVeryList) {
    LibraryEdits edits;
    edits.covers.insert("joni" + keySep + "blue", "ABC.jpg");
    const QList<Song> songs{makeSong("/m/a.mp3", "Joni", "Blue")};
    const QList<Song> out = edits.apply(songs);
    // With no title or album edits, apply hands back the same shared list without a copy, as the
    // equal data pointers show.
    EXPECT_EQ(out.constData(), songs.constData());
}

TEST(LibraryEdits, CoverIsInTheCoversFolderWhetherOrNotItExists) {
    TestHome home;
    LibraryEdits edits;
    edits.covers.insert("joni" + keySep + "blue", "0F1E2D3C-0000-4000-8000-000000000001.jpg");
    // The path is built from the stored name under the data home's VELTO/Covers, and no file has
    // to exist there.
    EXPECT_EQ(edits.cover("joni" + keySep + "blue")->path(),
              home.dataHome() + "/VELTO/Covers/0F1E2D3C-0000-4000-8000-000000000001.jpg");
    EXPECT_FALSE(edits.cover("joni" + keySep + "hejira"));
}

TEST(LibraryEdits, SaveAndLoad) {
    TestHome home;
    // Loading with no saved file gives empty edits.
    EXPECT_EQ(LibraryEdits::load(), LibraryEdits{}); // no file yet
    LibraryEdits edits;
    edits.songTitles.insert("/m/ä b.mp3", "Ä");
    edits.albumTitles.insert("a" + keySep + "b", "C");
    edits.covers.insert("a" + keySep + "b", "X.jpg");
    ASSERT_TRUE(edits.save());
    EXPECT_EQ(LibraryEdits::load(), edits);
}

TEST(LibraryEdits, UndecodableFileIsSetAsideAndGivesEmptyEdits) {
    // Each of these texts lacks a map, has a wrong type, or is not JSON.
    const char* broken[] = {
        R"({"songTitles":{},"albumTitles":{}})",                       // a map missing
        R"({"songTitles":{"/a.mp3":1},"albumTitles":{},"covers":{}})", // not text
        R"({"songTitles":[],"albumTitles":{},"covers":{}})",
        R"([])",
        "{not json",
    };
    for (const char* text : broken) {
        // A fresh home for each text, so exactly one set-aside file is expected.
        TestHome home;
        TestHome::writeFile(LibraryEdits::file(), text);
        EXPECT_EQ(LibraryEdits::load(), LibraryEdits{}) << text;
        // The unreadable file is moved beside the record under a name starting with
        // edits.json.unreadable-, and its bytes are kept unchanged.
        const QStringList aside = QDir(home.dataHome() + "/VELTO").entryList({"edits.json.unreadable-*"});
        ASSERT_EQ(aside.size(), 1) << text;
        EXPECT_EQ(TestHome::readFile(home.dataHome() + "/VELTO/" + aside.first()), QByteArray(text));
    }
    TestHome home;
    TestHome::writeFile(LibraryEdits::file(),
                        R"({"songTitles":{"/a.mp3":"A"},"albumTitles":{},"covers":{},"x":1})");
    // An extra key such as "x" does not make the record unreadable.
    EXPECT_EQ(LibraryEdits::load().songTitles.value("/a.mp3"), "A"); // other keys are ignored
}
