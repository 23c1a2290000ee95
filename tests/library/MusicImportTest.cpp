#include "library/MusicImport.h"
#include "library/LibraryScanner.h"
#include "library/SongFromFile.h"
#include "support/CaseInChild.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Copies a fixture and rewrites its tags with our tag tool.
QString taggedCopy(const QString& fixture, const QString& target, const QStringList& tags) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(fixturePath(fixture), target));
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QStringList args{target, "--clear"};
    args += tags;
    EXPECT_EQ(QProcess::execute(QStringLiteral(VELTO_BUILD_DIR "/velto-tagtool"), args), 0);
    return target;
}

QString identity(const Song& s) {
    return s.albumArtist + "|" + s.album + "|" + s.title;
}

QStringList filesUnder(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    out.sort();
    return out;
}
} // namespace

TEST(MusicImport, CleansFolderNames) {
    struct Case {
        QString in, out;
    } cases[] = {{"AC/DC", "AC-DC"},
                 {"...", "Unknown"},
                 {"", "Unknown"},
                 {"Album. ", "Album"},
                 {"..", "Unknown"},
                 {"../../etc", "-..-etc"},
                 {"a:b", "a-b"},
                 {QString("x") + QChar(0) + "y", "x-y"},
                 {" \t.hidden\n", "hidden"},
                 {"Sigur Rós", "Sigur Rós"}};
    for (const auto& c : cases)
        EXPECT_EQ(MusicImport::cleanFolderName(c.in), c.out) << c.in.toStdString();
    const QString longName = MusicImport::cleanFolderName(QString(200, QChar(0x00e9))); // 400 bytes
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_EQ(longName, QString(127, QChar(0x00e9)));
}

TEST(MusicImport, FilesByAlbumArtistSkipsKnownAndCopiesCovers) {
    TestHome home;
    const QString music = home.folder("music");
    const QString drop = home.folder("drop");
    taggedCopy("tone.mp3", drop + "/a/one.mp3", {"TITLE=One", "ARTIST=AC/DC", "ALBUM=...", "TRACKNUMBER=1"});
    taggedCopy("tone.flac", drop + "/a/two.flac",
               {"TITLE=Two", "ARTIST=Joni", "ALBUM=Blue", "ALBUMARTIST=Joni"});
    taggedCopy("tone.wav", drop + "/b/three.wav", {"TITLE=Known", "ARTIST=Joni", "ALBUM=Blue"});
    // Hostile tags never leave the music folder.
    taggedCopy("tone.m4a", drop + "/b/four.m4a", {"TITLE=Four", "ARTIST=../../../escape", "ALBUM=/etc"});
    TestHome::writeFile(drop + "/a/Front.JPG", "jpeg");
    TestHome::writeFile(drop + "/a/scan.png", "png");
    TestHome::writeFile(drop + "/a/notes.txt", "text");

    QStringList statuses;
    const auto result =
        MusicImport::run({FileUrl::fromPath(drop), FileUrl::fromPath(drop + "/missing")}, music,
                         {"Joni|Blue|Known"}, identity, [&](const QString& s) { statuses.append(s); });
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(result.alreadyHere, 1);
    EXPECT_EQ(result.endText, "added 3 songs, 1 already here");
    EXPECT_EQ(statuses.first(), "copying 1 of 4 songs");
    EXPECT_EQ(statuses.last(), "copying 4 of 4 songs");
    const QStringList files = filesUnder(music);
    EXPECT_TRUE(files.contains("AC-DC/Unknown/one.mp3")) << files.join(' ').toStdString();
    EXPECT_TRUE(files.contains("AC-DC/Unknown/Front.JPG"));
    EXPECT_TRUE(files.contains("AC-DC/Unknown/scan.png"));
    EXPECT_FALSE(files.contains("AC-DC/Unknown/notes.txt"));
    EXPECT_TRUE(files.contains("Joni/Blue/two.flac"));
    EXPECT_TRUE(files.contains("-..-..-escape/-etc/four.m4a")) << files.join(' ').toStdString();
    EXPECT_EQ(files.size(), 7);

    // Again, with nothing known: every earlier target exists now.
    const auto again = MusicImport::run({FileUrl::fromPath(drop)}, music, {}, identity, {});
    EXPECT_EQ(again.endText, "added 1 song, 3 already here"); // the known one is new to an empty library
}

TEST(MusicImport, LinksInsideTheMusicFolderNeverCarryACopyOutside) {
    TestHome home;
    const QString music = home.folder("music");
    const QString outside = home.folder("outside");
    const QString drop = home.folder("drop");
    // An artist folder that is a link to another disk, and a dangling link where a song would land.
    ASSERT_TRUE(QFile::link(outside, music + "/Linked"));
    QDir().mkpath(music + "/Joni/Blue");
    ASSERT_TRUE(QFile::link(outside + "/river.mp3", music + "/Joni/Blue/river.mp3"));
    taggedCopy("tone.mp3", drop + "/one.mp3", {"TITLE=One", "ARTIST=Linked", "ALBUM=Away"});
    taggedCopy("tone.mp3", drop + "/river.mp3", {"TITLE=River", "ARTIST=Joni", "ALBUM=Blue"});
    taggedCopy("tone.mp3", drop + "/stays.mp3", {"TITLE=Stays", "ARTIST=Joni", "ALBUM=Blue"});

    const auto result = MusicImport::run({FileUrl::fromPath(drop)}, music, {}, identity, {});
    // The linked artist folder leads outside: no copy goes there. The dangling link holds the name.
    EXPECT_EQ(result.endText, "added 1 song, 1 already here, 1 could not be copied");
    EXPECT_TRUE(filesUnder(outside).isEmpty()) << filesUnder(outside).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(music + "/Joni/Blue/stays.mp3"));
}

TEST(MusicImport, NothingToImport) {
    TestHome home;
    const QString music = home.folder("music");
    taggedCopy("tone.mp3", music + "/x/in.mp3", {"TITLE=In"});
    TestHome::writeFile(home.folder("drop") + "/readme.txt", "x");
    QDir().mkpath(home.path() + "/link-parent");
    QFile::link(music, home.path() + "/link-parent/music-link");
    // Dropped, the music folder's own songs are passed over; handed over (Open With, the command line),
    // they are what was asked for, and already here.
    const struct {
        QString item;
        const char* dropped;
        const char* handed;
    } cases[] = {
        {music, "no songs in what you dropped", "added 0 songs, 1 already here"},
        {music + "/x/in.mp3", "no songs in what you dropped", "added 0 songs, 1 already here"},
        {home.path() + "/link-parent", "no songs in what you dropped", "added 0 songs, 1 already here"},
        {home.folder("drop"), "no songs in what you dropped", "no songs in what you dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const QList<FileUrl> items{FileUrl::fromPath(c.item)};
        EXPECT_EQ(MusicImport::run(items, music, {}, identity, {}).endText, c.dropped);
        EXPECT_EQ(
            MusicImport::run(items, music, {}, identity, {}, nullptr, MusicImport::Source::handed).endText,
            c.handed);
    }
    EXPECT_TRUE(QFileInfo::exists(music + "/x/in.mp3"));
}

// Quitting stops an import within the copy under way: what was copied is whole, the song being copied
// leaves neither a partial file nor the album folder made for it, and nothing else is started.
TEST(MusicImport, StopEndsTheCopyUnderWay) {
    TestHome home;
    const QString drop = home.folder("Drop");
    for (int i = 1; i <= 5; ++i)
        taggedCopy("tone.mp3", drop + QString("/%1.mp3").arg(i),
                   {"TITLE=Song " + QString::number(i), "ARTIST=Artist " + QString::number(i)});
    const QString music = home.folder("Music");
    std::atomic<bool> stop{false};
    int started = 0;
    const auto result = MusicImport::run(
        {FileUrl::fromPath(drop)}, music, {}, identity,
        [&](const QString&) {
            if (++started == 2) stop = true; // set as the second file is about to be copied
        },
        &stop);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(result.added, 1);
    QStringList everything;
    QDirIterator it(music, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        everything.append(QDir(music).relativeFilePath(it.next()));
    everything.sort();
    EXPECT_EQ(everything, QStringList({"Artist 1", "Artist 1/Drop", "Artist 1/Drop/1.mp3"}));
    EXPECT_EQ(TestHome::readFile(music + "/Artist 1/Drop/1.mp3"), TestHome::readFile(drop + "/1.mp3"));
}

#include <fcntl.h>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
// A FIFO, a socket and a link to a device, each named like a song, in `folder`.
struct Impostors {
    QString fifo, socket, device, endless;
    int socketFd = -1;
    explicit Impostors(const QString& folder)
        : fifo(folder + "/pipe.mp3"), socket(folder + "/socket.aac"), device(folder + "/zero.mp3"),
          endless(folder + "/../pagemap.mp3") {
        EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
        EXPECT_TRUE(QFile::link("/dev/zero", device));
        EXPECT_TRUE(QFile::link("/proc/self/pagemap", endless));
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(socket);
        EXPECT_LT(size_t(name.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        EXPECT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~Impostors() {
        // Whatever still waits on the FIFO for a writer gets its end of file, so a failing run ends.
        const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) ::close(w);
        ::close(socketFd);
    }
};

// The import of `items`, given `soonMs`: a run still going by then is a hang, left behind on its own
// thread. A plain thread rather than Qt's pool, whose hand-over a thread sanitizer cannot see.
std::optional<MusicImport::Result> runWithin(const QList<FileUrl>& items, const QString& music) {
    auto done = std::make_shared<std::promise<MusicImport::Result>>();
    std::future<MusicImport::Result> result = done->get_future();
    std::thread([=] { done->set_value(MusicImport::run(items, music, {}, identity, {})); }).detach();
    if (!QTest::qWaitFor(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, soonMs))
        return std::nullopt;
    return result.get();
}
} // namespace

// Only regular files are songs, whatever their names: a FIFO (whose read waits for a writer that never
// comes), a socket and a link to /dev/zero (an endless empty file) are refused, dropped alone or in a
// folder beside real songs, and nothing of them reaches the music folder; nor does a file that reads on
// past its size.
TEST(MusicImport, RefusesWhatIsNotARegularFile) {
    TestHome home;
    const QString drop = home.folder("drop");
    const Impostors impostors(drop);
    taggedCopy("tone.mp3", drop + "/one.mp3", {"TITLE=One", "ARTIST=Joni", "ALBUM=Blue"});
    taggedCopy("tone.m4a", drop + "/two.m4a", {"TITLE=Two", "ARTIST=Joni", "ALBUM=Blue"});
    // A folder named like a song is a folder.
    taggedCopy("tone.flac", drop + "/Hejira.flac/three.flac", {"TITLE=Three", "ARTIST=Joni", "ALBUM=Hejira"});

    struct Case {
        const char* name;
        QStringList items;
        const char* endText;
        QStringList copied;
    } cases[] = {
        {"a FIFO alone", {impostors.fifo}, "no songs in what you dropped", {}},
        {"a socket alone", {impostors.socket}, "no songs in what you dropped", {}},
        {"a link to a device alone", {impostors.device}, "no songs in what you dropped", {}},
        // A regular file of the kernel's that says it is empty and reads on for hundreds of gigabytes.
        {"a link to an endless file", {impostors.endless}, "added 0 songs, 1 not a song", {}},
        {"each beside a song",
         {impostors.fifo, drop + "/one.mp3", impostors.device, impostors.socket, drop + "/Hejira.flac"},
         "added 2 songs",
         {"Joni/Blue/one.mp3", "Joni/Hejira/three.flac"}},
        {"the folder holding them all",
         {drop},
         "added 3 songs",
         {"Joni/Blue/one.mp3", "Joni/Blue/two.m4a", "Joni/Hejira/three.flac"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString music = home.folder(QString("music-%1").arg(&c - cases));
        QList<FileUrl> items;
        for (const QString& item : c.items)
            items.append(FileUrl::fromPath(item));
        const auto result = runWithin(items, music);
        ASSERT_TRUE(result) << "the import hangs";
        EXPECT_EQ(result->endText, c.endText);
        EXPECT_EQ(filesUnder(music), c.copied);
        if (c.copied.isEmpty()) {
            EXPECT_TRUE(QDir(music).isEmpty()) << "a folder was left behind";
        }
    }
}

// Each file's outcome is counted as what it is, and the end text says each with its own number: a song
// the library has is already here; an empty file (or a kernel file that says it is empty) is no song; a
// file that is gone, or a music folder that is a file or cannot be written, means no copy. None of those
// leaves anything in the music folder, and a file that is gone is never taken for a known song by its name.
TEST(MusicImport, EachOutcomeIsCountedApart) {
    TestHome home;
    const QString drop = home.folder("drop");
    const QString song =
        taggedCopy("tone.mp3", drop + "/one.mp3", {"TITLE=One", "ARTIST=Joni", "ALBUM=Blue"});
    const QString other =
        taggedCopy("tone.flac", drop + "/two.flac", {"TITLE=Two", "ARTIST=Joni", "ALBUM=Blue"});
    const QString known =
        taggedCopy("tone.mp3", drop + "/k/known.mp3", {"TITLE=Known", "ARTIST=Joni", "ALBUM=Blue"});
    const QString empty = drop + "/empty.mp3";
    TestHome::writeFile(empty, "");
    const QString kernel = drop + "/status.mp3";
    ASSERT_TRUE(QFile::link("/proc/self/status", kernel));
    const QString gone = drop + "/Joni/Blue/gone.mp3";
    const QString musicFile = home.path() + "/music-file";
    TestHome::writeFile(musicFile, "not a folder");
    // What the gone file's name alone would read as is a song the library has.
    const QSet<QString> knownSongs{"Joni|Blue|Known",
                                   identity(LibraryScanner::song(FileUrl::fromPath(gone)))};

    struct Case {
        const char* name;
        QStringList items;
        const char* endText;
        int added, alreadyHere, refused, failed;
        bool musicIsAFile = false;
    } cases[] = {
        {"one song", {song}, "added 1 song", 1, 0, 0, 0},
        {"two songs", {song, other}, "added 2 songs", 2, 0, 0, 0},
        {"a song the library has", {known}, "added 0 songs, 1 already here", 0, 1, 0, 0},
        {"an empty file", {empty}, "added 0 songs, 1 not a song", 0, 0, 1, 0},
        {"a link to a kernel file", {kernel}, "added 0 songs, 1 not a song", 0, 0, 1, 0},
        {"two that are no songs", {empty, kernel}, "added 0 songs, 2 not songs", 0, 0, 2, 0},
        {"a file that is gone", {gone}, "added 0 songs, 1 could not be copied", 0, 0, 0, 1},
        {"a song when the music folder is a file",
         {song},
         "added 0 songs, 1 could not be copied",
         0,
         0,
         0,
         1,
         true},
        {"all of them",
         {song, known, empty, gone, other},
         "added 2 songs, 1 already here, 1 not a song, 1 could not be copied",
         2,
         1,
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString music = c.musicIsAFile ? musicFile : home.folder(QString("music-%1").arg(&c - cases));
        QList<FileUrl> items;
        for (const QString& item : c.items)
            items.append(FileUrl::fromPath(item));
        const auto result = MusicImport::run(items, music, knownSongs, identity, {});
        EXPECT_EQ(result.endText, c.endText);
        EXPECT_EQ(result.added, c.added);
        EXPECT_EQ(result.alreadyHere, c.alreadyHere);
        EXPECT_EQ(result.refused, c.refused);
        EXPECT_EQ(result.failed, c.failed);
        if (c.musicIsAFile)
            EXPECT_EQ(TestHome::readFile(musicFile), "not a folder");
        else
            EXPECT_EQ(filesUnder(music).size(), c.added) << filesUnder(music).join(' ').toStdString();
    }
}

// A music folder that cannot be written takes no copy, and says so. Root writes into any folder: as root the
// case runs again in a user namespace of its own, as an ordinary user there.
TEST(MusicImport, AReadOnlyMusicFolderTakesNoCopy) {
    if (::geteuid() == 0)
        return runCaseInChild({"unshare", "--map-user=1000", "--map-group=1000"},
                              "MusicImport.AReadOnlyMusicFolderTakesNoCopy");
    TestHome home;
    const QString song =
        taggedCopy("tone.mp3", home.folder("drop") + "/one.mp3", {"TITLE=One", "ARTIST=Joni"});
    const QString music = home.folder("music");
    ASSERT_TRUE(QFile::setPermissions(music, QFile::ReadOwner | QFile::ExeOwner));
    const auto result = MusicImport::run({FileUrl::fromPath(song)}, music, {}, identity, {});
    QFile::setPermissions(music, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(result.endText, "added 0 songs, 1 could not be copied");
    EXPECT_TRUE(QDir(music).isEmpty());
}

// A copy is a new file of the user's: its mode comes from the umask, never from the source (a world-
// writable download, a read-only file from a disc), and so do the folders made for it.
TEST(MusicImport, CopiesTakeTheUsersDefaultMode) {
    TestHome home;
    const QString drop = home.folder("drop");
    const QString music = home.folder("music");
    const mode_t saved = ::umask(027);
    struct Case {
        QString name;
        QFile::Permissions source;
    } cases[] = {
        {"open.mp3", QFile::Permissions(0x6666)},     // rw-rw-rw-
        {"readonly.mp3", QFile::Permissions(0x4000)}, // r--------
        {"exec.mp3", QFile::Permissions(0x7755)},     // rwxr-xr-x
    };
    for (const Case& c : cases) {
        taggedCopy("tone.mp3", drop + "/" + c.name, {"TITLE=" + c.name, "ARTIST=Joni", "ALBUM=Blue"});
        ASSERT_TRUE(QFile::setPermissions(drop + "/" + c.name, c.source));
    }
    const auto result = MusicImport::run({FileUrl::fromPath(drop)}, music, {}, identity, {});
    ::umask(saved);
    EXPECT_EQ(result.endText, "added 3 songs");
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    for (const Case& c : cases)
        EXPECT_EQ(modeOf(music + "/Joni/Blue/" + c.name), 0640u) << c.name.toStdString();
    EXPECT_EQ(modeOf(music + "/Joni"), 0750u);
    EXPECT_EQ(modeOf(music + "/Joni/Blue"), 0750u);
}

#include <QElapsedTimer>
#include <csignal>

// A quit while an import waits on a file that does not answer (here a file whose lease another program
// holds, as a file server does with the files it has open; the kernel holds an open of it for 45 seconds)
// ends the process at once: the stuck import is left to end with it.
TEST(MusicImportQuit, AQuitDuringAStuckImportEndsTheProcess) {
    TestHome home;
    const QString music = home.folder("music");
    // Raw AAC, which is read for its length through an open that waits.
    const QString held = home.folder("drop") + "/held.aac";
    ASSERT_TRUE(QFile::copy(fixturePath("tone.aac"), held));
    std::signal(SIGIO, SIG_IGN); // the lease's holder is told of the open by SIGIO, which would end it
    const int lease = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_EQ(::fcntl(lease, F_SETLEASE, F_WRLCK), 0);

    QProcess child;
    child.start(QStringLiteral(VELTO_BUILD_DIR "/velto-import-quit-child"), {music, held});
    ASSERT_TRUE(child.waitForStarted(soonMs));
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += child.readAllStandardOutput();
            return said.contains("copying 1 of 1 songs");
        },
        soonMs))
        << said.toStdString();
    // Really stuck: a second on, the import has not ended.
    QTest::qWait(1000);
    said += child.readAllStandardOutput();
    ASSERT_FALSE(said.contains("added")) << said.toStdString();

    QElapsedTimer quitting;
    quitting.start();
    ::kill(pid_t(child.processId()), SIGTERM);
    // Well short of the 45 seconds the stuck open would take, with room for a sanitized build on a busy
    // machine.
    const bool ended = child.waitForFinished(20000);
    const qint64 took = quitting.elapsed();
    ::close(lease);
    ASSERT_TRUE(ended);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    RecordProperty("quitMs", int(took));
}
