/*
 * Tests for ArtistImageStore, which keeps one JPEG picture per artist in its folder, named from
 * the lower-cased artist name with every character but letters, marks and digits percent-escaped.
 * set() decodes a local picture, scales it so its longer side is at most 1400 pixels, writes it
 * and emits artistsChanged. remove() deletes the file, and has() and image() match names in any
 * case. The list of artists is read from the folder's file names when a store is built, so a fresh
 * store shows lower-cased names.
 */
#include "library/ArtistImageStore.h"
#include "core/DataFolder.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A picture file of the given size, filled with one colour so tests can tell pictures apart.
QUrl picture(const TestHome& home, const QString& name, QSize size, QColor colour = Qt::red) {
    // A flat single-colour RGB32 image decodes the same whether saved as PNG or JPEG, and lets a
    // later pixel check tell red from blue.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = home.folder("pictures") + "/" + name;
    EXPECT_TRUE(image.save(path));
    return QUrl::fromLocalFile(path);
}

// The path where the store keeps this artist's picture; fileName lower-cases the name, so any case
// of it gives the same path.
QString stored(const QString& artist) {
    return ArtistImageStore::folder() + "/" + ArtistImageStore::fileName(artist);
}

} // namespace

// gtest names each case after its printed form: the given size and the stored one. Static, as another
// test of the program may print sizes too.
static void PrintTo(const QSize& size, std::ostream* os) {
    *os << size.width() << 'x' << size.height();
}

class ArtistImageSize : public testing::TestWithParam<std::pair<QSize, QSize>> {};

TEST_P(ArtistImageSize, LongerSideAtMost1400AndNeverEnlarged) {
    TestHome home;
    ArtistImageStore store;
    const auto [given, expected] = GetParam();
    ASSERT_TRUE(store.set(picture(home, "p.png", given), "Someone"));
    QImageReader reader(stored("Someone"));
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), expected);
    EXPECT_EQ(store.image("someone").size(), expected);
}

// The shorter side scales by the same factor and is cut down to a whole pixel: 2000 × 1400 / 3000
// = 933.3 gives 933, and 1000 × 1400 / 3000 = 466.7 gives 466. For 6000×2 the factor would leave
// 0.47, yet one pixel is kept; pictures already within 1400 keep their size.
INSTANTIATE_TEST_SUITE_P(Sizes, ArtistImageSize,
                         testing::Values(std::pair{QSize(3000, 2000), QSize(1400, 933)},
                                         std::pair{QSize(1000, 3000), QSize(466, 1400)},
                                         std::pair{QSize(800, 600), QSize(800, 600)},
                                         std::pair{QSize(1400, 700), QSize(1400, 700)},
                                         std::pair{QSize(6000, 2), QSize(1400, 1)}));

TEST(ArtistImageStore, FileNamesKeepOnlyLettersMarksAndDigits) {
    const QList<std::pair<QString, QString>> cases = {
        {"Night/Day", "night%2Fday.jpg"},
        {"AC/DC & Friends", "ac%2Fdc%20%26%20friends.jpg"},
        {"Sigur Rós", "sigur%20rós.jpg"},
        {"..", "%2E%2E.jpg"},
        {"東京事変 2", "東京事変%202.jpg"},
        {"a\U0001F600", "a%F0%9F%98%80.jpg"},
        {QString("x") + QChar(0xD800), "artist.jpg"},
    };
    // Each escaped name must decode back to the lower-cased name; the lone surrogate cannot be
    // encoded, so it falls back to "artist.jpg", which has no way back.
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(ArtistImageStore::fileName(name), file) << name.toStdString();
        if (file != "artist.jpg") {
            EXPECT_EQ(ArtistImageStore::artistName(file), name.toLower());
        }
    }
}

TEST(ArtistImageStore, SetStoresOnePictureForEveryCaseOfTheName) {
    TestHome home;
    ArtistImageStore store;
    QSignalSpy changed(&store, &ArtistImageStore::artistsChanged);
    ASSERT_TRUE(store.set(picture(home, "red.png", QSize(50, 40)), "Night/Day"));
    EXPECT_TRUE(QFile::exists(ArtistImageStore::folder() + "/night%2Fday.jpg"));
    // Within one run the list keeps the name as first given to set(); a fresh store built from the
    // files sees only the lower-cased names.
    EXPECT_EQ(store.artists(), QStringList{"Night/Day"});
    EXPECT_TRUE(store.has("night/day"));
    EXPECT_EQ(store.image("NIGHT/DAY").size(), QSize(50, 40));
    EXPECT_EQ(changed.count(), 1);

    // Replacing keeps the list and publishes it again so the new picture is drawn.
    ASSERT_TRUE(store.set(picture(home, "blue.jpg", QSize(30, 30), Qt::blue), "night/day"));
    EXPECT_EQ(store.artists(), QStringList{"Night/Day"});
    EXPECT_EQ(changed.count(), 2);
    const QImage replaced = store.image("Night/Day");
    EXPECT_EQ(replaced.size(), QSize(30, 30));
    EXPECT_GT(qBlue(replaced.pixel(15, 15)), 200);

    ASSERT_TRUE(store.set(picture(home, "b.png", QSize(10, 10)), "Björk"));
    EXPECT_EQ(store.artists(), QStringList({"Björk", "Night/Day"}));

    ArtistImageStore restarted;
    EXPECT_EQ(restarted.artists(), QStringList({"björk", "night/day"}));
    EXPECT_EQ(restarted.image("Night/Day").size(), QSize(30, 30));
}

TEST(ArtistImageStore, ListsOnlyLowerCaseJpgNamesThatDecodeInNaturalOrder) {
    TestHome home;
    for (const char* name :
         {"b.jpg", "a10.jpg", "a9.jpg", "upper.JPG", "bad%zz.jpg", "bad%FF.jpg", "x.jpg.tmp"})
        TestHome::writeFile(ArtistImageStore::folder() + "/" + name, "not a picture");
    ArtistImageStore store;
    // Only names ending in lower-case ".jpg" whose escapes decode to valid text are listed, so
    // "upper.JPG", the bad escape "%zz", the byte "%FF" and the ".tmp" file are left out. Digits
    // compare by value, so "a9" comes before "a10".
    EXPECT_EQ(store.artists(), QStringList({"a9", "a10", "b"}));
    // Listed, but the file is no picture: no picture, and asked again next time.
    EXPECT_TRUE(store.has("B"));
    EXPECT_TRUE(store.image("b").isNull());
    QImage(4, 4, QImage::Format_RGB32).save(stored("b"), "JPEG");
    // The failed decode was not remembered, so once a real JPEG sits under the same name the next
    // image() call finds it.
    EXPECT_FALSE(store.image("b").isNull());

    // A file that arrives after start is not looked at.
    QImage(4, 4, QImage::Format_RGB32).save(stored("late"), "JPEG");
    EXPECT_TRUE(store.image("late").isNull());
}

TEST(ArtistImageStore, WhatIsNotAPictureIsRefusedAndChangesNothing) {
    TestHome home;
    ArtistImageStore store;
    ASSERT_TRUE(store.set(picture(home, "p.png", QSize(20, 10)), "Kept"));
    const QByteArray before = TestHome::readFile(stored("Kept"));
    const QString text = home.folder("pictures") + "/notes.png";
    TestHome::writeFile(text, "just some words");
    QSignalSpy changed(&store, &ArtistImageStore::artistsChanged);
    for (const QUrl& url : {QUrl::fromLocalFile(text), QUrl::fromLocalFile(home.path() + "/missing.png"),
                            QUrl("https://example.com/a.png"), QUrl()}) {
        // A text file with a picture name, a missing file, a remote URL and an empty URL are each
        // refused by set() for a known and an unknown artist, and chosen() stores nothing from
        // them either.
        EXPECT_FALSE(store.set(url, "Kept")) << url.toString().toStdString();
        EXPECT_FALSE(store.set(url, "New")) << url.toString().toStdString();
        store.chosen(url, "New");
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(store.artists(), QStringList{"Kept"});
    EXPECT_EQ(TestHome::readFile(stored("Kept")), before);
    EXPECT_FALSE(QFile::exists(stored("New")));
}

TEST(ArtistImageStore, RemoveTakesTheFileTheCacheAndEveryCaseOfTheName) {
    TestHome home;
    ArtistImageStore store;
    QSignalSpy changed(&store, &ArtistImageStore::artistsChanged);
    // Removing an artist who has no picture emits no artistsChanged.
    store.remove("Nobody");
    EXPECT_EQ(changed.count(), 0);

    store.chosen(picture(home, "p.png", QSize(8, 8)), "Night/Day");
    ASSERT_FALSE(store.image("night/day").isNull());
    store.remove("NIGHT/day");
    EXPECT_FALSE(store.has("Night/Day"));
    EXPECT_TRUE(store.image("Night/Day").isNull());
    EXPECT_FALSE(QFile::exists(stored("Night/Day")));
    EXPECT_TRUE(store.artists().isEmpty());
}

TEST(ArtistImageStore, PanelTexts) {
    EXPECT_EQ(ArtistImageStore::chooseButton(), "Use Picture");
    EXPECT_EQ(ArtistImageStore::chooseMessage("Björk"), "Choose a picture of Björk.");
}
