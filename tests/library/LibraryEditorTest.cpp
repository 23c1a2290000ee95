/*
 * Tests for LibraryEditor: renaming songs and albums, choosing and removing album covers, and what
 * the editor reports and saves. Each change goes through the editor, is checked against the
 * editor's own edits and against LibraryEdits::load, and is reported through the callback that
 * Told records. Each test declares its Told before the editor, so the recorder it captured
 * outlives the editor.
 */
#include "library/LibraryEditor.h"
#include "support/Songs.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// What the editor told its owner, one entry per change: the songs' paths, then "|", then the albums.
struct Told {
    QStringList changes;
    // The callback captures this, so the Told must outlive any editor holding it. A song rename of
    // /m/Joni/Blue/1.mp3 records "/m/Joni/Blue/1.mp3|", and an album rename records "|" followed
    // by the album's id.
    LibraryEditor::Changed recorder() {
        return [this](const QStringList& songs, const QStringList& albums) {
            changes.append(songs.join(',') + '|' + albums.join(','));
        };
    }
};

// Without editedTo both songs keep the tag album "Blue". With editedTo "Bleu", album becomes
// "Bleu" and taggedAlbum keeps "Blue".
Album editorAlbum(std::optional<QString> editedTo = std::nullopt) {
    Song first = makeSong("/m/Joni/Blue/1.mp3", "Joni Mitchell", "Blue", "Blue");
    Song second = makeSong("/m/Joni/Blue/2.mp3", "Joni Mitchell", "Blue", "River");
    if (editedTo) {
        // As the collection shows an album whose name is edited: the tag name kept beside the new one.
        for (Song* s : {&first, &second}) {
            s->taggedAlbum = s->album;
            s->album = *editedTo;
        }
    }
    Album album;
    // The title and artist come from the first song, so editorAlbum("Bleu") has the title "Bleu".
    album.title = first.album;
    album.artist = first.albumArtist;
    album.songs = AlbumSongs({first, second});
    return album;
}

QUrl editorPicture(const TestHome& home, const QString& name) {
    QImage image(QSize(12, 12), QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Pictures are made in a folder of their own, outside the cover folder, so storedCovers counts
    // only the copies the editor made.
    const QString path = home.folder("pictures") + "/" + name;
    EXPECT_TRUE(image.save(path));
    return QUrl::fromLocalFile(path);
}

QStringList storedCovers() {
    return QDir(LibraryEdits::coverFolder()).entryList(QDir::Files);
}

} // namespace

TEST(LibraryEditor, TitlesAreSavedAndNameWhatTheyChange) {
    TestHome home;
    Told told;
    LibraryEditor editor(told.recorder());
    EXPECT_EQ(editor.edits(), LibraryEdits());
    Song song = makeSong("/m/Joni/Blue/1.mp3", "Joni Mitchell", "Blue", "Blue");
    const Album album = editorAlbum();

    // The spaces show that titles are trimmed: " Blue (live) " is saved as "Blue (live)".
    editor.rename(song, " Blue (live) ");
    editor.rename(album, "Bleu");
    EXPECT_EQ(told.changes, (QStringList{"/m/Joni/Blue/1.mp3|", "|" + album.id()}));
    EXPECT_EQ(editor.edits().songTitles.value(song.path()), "Blue (live)");
    EXPECT_EQ(editor.edits().albumTitles.value(album.id()), "Bleu");
    // Each rename is already in the saved record, with no separate save step.
    EXPECT_EQ(LibraryEdits::load(), editor.edits());

    // The song as shown now carries its tag title beside the edit: renaming back to the tag, not to the
    // shown title, takes the edit away. Likewise the album's tag name comes from its songs.
    song.taggedTitle = song.title;
    song.title = "Blue (live)";
    editor.rename(song, "Blue");
    editor.rename(editorAlbum("Bleu"), "Blue");
    // Renames that take an edit away still report, one entry each: two before and two here make 4.
    EXPECT_EQ(told.changes.size(), 4);
    EXPECT_TRUE(editor.edits().songTitles.isEmpty());
    EXPECT_TRUE(editor.edits().albumTitles.isEmpty());
    EXPECT_EQ(LibraryEdits::load(), LibraryEdits());
}

TEST(LibraryEditor, StartsFromTheSavedRecord) {
    TestHome home;
    const Album album = editorAlbum();
    {
        Told told;
        // The braces end this editor before the next one is built, so the next one sees only what
        // was saved.
        LibraryEditor first(told.recorder());
        first.rename(album, "Mine");
        ASSERT_TRUE(first.setCover(editorPicture(home, "a.png"), album));
    }
    Told told;
    LibraryEditor again(told.recorder());
    EXPECT_EQ(again.edits().albumTitles.value(album.id()), "Mine");
    // The record keeps the stored cover's file name, and the one file in the cover folder is that
    // copy.
    EXPECT_EQ(again.edits().covers.value(album.id()), storedCovers().value(0));
    // Loading the saved record reports nothing.
    EXPECT_TRUE(told.changes.isEmpty());
}

TEST(LibraryEditor, CoversKeepOnePictureAndTellOnlyWhatChanged) {
    TestHome home;
    Told told;
    LibraryEditor editor(told.recorder());
    const Album album = editorAlbum();
    const QString tell = "|" + album.id();

    // What is not a local picture changes nothing and tells nothing.
    const QString text = home.folder("pictures") + "/notes.jpg";
    TestHome::writeFile(text, "words, not pixels");
    // A file named .jpg whose bytes are not a picture is refused.
    EXPECT_FALSE(editor.setCover(QUrl::fromLocalFile(text), album));
    editor.coverChosen(QUrl(), album);
    editor.coverChosen(QUrl("https://example.com/c.jpg"), album);
    editor.removeCover(album);
    EXPECT_TRUE(told.changes.isEmpty());
    // None of the refused calls above wrote the edits file.
    EXPECT_FALSE(QFile::exists(LibraryEdits::file()));

    ASSERT_TRUE(editor.setCover(editorPicture(home, "a.png"), album));
    const QStringList first = storedCovers();
    ASSERT_EQ(first.size(), 1);
    editor.coverChosen(editorPicture(home, "b.png"), album);
    const QStringList second = storedCovers();
    ASSERT_EQ(second.size(), 1);
    // Choosing a second picture replaces the stored copy rather than adding one beside it, and the
    // new copy has another name.
    EXPECT_NE(second, first);
    EXPECT_EQ(LibraryEdits::load().covers.value(album.id()), second.first());
    EXPECT_EQ(editor.edits().cover(album.id())->path(), LibraryEdits::coverFolder() + "/" + second.first());

    editor.removeCover(album);
    EXPECT_TRUE(storedCovers().isEmpty());
    EXPECT_TRUE(LibraryEdits::load().covers.isEmpty());
    // One report each for setting, choosing and removing; the refused calls added none.
    EXPECT_EQ(told.changes, (QStringList{tell, tell, tell}));
}
