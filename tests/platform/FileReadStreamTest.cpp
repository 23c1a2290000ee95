#include "platform/tags/FileReadStream.h"
#include "support/RandomBytes.h"
#include "support/TestHome.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

#include <taglib/fileref.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>

#include <sys/stat.h>
#include <vector>

namespace {

using Position = TagLib::IOStream::Position;

// TagLib's own stream is the reference: every read and position must come out the same through ours.
TEST(FileReadStream, ReadsAndSeeksAsTagLibsOwnStream) {
    QTemporaryDir dir;
    const QString path = dir.filePath("song.mp3");
    constexpr long size = 100'000;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(randomBytes(int(size), 7));
    }
    struct Step {
        long offset;
        Position from;
        unsigned long length;
    };
    const Step steps[] = {
        {0, Position::Beginning, 10},       {10, Position::Current, 300},         // header, then a tag
        {0, Position::Current, 1},          {5000, Position::Beginning, 40000},   // a large read
        {-128, Position::End, 128},         {-160, Position::End, 32},            // ID3v1, APE footer
        {-1024, Position::End, 1024},       {-2048, Position::End, 1024},         // backwards, frame by frame
        {-3072, Position::End, 1024},       {-30000, Position::End, 1024},        // out of the window
        {-10, Position::End, 100},          {size + 50, Position::Beginning, 10}, // past the end
        {-5, Position::Beginning, 10},      {20, Position::Beginning, 0},         // before the start; nothing
        {40000, Position::Beginning, 9000}, {-4000, Position::Current, 8000},
        {0, Position::Beginning, 2 * size},
    };
    FileReadStream ours(QFile::encodeName(path));
    TagLib::FileStream theirs(QFile::encodeName(path).constData(), true);
    ASSERT_TRUE(ours.isOpen());
    EXPECT_EQ(ours.length(), theirs.length());
    int i = 0;
    std::vector<std::pair<TagLib::ByteVector, TagLib::ByteVector>> kept; // ours, theirs
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        ours.seek(step.offset, step.from);
        theirs.seek(step.offset, step.from);
        ASSERT_EQ(ours.tell(), theirs.tell());
        kept.emplace_back(ours.readBlock(step.length), theirs.readBlock(step.length));
        EXPECT_EQ(kept.back().first, kept.back().second);
        EXPECT_EQ(ours.tell(), theirs.tell());
    }
    // Blocks share the window they were read from: each stays as it was read while later reads fill other
    // windows.
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(kept[k].first, kept[k].second) << k;
    // A block written to (TagLib rewrites some in place) becomes a copy of its own: the file's bytes read
    // the same again.
    ours.seek(0);
    TagLib::ByteVector head = ours.readBlock(10);
    const TagLib::ByteVector before = head;
    head[0] = char(~head[0]);
    ours.seek(0);
    EXPECT_EQ(ours.readBlock(10), before);
    EXPECT_TRUE(ours.readOnly());
}

// The window is what saves the system calls: the tail of a file read backwards in TagLib's 1024-byte steps
// (as it looks for the last MPEG frame), then the tags at its very end, take one read.
TEST(FileReadStream, ReadingBackwardsFromTheEndTakesOneRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("song.mp3");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(randomBytes(200'000, 3));
    }
    FileReadStream stream(QFile::encodeName(path));
    for (long back = 1024; back <= FileReadStream::windowSize; back += 1024) {
        stream.seek(-back, Position::End);
        ASSERT_EQ(stream.readBlock(1024).size(), 1024u);
    }
    stream.seek(-128, Position::End);
    stream.readBlock(128);
    EXPECT_EQ(stream.reads(), 1);
}

// A FIFO named like a song would block a plain open until someone writes to it, and a device could be read
// forever: neither is opened, and making the stream returns at once.
TEST(FileReadStream, OnlyRegularFilesOpen) {
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo.mp3"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    for (const QByteArray& name : {fifo, QFile::encodeName(dir.path()), QByteArray("/dev/zero"),
                                   QFile::encodeName(dir.filePath("missing.mp3"))}) {
        SCOPED_TRACE(name.toStdString());
        FileReadStream stream(name);
        EXPECT_FALSE(stream.isOpen());
        EXPECT_TRUE(stream.readBlock(100).isEmpty());
    }
}

// A file that stops, once asked to, after `stopAfter` reads: as a quit does, from another thread, while a
// reader is inside TagLib.
class StoppingStream : public FileReadStream {
public:
    StoppingStream(const QByteArray& name, int stopAfter)
        : FileReadStream(name, &m_stop), m_left(stopAfter) {}
    TagLib::ByteVector readBlock(unsigned long length) override {
        ++calls;
        if (--m_left == 0) m_stop = true;
        return FileReadStream::readBlock(length);
    }
    int calls = 0;

private:
    std::atomic<bool> m_stop{false};
    int m_left;
};

// A gigabyte with no audio in it, named .mp3 (sparse: noise at its start, the rest a hole). TagLib looks for
// a frame in it a byte at a time, to its end and back from its end: the stream lets it search only so far,
// so the read ends soon, with no length; and a stop ends it at once, whatever TagLib is doing.
TEST(FileReadStream, GarbageIsSearchedOnlySoFarAndAStopEndsTheRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("garbage.mp3");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(randomBytes(1 << 20, 71));
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    const QByteArray name = QFile::encodeName(path);
    {
        FileReadStream stream(name);
        const TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Average);
        ASSERT_FALSE(ref.isNull());
        EXPECT_LE(stream.searched(), FileReadStream::searchBudget + FileReadStream::windowSize);
        EXPECT_EQ(ref.audioProperties()->lengthInMilliseconds(), 0);
    }
    for (int stopAfter : {1, 3, 50}) {
        SCOPED_TRACE(stopAfter);
        StoppingStream stream(name, stopAfter);
        const TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Average);
        // Each read after the stop gives nothing and touches the file no more.
        EXPECT_LE(stream.reads(), stopAfter);
        EXPECT_LT(stream.searched(), 64 * FileReadStream::windowSize);
    }
}

// Every odd and broken file TagLib's own tests keep, and our fixtures, parse to the same tags and audio
// properties through our stream as through TagLib's.
TEST(FileReadStream, EveryCorpusFileParsesAsThroughTagLibsStream) {
    QStringList paths;
    for (const QString& folder : {corpusPath(), fixturePath(QString())}) {
        QDirIterator it(folder, QDir::Files);
        while (it.hasNext())
            paths.append(it.next());
    }
    ASSERT_GT(paths.size(), 100);
    for (const QString& path : std::as_const(paths)) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray name = QFile::encodeName(path);
        FileReadStream ours(name);
        TagLib::FileStream theirs(name.constData(), true);
        const TagLib::FileRef a(&ours, true, TagLib::AudioProperties::Average);
        const TagLib::FileRef b(&theirs, true, TagLib::AudioProperties::Average);
        ASSERT_EQ(a.isNull(), b.isNull());
        if (a.isNull()) continue;
        EXPECT_EQ(a.file()->properties().toString().to8Bit(true),
                  b.file()->properties().toString().to8Bit(true));
        ASSERT_EQ(a.audioProperties() == nullptr, b.audioProperties() == nullptr);
        if (!a.audioProperties()) continue;
        EXPECT_EQ(a.audioProperties()->lengthInMilliseconds(), b.audioProperties()->lengthInMilliseconds());
        EXPECT_EQ(a.audioProperties()->bitrate(), b.audioProperties()->bitrate());
        EXPECT_EQ(a.audioProperties()->sampleRate(), b.audioProperties()->sampleRate());
        EXPECT_EQ(a.audioProperties()->channels(), b.audioProperties()->channels());
    }
}

} // namespace
