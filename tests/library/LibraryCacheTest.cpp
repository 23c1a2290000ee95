#include "library/LibraryCache.h"
#include "support/TestHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

Song plain(const QString& path) {
    Song s;
    s.url = FileUrl::fromPath(path);
    s.title = QStringLiteral("Title");
    s.artist = s.albumArtist = QStringLiteral("Artist");
    s.album = QStringLiteral("Album");
    s.added = Date{100.5};
    s.modified = Date{786297600.987654321};
    s.bytes = 1234;
    s.duration = 215.123456789;
    return s;
}

// What the program read before the cache had a writer and reader of its own.
std::optional<QList<Song>> readTheQtWay(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    return Song::listFromJson(doc.array());
}

// Odd songs written by the cache's writer read back equal under both readers, and a cache written the Qt
// way (older files) reads back equal under the new reader.
TEST(LibraryCache, OddSongsRoundTripUnderBothReaders) {
    QList<Song> songs;
    Song s = plain(QStringLiteral("/music/Åse & Co/01 #1 100% ?.flac"));
    s.title = QStringLiteral("Ünïcödé \"quoted\" back\\slash\ttab\nline \u0001 \U0001F3B5 日本語");
    s.albumArtistTag = QStringLiteral("");
    s.genre = QStringLiteral("(17)");
    s.year = 1971;
    songs.append(s);

    Song empty = plain(QStringLiteral("/music/empty fields.mp3"));
    empty.title = empty.artist = empty.album = empty.albumArtist = QString();
    empty.duration = 0;
    songs.append(empty);

    Song huge = plain(QStringLiteral("/music/huge.wav"));
    huge.bytes = std::numeric_limits<qint64>::max();
    huge.disc = std::numeric_limits<int>::min();
    huge.track = -1;
    huge.year = std::numeric_limits<int>::max();
    huge.added = Date::distantPast();
    huge.modified = Date{1e-300};
    huge.duration = 1e300;
    songs.append(huge);

    Song edited = plain(QStringLiteral("/music/edited.m4a"));
    edited.taggedTitle = QStringLiteral("Tagged");
    edited.taggedAlbum = QStringLiteral("Tagged Album");
    songs.append(edited);

    Song oddPath = plain(QStringLiteral("/music/[brackets] {braces} ;,=+$&'()*!~@: %41%.mp3"));
    songs.append(oddPath);

    // Four UTF-8 bytes per character in the path; every character of a text escaped as six.
    Song widest = plain(QStringLiteral("/music/\U0001F3B5\U0001F3B6 \u65e5/\U0001F3B5.flac"));
    widest.title = QString(3000, QChar(0x0001));
    widest.genre = QString(500, QChar(0x001f));
    songs.append(widest);

    const QByteArray text = LibraryCache::encode(songs);
    const auto qtWay = readTheQtWay(text);
    ASSERT_TRUE(qtWay) << text.constData();
    EXPECT_EQ(*qtWay, songs);
    const auto ours = LibraryCache::decode(text);
    ASSERT_TRUE(ours);
    EXPECT_EQ(*ours, songs);

    const QByteArray older = QJsonDocument(Song::listToJson(songs)).toJson(QJsonDocument::Indented);
    const auto fromOlder = LibraryCache::decode(older);
    ASSERT_TRUE(fromOlder);
    EXPECT_EQ(*fromOlder, songs);

    EXPECT_EQ(LibraryCache::decode("[]"), QList<Song>{});
}

// A song keeps disc, track and year in 32 bits; a cache may hold wider ones (it was written when songs kept
// 64). Both readers take such a number as the nearest it can hold, and keep the rest of the cache.
TEST(LibraryCache, NumbersBeyondWhatASongHoldsReadAsTheNearest) {
    struct Case {
        const char* key;
        const char* value;
        qint64 read;
    } cases[] = {
        {"disc", "4294967297", std::numeric_limits<int>::max()},
        {"disc", "-9223372036854775808", std::numeric_limits<int>::min()},
        {"track", "1e15", std::numeric_limits<int>::max()},
        {"track", "2147483647", std::numeric_limits<int>::max()},
        {"year", "9007199254740993", std::numeric_limits<int>::max()},
        {"year", "-2147483649", std::numeric_limits<int>::min()},
    };
    const Song base = plain(QStringLiteral("/music/a.mp3"));
    const QByteArray other = LibraryCache::encode({plain(QStringLiteral("/music/b.mp3"))}).mid(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        QByteArray text = LibraryCache::encode({base});
        text.chop(2);
        text += ",\"" + QByteArray(c.key) + "\":" + c.value + "}," + other;
        for (const auto& read : {readTheQtWay(text), LibraryCache::decode(text)}) {
            ASSERT_TRUE(read) << text.constData();
            ASSERT_EQ(read->size(), 2);
            const Song& s = read->at(0);
            EXPECT_EQ(std::string(c.key) == "disc"    ? qint64(s.disc)
                      : std::string(c.key) == "track" ? qint64(s.track)
                                                      : qint64(s.year.value_or(0)),
                      c.read);
            EXPECT_EQ(read->at(1), plain(QStringLiteral("/music/b.mp3")));
        }
    }
}

// A lone surrogate (a broken tag) cannot be written as UTF-8: in a text it reads back as U+FFFD, in a path as
// "?" (as the cache always wrote them), and the rest of the song is kept.
TEST(LibraryCache, LoneSurrogatesReadBackAsReplacements) {
    Song s =
        plain(QStringLiteral("/music/a") + QChar(0xD800) + QStringLiteral("b/") + QChar(0xDC00) + ".mp3");
    s.title = QChar(0xDFFF) + QStringLiteral("x") + QChar(0xD83C);
    s.genre = QString(QChar(0xD800)) + QChar(0xD800);
    const QByteArray text = LibraryCache::encode({s});
    const auto ours = LibraryCache::decode(text);
    ASSERT_TRUE(ours);
    EXPECT_EQ(readTheQtWay(text), ours);
    Song expected = s;
    expected.url = FileUrl::fromPath(QStringLiteral("/music/a?b/?.mp3"));
    expected.title = QStringLiteral("\ufffdx\ufffd");
    expected.genre = QStringLiteral("\ufffd\ufffd");
    EXPECT_EQ(ours, QList<Song>{expected});
}

// JSON has no NaN or infinity: such a duration is stored as 0 instead of making the whole cache unreadable.
TEST(LibraryCache, NonFiniteNumbersAreWrittenAsZero) {
    Song nan = plain(QStringLiteral("/music/nan.mp3"));
    nan.duration = std::nan("");
    Song inf = plain(QStringLiteral("/music/inf.mp3"));
    inf.duration = std::numeric_limits<double>::infinity();
    const QByteArray text = LibraryCache::encode({nan, inf});
    for (const auto& read : {readTheQtWay(text), LibraryCache::decode(text)}) {
        ASSERT_TRUE(read);
        ASSERT_EQ(read->size(), 2);
        EXPECT_EQ(read->at(0).duration, 0);
        EXPECT_EQ(read->at(1).duration, 0);
        EXPECT_EQ(read->at(1).url, inf.url);
    }
}

// Each case replaces one value of a good song's text; both readers agree on every one.
TEST(LibraryCache, BothReadersAcceptAndRejectTheSameValues) {
    struct Case {
        const char* key;
        const char* value; // nullptr: the key is removed
        bool accepted;
    } cases[] = {
        {"disc", "1e19", false},
        {"disc", "-1e19", false},
        {"disc", "9223372036854775808", false},
        {"bytes", "18446744073709551615", false},
        {"year", "1e300", false},
        {"track", "1.5", false},
        {"bytes", "\"3\"", false},
        {"genre", "17", false},
        {"title", "null", false},
        {"added", "\"yesterday\"", false},
        {"url", "\"http://example.com/a.mp3\"", false},
        {"bytes", nullptr, false},
        {"url", nullptr, false},
        {"disc", "2.0", true},
        {"disc", "-9223372036854775808", true},
        {"bytes", "9223372036854775807", true},
        {"year", "null", true},
        {"genre", "null", true},
        {"albumArtistTag", nullptr, true},
        {"duration", "7", true},
        {"duration", "1e308", true},
        {"modified", "-6.3113904e10", true},
        {"unknownKey", "[1, {\"a\": 2}]", true},
    };
    Song base = plain(QStringLiteral("/music/a.mp3"));
    base.albumArtistTag = QStringLiteral("Tag");
    base.genre = QStringLiteral("Rock");
    base.year = 1999;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.value ? c.value : "(removed)"));
        QByteArray object = LibraryCache::encode({base});
        object = object.mid(1, object.size() - 2); // the one object
        QJsonObject o = QJsonDocument::fromJson(object).object();
        o.remove(QLatin1String(c.key));
        QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Compact);
        if (c.value) {
            text.chop(1);
            text += ",\"" + QByteArray(c.key) + "\":" + c.value + "}";
        }
        text = "[" + text + "]";
        EXPECT_EQ(readTheQtWay(text).has_value(), c.accepted) << text.constData();
        EXPECT_EQ(LibraryCache::decode(text).has_value(), c.accepted) << text.constData();
    }
    QByteArray one = LibraryCache::encode({base});
    for (const QByteArray& broken :
         {QByteArray(""), QByteArray("{}"), QByteArray("[1]"), QByteArray("[{\"url\": \"file:///a.mp3\""),
          QByteArray("[\"text\"]"), QByteArray("[] x"), QByteArray("[]]"), QByteArray("[][]"), one + "]",
          one + "[]", one + " 1", one.chopped(1), one.chopped(2) + ",\"unknownKey\": [1,,2]}]",
          one.chopped(2) + ",\"unknownKey\": {\"a\" 2}}]", one.chopped(2) + ",\"unknownKey\": tru}]"}) {
        EXPECT_FALSE(readTheQtWay(broken)) << broken.constData();
        EXPECT_FALSE(LibraryCache::decode(broken)) << broken.constData();
    }
}

// A large cache is read by a few threads, each from a piece of the text cut between two songs. Texts that
// look like a cut (inside a title, inside an unknown key's value) and a bad song in one piece give what
// reading the whole text gives.
TEST(LibraryCache, ReadingInPiecesGivesWhatTheWholeTextGives) {
    QList<Song> songs;
    for (int i = 0; i < 40; ++i) {
        Song s = plain(QStringLiteral("/music/A%1/%2.mp3").arg(i / 10).arg(i));
        s.title = QStringLiteral("Song %1").arg(i);
        songs.append(s);
    }
    songs[13].title = QStringLiteral("ends like a song: },{");
    songs[27].title = QStringLiteral("quoted \"},{\" inside");
    const QByteArray text = LibraryCache::encode(songs);
    // An unknown key whose value holds objects side by side, in a song near the middle.
    const qsizetype at = text.indexOf("\"title\":\"Song 20\"");
    ASSERT_GT(at, 0);
    QByteArray nested = text;
    nested.insert(at, "\"unknownKey\":[{\"a\":1},{\"b\":2}],");
    // A song without its path in the third quarter.
    QByteArray broken = text;
    const qsizetype url = broken.indexOf("\"url\"", broken.indexOf("/music/A3/31.mp3") - 20);
    ASSERT_GT(url, 0);
    broken.replace(url, 5, "\"xyz\"");

    for (int pieces : {1, 2, 3, 4, 7, 40, 100}) {
        SCOPED_TRACE(pieces);
        EXPECT_EQ(LibraryCache::decode(text, pieces), songs);
        EXPECT_EQ(LibraryCache::decode(nested, pieces), songs);
        EXPECT_FALSE(LibraryCache::decode(broken, pieces));
        EXPECT_FALSE(LibraryCache::decode(text + "]", pieces));
        EXPECT_FALSE(LibraryCache::decode(" x" + text, pieces));
    }
}

} // namespace
