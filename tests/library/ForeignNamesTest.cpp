// Song files whose names are not UTF-8 (old rips named in Latin-1: "caf\xe9.mp3", "tone\xff\xfe.mp3").
#include "core/Defaults.h"
#include "core/FileNames.h"
#include "core/JsonFile.h"
#include "library/FolderWatcher.h"
#include "library/LibraryCacheFile.h"
#include "library/LibraryStore.h"
#include "library/Playlist.h"
#include "platform/gst/GstMediaBackend.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8(bytes);
    return !utf8.hasError();
}

bool holdsLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// Files and folders made by their bytes, removed again at the end: the temporary home removes only what
// Qt can name, and Qt cannot name these.
class ByteNamed {
public:
    ~ByteNamed() {
        for (auto it = m_made.crbegin(); it != m_made.crend(); ++it)
            if (::unlink(it->constData()) != 0) ::rmdir(it->constData());
    }
    bool folder(const QByteArray& path) {
        if (::mkdir(path.constData(), 0755) != 0) return false;
        m_made.append(path);
        return true;
    }
    bool file(const QByteArray& path, const QByteArray& bytes) {
        const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        m_made.append(path);
        const bool whole = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        return ::close(fd) == 0 && whole;
    }
    // Something made by someone else, to be removed too.
    void adopt(const QByteArray& path) { m_made.append(path); }

private:
    QList<QByteArray> m_made;
};

bool exists(const QByteArray& path) {
    struct stat st;
    return ::stat(path.constData(), &st) == 0;
}

} // namespace

// Every name's bytes come back from its text, its URL text and the data files that keep paths (the
// playlists, likes, play counts and the listening log all hold the text in JSON), while UTF-8 names read as
// they always did and a name that is not UTF-8 shows as readable text.
TEST(FileNames, EveryNameComesBackByteForByte) {
    const struct {
        QByteArray name;
        QString readable;
    } cases[] = {
        {"/m/plain song.mp3", QStringLiteral("/m/plain song.mp3")},
        {"/m/\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xb5.flac", QString::fromUtf8("/m/\u00e9t\u00e9 \U0001F3B5.flac")},
        {"/m/tone\xff\xfe.mp3", QString::fromUtf8("/m/tone\u00ff\u00fe.mp3")},
        {"/m/Caf\xe9/01 Caf\xe9.mp3", QString::fromUtf8("/m/Caf\u00e9/01 Caf\u00e9.mp3")},
        {"/m/\x93quoted\x94.mp3", QString::fromUtf8("/m/\u201cquoted\u201d.mp3")}, // Windows' own bytes
        {"/m/cut\xe2\x82.mp3", QString::fromUtf8("/m/cut\u00e2\u201a.mp3")},       // a character cut short
        {"/m/overlong\xc0\xaf.mp3", QString::fromUtf8("/m/overlong\u00c0\u00af.mp3")},
        {"/m/surrogate\xed\xa0\x80.mp3", QString::fromUtf8("/m/surrogate\u00ed\u00a0\u20ac.mp3")},
        {"/m/beyond\xf4\x90\x80\x80.mp3", QString::fromUtf8("/m/beyond\u00f4\ufffd\u20ac\u20ac.mp3")},
        // U+10080's second half is U+DC80, the text of a byte 0x80, and must not be taken for one.
        {"/m/\xf0\x90\x82\x80\x80.mp3", QString::fromUtf8("/m/\U00010080\u20ac.mp3")},
        {"/m/replacement \xef\xbf\xbd and \xff.mp3",
         QString::fromUtf8("/m/replacement \ufffd and \u00ff.mp3")},
    };
    QSet<QString> texts;
    for (const auto& c : cases) {
        const QString text = FileNames::text(c.name);
        texts.insert(text);
        EXPECT_EQ(FileNames::bytes(text), c.name) << c.name.toHex().constData();
        if (isUtf8(c.name)) {
            EXPECT_EQ(text, QString::fromUtf8(c.name));
            EXPECT_FALSE(FileNames::holdsBytes(text));
        } else {
            EXPECT_TRUE(FileNames::holdsBytes(text)) << c.name.toHex().constData();
        }
        const QString shown = FileNames::readable(text);
        EXPECT_EQ(shown, c.readable) << c.name.toHex().constData();
        EXPECT_FALSE(holdsLoneSurrogate(shown));

        const FileUrl url{c.name};
        EXPECT_EQ(url.path(), text);
        EXPECT_EQ(FileUrl::fromPath(text), url);
        const std::optional<FileUrl> fromText = FileUrl::fromString(url.toString());
        ASSERT_TRUE(fromText) << url.toString().toStdString();
        EXPECT_EQ(fromText->utf8, c.name);
        const std::optional<FileUrl> fromUtf8 = FileUrl::fromUtf8(url.toString().toStdString());
        ASSERT_TRUE(fromUtf8);
        EXPECT_EQ(fromUtf8->utf8, c.name);
        // As a drop or a chooser hands it over.
        const std::optional<FileUrl> dropped = FileUrl::fromUrl(url.toUrl());
        ASSERT_TRUE(dropped);
        EXPECT_EQ(dropped->utf8, c.name);

        Playlist list;
        list.name = QStringLiteral("kept");
        list.paths = {text};
        const QByteArray saved = QJsonDocument(QJsonArray{list.toJson()}).toJson(QJsonDocument::Compact);
        EXPECT_TRUE(isUtf8(saved));
        const std::optional<Playlist> loaded =
            Playlist::fromJson(QJsonDocument::fromJson(saved).array().first());
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->paths.size(), 1);
        EXPECT_EQ(FileNames::bytes(loaded->paths.first()), c.name);
    }
    EXPECT_EQ(texts.size(), qsizetype(std::size(cases))); // no two names share a text
}

// The whole road of one such song: found by the scan, listed with a title that reads, kept in the cache
// and found there again by the next start, and played by the real engine. The music folder's own name may
// be such too.
TEST(ForeignNames, ASongNamedInLatin1IsListedCachedReloadedAndPlays) {
    const struct {
        QByteArray musicFolder; // under the home
        QByteArray cached;      // how the cache file writes the song's address
    } cases[] = {
        {"/Music", "/Music/Caf%E9/tone%FF%FE.mp3"},
        {"/M\xfcsik", "/M%FCsik/Caf%E9/tone%FF%FE.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.musicFolder.toHex().constData());
        TestHome home;
        ByteNamed made;
        const QByteArray musicBytes = FileNames::bytes(home.path()) + c.musicFolder;
        ASSERT_TRUE(made.folder(musicBytes));
        const QString music = FileNames::text(musicBytes);
        const QByteArray album = musicBytes + "/Caf\xe9";
        const QByteArray song = album + "/tone\xff\xfe.mp3";
        ASSERT_TRUE(made.folder(album));
        // Untagged: its title and album come from its names.
        ASSERT_TRUE(made.file(song, TestHome::readFile(fixturePath("untagged.mp3"))));
        Defaults defaults;
        defaults.set("libraryFolder", music);

        Song found;
        {
            LibraryStore store(defaults);
            ASSERT_TRUE(QTest::qWaitFor([&] { return store.loaded(); }, soonMs));
            store.scan();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !store.scanning(); }, soonMs));
            ASSERT_EQ(store.songs().size(), 1);
            found = store.songs().first();
            EXPECT_EQ(found.url.utf8, song);
            EXPECT_TRUE(store.song(found.path()));
            EXPECT_EQ(found.title, QString::fromUtf8("tone\u00ff\u00fe"));
            EXPECT_EQ(found.album, QString::fromUtf8("Caf\u00e9"));
            EXPECT_GT(found.duration, 0.5); // the file itself was read
            JsonFile::waitForWrites();
        }
        EXPECT_TRUE(TestHome::readFile(LibraryCacheFile::path()).contains(c.cached));
        {
            // The next start: from the cache, before any scan.
            LibraryStore store(defaults);
            ASSERT_TRUE(QTest::qWaitFor([&] { return store.loaded(); }, soonMs));
            ASSERT_EQ(store.songs().size(), 1);
            EXPECT_EQ(store.songs().first(), found);
        }

        GstMediaBackend engine(QStringLiteral("fakesink"));
        QSignalSpy ready(&engine, &MediaBackend::ready);
        QSignalSpy ended(&engine, &MediaBackend::ended);
        QSignalSpy failed(&engine, &MediaBackend::failed);
        engine.load(found.path());
        engine.play();
        EXPECT_TRUE(ready.wait(soonMs));
        EXPECT_TRUE(ended.count() > 0 || ended.wait(soonMs));
        EXPECT_TRUE(failed.isEmpty());
    }
}

// A folder named so is watched like any other: a song put into it later starts a scan. So is a music
// folder named so.
TEST(ForeignNames, AFolderNamedInLatin1IsWatched) {
    for (const QByteArray& musicFolder : {QByteArray("/music"), QByteArray("/m\xfcsik")}) {
        SCOPED_TRACE(musicFolder.toHex().constData());
        TestHome home;
        ByteNamed made;
        const QByteArray music = FileNames::bytes(home.path()) + musicFolder;
        ASSERT_TRUE(made.folder(music));
        const QByteArray before = music + "/Caf\xe9";
        ASSERT_TRUE(made.folder(before));
        int notices = 0;
        auto watcher = FolderWatcher::make(
            FileUrl{music}, [&] { ++notices; }, 150);
        ASSERT_TRUE(watcher);
        ASSERT_TRUE(QTest::qWaitFor([&] { return watcher->treeWatched(); }, soonMs));
        const QByteArray after = music + "/Na\xefve";
        ASSERT_TRUE(made.folder(after));
        ASSERT_TRUE(QTest::qWaitFor([&] { return notices >= 1; }, soonMs));
        QTest::qWait(600); // the folder's own batch, and any that was going to follow it
        for (const QByteArray& folder : {music, before, after}) {
            notices = 0;
            ASSERT_TRUE(made.file(folder + "/song\xe9.mp3", "x"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return notices >= 1; }, soonMs)) << folder.constData();
        }
    }
}

// Dropped, such a song is copied into the music folder under its own name, and then listed.
TEST(ForeignNames, ADroppedSongNamedInLatin1IsCopiedUnderItsName) {
    TestHome home;
    const QString music = home.folder("music");
    const QString drop = home.folder("drop");
    ByteNamed made;
    const QByteArray dropped = FileNames::bytes(drop) + "/tone\xff\xfe.mp3";
    ASSERT_TRUE(made.file(dropped, TestHome::readFile(fixturePath("tone.mp3"))));
    const QByteArray landed = FileNames::bytes(music) + "/Test Artist/Test Album/tone\xff\xfe.mp3";
    made.adopt(landed);
    Defaults defaults;
    defaults.set("libraryFolder", music);
    LibraryStore store(defaults);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.loaded(); }, soonMs));

    // A drop hands over URLs, each byte that is not plain written "%XX".
    const QUrl url = QUrl::fromEncoded("file://" + dropped.toPercentEncoding("/"));
    store.bringIn(QList<QUrl>{url});
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.importStatusText() == "added 1 song"; }, soonMs))
        << store.importStatusText().toStdString();
    EXPECT_TRUE(exists(landed)) << landed.constData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.songs().size() == 1; }, soonMs));
    EXPECT_EQ(store.songs().first().url.utf8, landed);
}
