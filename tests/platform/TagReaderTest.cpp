#include "platform/tags/TagReader.h"
#include "platform/tags/FileReadStream.h"
#include "platform/tags/RawId3.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <taglib/aifffile.h>
#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

namespace {

struct Format {
    const char* file;
    const char* track;
};

// Printed as its name: gtest lists the printed case beside the name, and would print the bytes otherwise.
void PrintTo(const Format& c, std::ostream* os) {
    *os << c.file;
}

class TaggedFixture : public ::testing::TestWithParam<Format> {};

// make-fixtures.sh tags each tone with the same fields and the cover, numbering them in this order.
TEST_P(TaggedFixture, ReadsEveryFieldTheLengthAndTheCover) {
    const Format f = GetParam();
    const QString path = fixturePath(QString::fromLatin1(f.file));
    const FileTags tags = TagReader::read(path);
    ASSERT_TRUE(tags.readable);
    const QString ext = QString::fromLatin1(f.file).section(QLatin1Char('.'), -1);
    EXPECT_EQ(tags.title, QStringList{"Tone " + ext});
    EXPECT_EQ(tags.artist, QStringList{"Test Artist"});
    EXPECT_EQ(tags.album, QStringList{"Test Album"});
    EXPECT_EQ(tags.albumArtist, QStringList{"Test Artist"});
    EXPECT_EQ(tags.genre, QStringList{"Electronic"});
    EXPECT_EQ(tags.date.value(0).left(4), "2019");
    EXPECT_EQ(tags.track.value(0), QString::fromLatin1(f.track));
    EXPECT_EQ(tags.disc.value(0).section(QLatin1Char('/'), 0, 0), "1");
    // Two seconds of tone; lossy encoders add a little priming.
    EXPECT_NEAR(tags.seconds, 2.0, 0.15);

    const QByteArray cover = TestHome::readFile(fixturePath("cover.jpg"));
    ASSERT_FALSE(cover.isEmpty());
    EXPECT_EQ(TagReader::embeddedPicture(path), cover);
}

INSTANTIATE_TEST_SUITE_P(Formats, TaggedFixture,
                         ::testing::Values(Format{"tone.mp3", "1/5"}, Format{"tone.flac", "2/5"},
                                           Format{"tone.m4a", "3/5"}, Format{"tone.ogg", "4/5"},
                                           Format{"tone.wav", "5/5"}, Format{"tone.aiff", "6/5"},
                                           Format{"tone.alac", "7/5"}),
                         [](const auto& info) { return std::string(info.param.file).substr(5); });

// TagLib's File::properties() on a WAV keeps only the ID3v2 tag when there is one; a file with nothing
// but RIFF INFO must still give its fields.
TEST(TagReader, WavWithOnlyRiffInfo) {
    const FileTags tags = TagReader::read(fixturePath("info-only.wav"));
    ASSERT_TRUE(tags.readable);
    EXPECT_EQ(tags.title, QStringList{"Info Title"});
    EXPECT_EQ(tags.artist, QStringList{"Info Artist"});
    EXPECT_EQ(tags.album, QStringList{"Info Album"});
    EXPECT_EQ(tags.genre, QStringList{"Jazz"});
    EXPECT_EQ(tags.date, QStringList{"1959"});
    EXPECT_EQ(tags.track, QStringList{"2"});
    EXPECT_NEAR(tags.seconds, 2.0, 0.05);
    EXPECT_TRUE(TagReader::embeddedPicture(fixturePath("info-only.wav")).isEmpty());
}

TEST(TagReader, UntaggedFilesHaveALengthAndNoTexts) {
    for (const char* name : {"untagged.m4a", "untagged.wav"}) {
        SCOPED_TRACE(name);
        const FileTags tags = TagReader::read(fixturePath(name));
        EXPECT_TRUE(tags.readable);
        EXPECT_GT(tags.seconds, 0.9);
        EXPECT_TRUE(tags.title.isEmpty() && tags.artist.isEmpty() && tags.track.isEmpty());
        EXPECT_TRUE(TagReader::embeddedPicture(fixturePath(name)).isEmpty());
    }
}

// TagLib opens some of these as "valid" (an empty MP3), so what counts is that nothing is made up.
TEST(TagReader, FilesWithoutAudioGiveLengthZeroAndNoTexts) {
    for (const char* name :
         {"empty.mp3", "garbage.m4a", "truncated.flac", "huge-frame.mp3", "broken/random.caf",
          "broken/random.aac", "broken/zero-length.m4a", "no-such-file.mp3"}) {
        SCOPED_TRACE(name);
        const FileTags tags = TagReader::read(fixturePath(name));
        EXPECT_EQ(tags.seconds, 0);
        EXPECT_TRUE(tags.title.isEmpty() && tags.artist.isEmpty() && tags.album.isEmpty());
        EXPECT_TRUE(TagReader::embeddedPicture(fixturePath(name)).isEmpty());
    }
}

// TagLib's own regression files: crashes, endless loops and huge allocations once, in many formats.
TEST(TagReader, EveryCorpusFileReadsWithoutCrashOrHang) {
    QDirIterator it(corpusPath(), QDir::Files);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == "README.md") continue;
        SCOPED_TRACE(path.toStdString());
        const FileTags tags = TagReader::read(path);
        EXPECT_TRUE(std::isfinite(tags.seconds));
        EXPECT_GE(tags.seconds, 0);
        if (!tags.readable) {
            EXPECT_EQ(tags.seconds, 0);
        }
        TagReader::embeddedPicture(path);
        ++files;
    }
    EXPECT_GT(files, 100);
    // Files whose tags TagLib reads (the corpus README lists what each holds).
    EXPECT_FALSE(TagReader::embeddedPicture(corpusPath("silence-44-s.flac")).isEmpty());
    EXPECT_FALSE(TagReader::embeddedPicture(corpusPath("has-tags.m4a")).isEmpty());
    EXPECT_FALSE(TagReader::embeddedPicture(corpusPath("lowercase-fields.ogg")).isEmpty());
}

// ID3v2 genres as taggers store them. TagLib turns "(17)Pop" into "Rock" and "Pop", so the stored text
// is read from the file's bytes; these files carry hand-made tags in each container that holds ID3v2.
namespace id3 {

QByteArray bigEndian(quint32 n, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((n >> (8 * i)) & 0xff));
    return out;
}

QByteArray synchsafe(quint32 n) {
    const char bytes[4] = {char((n >> 21) & 0x7f), char((n >> 14) & 0x7f), char((n >> 7) & 0x7f),
                           char(n & 0x7f)};
    return QByteArray(bytes, 4);
}

QByteArray frame(int major, const QByteArray& id, const QByteArray& data, char format = 0) {
    if (major == 2) return id.left(3) + bigEndian(data.size(), 3) + data;
    return id + (major == 4 ? synchsafe(data.size()) : bigEndian(data.size(), 4)) + QByteArray(1, 0) +
           QByteArray(1, format) + data;
}

QByteArray tag(int major, const QByteArray& frames, char flags = 0) {
    return QByteArray("ID3") + char(major) + char(0) + flags + synchsafe(frames.size()) + frames;
}

QByteArray genreTag(int major, const QByteArray& latin1) {
    return tag(major, frame(major, major == 2 ? "TT2" : "TIT2", QByteArray(1, 0) + "Song") +
                          frame(major, major == 2 ? "TCO" : "TCON", QByteArray(1, 0) + latin1));
}

// A copy of an untagged fixture with `tag` put where its container keeps ID3v2.
QString tagged(const QString& container, const QByteArray& tagBytes, const QString& folder) {
    QByteArray bytes = TestHome::readFile(fixturePath("untagged." + container));
    EXPECT_FALSE(bytes.isEmpty());
    QByteArray padded = tagBytes;
    if (padded.size() % 2) padded.append('\0');
    if (container == "mp3") {
        bytes.prepend(tagBytes);
    } else if (container == "wav") {
        QByteArray size = bigEndian(tagBytes.size(), 4);
        std::reverse(size.begin(), size.end());
        bytes += "id3 " + size + padded;
        QByteArray riff = bigEndian(bytes.size() - 8, 4);
        std::reverse(riff.begin(), riff.end());
        bytes.replace(4, 4, riff);
    } else {
        bytes += "ID3 " + bigEndian(tagBytes.size(), 4) + padded;
        bytes.replace(4, 4, bigEndian(bytes.size() - 8, 4));
    }
    const QString path = folder + "/song." + container;
    TestHome::writeFile(path, bytes);
    return path;
}

struct GenreCase {
    const char* label;
    const char* container;
    int major;
    QByteArray stored;
    QString expected;
};

// Printed as its name: gtest lists the printed case beside the name, and would print the bytes otherwise.
void PrintTo(const GenreCase& c, std::ostream* os) {
    *os << c.label;
}

class StoredGenre : public ::testing::TestWithParam<GenreCase> {};

TEST_P(StoredGenre, ReadsAsTheFileHoldsIt) {
    TestHome home;
    const GenreCase c = GetParam();
    const QString path = tagged(c.container, genreTag(c.major, c.stored), home.folder("songs"));
    const FileTags tags = TagReader::read(path);
    ASSERT_TRUE(tags.readable);
    EXPECT_EQ(tags.title, QStringList{"Song"});
    EXPECT_EQ(tags.genre.value(0), c.expected) << tags.genre.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Containers, StoredGenre,
    ::testing::Values(GenreCase{"mp3v23NumberAndName", "mp3", 3, "(17)Pop", "(17)Pop"},
                      GenreCase{"mp3v23NumberAlone", "mp3", 3, "(17)", "(17)"},
                      GenreCase{"mp3v24NumberAndName", "mp3", 4, "(17)Pop", "(17)Pop"},
                      GenreCase{"mp3v22NumberAndName", "mp3", 2, "(17)Pop", "(17)Pop"},
                      GenreCase{"mp3v24BareNumberIsAnId3v1Genre", "mp3", 4, "17", "Rock"},
                      GenreCase{"mp3v23PlainName", "mp3", 3, "Rock (live)", "Rock (live)"},
                      GenreCase{"wavNumberAndName", "wav", 3, "(17)Pop", "(17)Pop"},
                      GenreCase{"wavNumberAlone", "wav", 4, "(17)", "(17)"},
                      GenreCase{"aiffNumberAndName", "aiff", 3, "(17)Pop", "(17)Pop"},
                      GenreCase{"aiffNumberAlone", "aiff", 3, "(17)", "(17)"}),
    [](const auto& info) { return std::string(info.param.label); });

// The stored forms the reader has to undo before a frame's text can be read.
TEST(RawId3, ReadsTextFramesThroughTheirStoredForms) {
    const QByteArray utf16 = QByteArray("\x01\xff\xfe", 3) + QByteArray("(\0"
                                                                        "1\0"
                                                                        "7\0"
                                                                        ")\0"
                                                                        "P\0"
                                                                        "\xe9\0",
                                                                        12);
    struct Case {
        const char* label;
        QByteArray tag;
        std::optional<QStringList> expected;
    } cases[] = {
        {"utf16WithBom", tag(3, frame(3, "TCON", utf16)), QStringList{"(17)Pé"}},
        {"utf8Values", tag(4, frame(4, "TCON", QByteArray("\x03(17)Pop\0Jazz\0", 14))),
         QStringList{"(17)Pop", "Jazz"}},
        // Unsynchronised: the stored 0xFF 0x00 stands for 0xFF, and sizes count what is restored.
        {"unsynchronisedTag",
         QByteArray("ID3\x03\x00\x80", 6) + synchsafe(15) + "TCON" + bigEndian(4, 4) + QByteArray(2, 0) +
             QByteArray("\x00(1\xff\x00", 5),
         QStringList{QString("(1") + QChar(0xff)}},
        {"extendedHeader",
         tag(3, bigEndian(6, 4) + QByteArray(6, 0) + frame(3, "TCON", QByteArray(1, 0) + "(2)"), 0x40),
         QStringList{"(2)"}},
        {"groupedAndSized",
         tag(4, frame(4, "TCON", QByteArray(1, 7) + synchsafe(4) + QByteArray(1, 0) + "(3)", 0x41)),
         QStringList{"(3)"}},
        {"compressed", tag(3, frame(3, "TCON", QByteArray(1, 0) + "(4)", char(0x80))), std::nullopt},
        {"noSuchFrame", tag(3, frame(3, "TIT2", QByteArray(1, 0) + "x")), std::nullopt},
        {"sizePastTheEnd", tag(3, "TCON" + bigEndian(100, 4) + QByteArray(2, 0) + "\0(5)"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawId3::textFrame(c.tag, "TCON", "TCO"), c.expected) << c.label;
}

// Raw AAC has no tag of its own; taggers put ID3v2 in front and ID3v1 or APE behind, and none of them
// may count as audio.
TEST(TagReader, RawAacLengthFromItsFramesAndTagsAroundIt) {
    TestHome home;
    const QByteArray audio = TestHome::readFile(fixturePath("tone.aac"));
    ASSERT_FALSE(audio.isEmpty());
    const FileTags plain = TagReader::read(fixturePath("tone.aac"));
    ASSERT_TRUE(plain.readable);
    EXPECT_NEAR(plain.seconds, 2.0, 0.1);
    EXPECT_TRUE(plain.title.isEmpty());

    QByteArray v1 = "TAG" + QByteArray("Old Title").leftJustified(30, '\0') +
                    QByteArray("V1 Artist").leftJustified(30, '\0') + QByteArray(30, 0) + "1999" +
                    QByteArray(30, 0) + char(17);
    const QByteArray front = tag(3, frame(3, "TIT2", QByteArray(1, 0) + "Front Title") +
                                        frame(3, "TCON", QByteArray(1, 0) + "(17)Pop"));
    TagLib::APE::Tag apeTag;
    apeTag.setAlbum("APE Album");
    apeTag.setArtist("APE Artist");
    const TagLib::ByteVector apeBytes = apeTag.render();
    const QByteArray ape(apeBytes.data(), qsizetype(apeBytes.size()));
    const QString path = home.folder("songs") + "/song.aac";
    TestHome::writeFile(path, front + audio + ape + v1);
    const FileTags tags = TagReader::read(path);
    ASSERT_TRUE(tags.readable);
    EXPECT_DOUBLE_EQ(tags.seconds, plain.seconds);
    EXPECT_EQ(tags.title, (QStringList{"Front Title", "Old Title"}));
    EXPECT_EQ(tags.artist, (QStringList{"APE Artist", "V1 Artist"}));
    EXPECT_EQ(tags.album, QStringList{"APE Album"});
    EXPECT_EQ(tags.genre.value(0), "(17)Pop");
    EXPECT_EQ(tags.date, QStringList{"1999"});

    // An APE tag alone at the end, and no tag at all in front.
    TestHome::writeFile(path, audio + ape);
    const FileTags apeOnly = TagReader::read(path);
    EXPECT_DOUBLE_EQ(apeOnly.seconds, plain.seconds);
    EXPECT_EQ(apeOnly.album, QStringList{"APE Album"});
    EXPECT_TRUE(apeOnly.title.isEmpty());
}

// The fields as TagLib's property maps give them: every tag of the file, in the order the file's formats
// come, its values appended to those of the tags before and each value kept once; an ID3v2 genre that
// TagLib turned from a stored "(17)Pop" into numbers is read from the stored bytes. This is how the
// readers once made them, and what reading the fields straight from each tag must still give.
namespace maps {

void merge(TagLib::PropertyMap& into, const TagLib::PropertyMap& from) {
    for (auto it = from.begin(); it != from.end(); ++it) {
        TagLib::StringList& values = into[it->first];
        for (const TagLib::String& v : it->second)
            if (!values.contains(v)) values.append(v);
    }
}

bool allDigits(const TagLib::String& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

TagLib::PropertyMap id3(TagLib::ID3v2::Tag* tag, const QString& path, RawId3::Container container) {
    TagLib::PropertyMap map = tag->properties();
    const auto genres = tag->frameListMap().find("TCON");
    if (genres == tag->frameListMap().end() || genres->second.isEmpty()) return map;
    const auto* frame = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(genres->second.front());
    if (!frame) return map;
    const TagLib::StringList fields = frame->fieldList();
    if (std::none_of(fields.begin(), fields.end(), allDigits)) return map;
    const auto raw = RawId3::textFrame(RawId3::tagOf(path, container), "TCON", "TCO");
    if (!raw) return map;
    TagLib::StringList values;
    for (const QString& text : *raw) {
        TagLib::String value(text.toStdWString());
        if (allDigits(value) && value.size() <= 3) {
            const TagLib::String name = TagLib::ID3v1::genre(value.toInt());
            if (!name.isEmpty()) value = name;
        }
        values.append(value);
    }
    map.replace("GENRE", values);
    return map;
}

// nullopt where TagLib cannot open the file.
std::optional<FileTags> fields(const QString& path) {
    FileReadStream stream(QFile::encodeName(path));
    if (!stream.isOpen()) return std::nullopt;
    TagLib::FileRef ref(&stream, false);
    if (ref.isNull()) return std::nullopt;
    TagLib::File* file = ref.file();
    TagLib::PropertyMap map;
    if (auto* f = dynamic_cast<TagLib::MPEG::File*>(file)) {
        if (f->hasID3v2Tag()) merge(map, id3(f->ID3v2Tag(), path, RawId3::Container::mpeg));
        if (f->hasAPETag()) merge(map, f->APETag()->properties());
        if (f->hasID3v1Tag()) merge(map, f->ID3v1Tag()->properties());
    } else if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        if (f->hasID3v2Tag()) merge(map, id3(f->ID3v2Tag(), path, RawId3::Container::wav));
        if (f->hasInfoTag()) merge(map, f->InfoTag()->properties());
    } else if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
        if (f->hasID3v2Tag()) merge(map, id3(f->tag(), path, RawId3::Container::aiff));
    } else if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file)) {
        if (f->hasXiphComment()) merge(map, f->xiphComment()->properties());
        if (f->hasID3v2Tag()) merge(map, f->ID3v2Tag()->properties());
        if (f->hasID3v1Tag()) merge(map, f->ID3v1Tag()->properties());
    } else {
        map = file->properties();
    }
    const auto values = [&](const char* key) {
        QStringList out;
        const auto it = map.find(key);
        if (it != map.end())
            for (const TagLib::String& s : it->second)
                out.append(QString::fromStdWString(s.toWString()));
        return out;
    };
    FileTags tags;
    tags.title = values("TITLE");
    tags.artist = values("ARTIST");
    tags.album = values("ALBUM");
    tags.albumArtist = values("ALBUMARTIST");
    tags.genre = values("GENRE");
    tags.date = values("DATE");
    tags.track = values("TRACKNUMBER");
    tags.disc = values("DISCNUMBER");
    return tags;
}

} // namespace maps

// Hand-made files for what the corpus and the fixtures lack: several tags in one file with repeats
// between them, values TagLib rewrites (genre numbers, the "T" of a date, ID3v2.3 years), user-defined
// frames and fields named like ours, several values in one frame, texts in each ID3v2 encoding.
QStringList madeFiles(const QString& folder) {
    QStringList paths;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = folder + "/" + name;
        TestHome::writeFile(path, bytes);
        paths.append(path);
    };
    const auto text = [](const char* s) { return QByteArray(1, 0) + QByteArray(s); };
    const QByteArray utf16 = QByteArray("\x01\xff\xfeT\0\xe9\0t\0\xe9\0", 11);
    const QByteArray utf8 = QByteArray("\x03"
                                       "Caf\xc3\xa9"
                                       "\0Bar\0",
                                       11);
    const QByteArray v1 = "TAG" + QByteArray("Song").leftJustified(30, '\0') +
                          QByteArray("One").leftJustified(30, '\0') +
                          QByteArray("V1 Album").leftJustified(30, '\0') + "1999" + QByteArray(28, 0) +
                          char(0) + char(4) + char(17);
    const QByteArray mp3 = TestHome::readFile(fixturePath("untagged.mp3"));
    const QByteArray v23 =
        tag(3, frame(3, "TIT2", text("Song")) + frame(3, "TXXX", text("title") + '\0' + "Other") +
                   frame(3, "TXXX", text("Artist") + '\0' + "Lead") +
                   frame(3, "TPE1", QByteArray("\0One\0Two", 8)) + frame(3, "TYER", text("2001")) +
                   frame(3, "TCON", text("(17)Pop")) + frame(3, "TRCK", text("3/12")) +
                   frame(3, "TXXX", text("ALBUMARTIST") + '\0' + "Crew") + frame(3, "TPE2", utf16) +
                   frame(3, "TSSE", text("LAME")));
    write("v23-and-v1.mp3", v23 + mp3 + v1);
    const QByteArray v24 = tag(4, frame(4, "TIT2", utf8) + frame(4, "TDRC", text("2003-05-01T07:00:00")) +
                                      frame(4, "TCON",
                                            QByteArray("\0"
                                                       "17\0"
                                                       "Jazz",
                                                       8)) +
                                      frame(4, "TPOS", text(" 2/2")) + frame(4, "TALB", text("   ")) +
                                      frame(4, "TXXX", text("DATE") + '\0' + "T1980"));
    write("v24.mp3", v24 + mp3);
    // Two frames of one field, the later ID first: their values keep the frames' order.
    write("v24-two-dates.mp3", tag(4, frame(4, "TYER", text("1999")) + frame(4, "TDRC", text("2003")) +
                                          frame(4, "TIT2", text("Song"))) +
                                   mp3);
    write("v22.mp3", tag(2, frame(2, "TT2", text("Old")) + frame(2, "TP1", text("Who")) +
                                frame(2, "TCO", text("(9)")) + frame(2, "TYE", text("1988"))) +
                         mp3);
    write("v1-only.mp3", mp3 + v1);
    write("id3-around.flac", v23 + TestHome::readFile(fixturePath("tone.flac")) + v1);
    write("id3-and-info.wav", TestHome::readFile(fixturePath("tone.wav")));
    // MP4 items, one of them free-form and named like a field of ours.
    const QString m4a = folder + "/freeform.m4a";
    TestHome::writeFile(m4a, TestHome::readFile(fixturePath("tone.m4a")));
    {
        TagLib::MP4::File f(QFile::encodeName(m4a).constData());
        f.tag()->setItem("----:com.apple.iTunes:TITLE", TagLib::StringList("Free"));
        f.tag()->setItem("gnre", TagLib::MP4::Item(int(5)));
        f.tag()->setItem("trkn", TagLib::MP4::Item(4, 0));
        f.save();
    }
    paths.append(m4a);
    const QString m4a2 = folder + "/numbers.m4a";
    TestHome::writeFile(m4a2, TestHome::readFile(fixturePath("untagged.m4a")));
    {
        TagLib::MP4::File f(QFile::encodeName(m4a2).constData());
        f.tag()->setItem("disk", TagLib::MP4::Item(2, 3));
        f.tag()->setItem("\251nam", TagLib::StringList(TagLib::String("A")).append("B"));
        f.tag()->setItem("\251day", TagLib::StringList("2010"));
        f.save();
    }
    paths.append(m4a2);
    return paths;
}

// Every field the readers give, for every file of TagLib's corpus, of the fixtures and of the hand-made
// files, against the property maps.
TEST(TagReader, GivesEveryFieldAsThePropertyMapsDo) {
    TestHome home;
    QStringList paths = madeFiles(home.folder("made"));
    for (const QString& root : {corpusPath(), fixturePath("")}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains("/licences/") && !path.endsWith(".md")) paths.append(path);
        }
    }
    int compared = 0;
    for (const QString& path : std::as_const(paths)) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<FileTags> expected = maps::fields(path);
        if (!expected) continue; // read by the raw-AAC and discoverer paths, which keep their own tests
        const FileTags tags = TagReader::read(path);
        ++compared;
        const struct {
            const char* name;
            const QStringList& read;
            const QStringList& expected;
        } fields[] = {
            {"title", tags.title, expected->title}, {"artist", tags.artist, expected->artist},
            {"album", tags.album, expected->album}, {"albumArtist", tags.albumArtist, expected->albumArtist},
            {"genre", tags.genre, expected->genre}, {"date", tags.date, expected->date},
            {"track", tags.track, expected->track}, {"disc", tags.disc, expected->disc}};
        for (const auto& f : fields)
            EXPECT_EQ(f.read, f.expected) << f.name << ": " << f.read.join('|').toStdString() << " against "
                                          << f.expected.join('|').toStdString();
    }
    EXPECT_GT(compared, 150);
}
} // namespace id3
} // namespace
