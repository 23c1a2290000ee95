#include "LastFMFakeServer.h"
#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "library/ArtistImageStore.h"
#include "library/LibraryEdits.h"
#include "library/PlayerMusic.h"
#include "library/PlaylistStore.h"
#include "playback/LastFMStore.h"
#include "playback/ListeningLog.h"
#include "support/CaseInChild.h"
#include "support/FileSizeLimit.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>

namespace {

// Every file under the data and config folders with its contents.
QMap<QString, QByteArray> storedFilesUnder(const TestHome& home) {
    QMap<QString, QByteArray> files;
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, TestHome::readFile(path));
    }
    return files;
}

QUrl storedPictureFile(const TestHome& home) {
    const QString path = home.folder("pictures") + "/face.png";
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(path));
    return QUrl::fromLocalFile(path);
}

// One kind of stored data. `change` makes a change the user would make (on a disk that takes nothing
// new, the files must all stay as they were); `holds` tells whether a store made now sees it, which, for a
// store's own file, it must, and for a picture it must not, since that change was refused.
struct StoreKind {
    const char* name;
    std::function<void()> before;
    std::function<void(const QUrl& picture)> change;
    std::function<bool()> holds;
    bool keptForLater = true;
};

// Last.fm answers one artist at once; the store saves its cache after it.
struct LastFMRun {
    LastFMFakeServer server;
    Defaults defaults;
    std::unique_ptr<LastFMStore> store;
    LastFMRun() {
        server.setHandler([](const LastFMFakeServer::Request& r) {
            return LastFMFakeServer::Response::json(
                r.method() == u"artist.getSimilar"
                    ? R"({"similarartists":{"artist":[{"name":"Low","match":"1"}]}})"
                    : R"({"toptags":{"tag":[{"name":"slowcore","count":50}]}})");
        });
        LastFMConnection connection;
        connection.endpoint = server.endpoint();
        connection.pause = [](double, std::function<void()> resume) { QTimer::singleShot(0, resume); };
        defaults.set(LastFMStore::keySetting, QStringLiteral("KEY"));
        store = std::make_unique<LastFMStore>(defaults, connection);
    }
    void lookUp(const QString& artist) {
        store->refresh({artist}, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !store->status().startsWith(u"looking up"); }, soonMs));
    }
};

bool storedCacheHas(const QString& artist) {
    Defaults defaults;
    return LastFMStore(defaults).artists().contains(artist);
}

const Listen storedListen{"/music/a.mp3", "Low", Date{700000000}, 30, 200, false};
PlayerPick storedPick(const QString& name) {
    return PlayerPick{PlayerPick::Kind::artist, name, name, std::nullopt};
}
bool storedPicksHold(const QString& name) {
    Defaults defaults;
    return PlayerMusic(defaults).picks().contains(storedPick(name));
}
bool storedPlaylistNamed(const QString& name) {
    PlaylistStore store;
    return std::any_of(store.playlists().cbegin(), store.playlists().cend(),
                       [&](const Playlist& p) { return p.name == name; });
}

const QList<StoreKind>& storeKinds() {
    static const QList<StoreKind> kinds{
        {"settings", [] { Defaults().set("volume", 0.5); },
         [](const QUrl&) {
             Defaults d;
             d.set("volume", 0.25);
             d.set("likes", QJsonArray{"/music/a.mp3"});
         },
         [] { return Defaults().doubleValue("volume", 0) == 0.25; }},
        {"playlists", [] { PlaylistStore().create(QStringLiteral("old"), {}); },
         [](const QUrl&) { PlaylistStore().create(QStringLiteral("new"), {}); },
         [] { return storedPlaylistNamed("new") && storedPlaylistNamed("old"); }},
        {"listening log", [] { ListeningLog().record(storedListen); },
         [](const QUrl&) { ListeningLog().record(storedListen); },
         [] { return ListeningLog().listens().size() == 2; }},
        {"player picks",
         [] {
             Defaults d;
             PlayerMusic(d).add({storedPick("Low")}, {});
         },
         [](const QUrl&) {
             Defaults d;
             PlayerMusic(d).add({storedPick("Björk")}, {});
         },
         [] { return storedPicksHold("Björk") && storedPicksHold("Low"); }},
        {"edits",
         [] {
             LibraryEdits e;
             e.songTitles.insert("/music/a.mp3", "Old");
             e.save();
         },
         [](const QUrl&) {
             LibraryEdits e = LibraryEdits::load();
             e.songTitles.insert("/music/a.mp3", "New");
             e.save();
         },
         [] { return LibraryEdits::load().songTitles.value("/music/a.mp3") == "New"; }},
        {"Last.fm", [] { LastFMRun().lookUp("Low"); }, [](const QUrl&) { LastFMRun().lookUp("Björk"); },
         [] { return storedCacheHas("björk") && storedCacheHas("low"); }},
        {"chosen covers", [] {}, [](const QUrl& picture) { LibraryEdits::keepCover(picture); },
         [] { return !QDir(LibraryEdits::coverFolder()).isEmpty(QDir::Files); }, false},
        {"artist pictures", [] {}, [](const QUrl& picture) { ArtistImageStore().set(picture, "Low"); },
         [] { return ArtistImageStore().has("Low"); }, false},
    };
    return kinds;
}

} // namespace

// On a disk that takes no more bytes, each store's change leaves every file as it was, not a short or empty
// one; the store's own data is kept and read back by a store made meanwhile, and written once the disk
// takes it. A picture is refused instead, leaving no file behind. The user is told why.
TEST(FullDisk, EachStoreLeavesItsFileWholeAndKeepsTheChange) {
    for (const StoreKind& kind : storeKinds()) {
        SCOPED_TRACE(kind.name);
        TestHome home;
        const QUrl picture = storedPictureFile(home);
        kind.before();
        JsonFile::waitForWrites();
        const QMap<QString, QByteArray> before = storedFilesUnder(home);
        {
            FileSizeLimit limit(1);
            kind.change(picture);
            JsonFile::waitForWrites();
        }
        EXPECT_EQ(storedFilesUnder(home), before);
        EXPECT_EQ(JsonFile::trouble(), QString("a file would pass the size limit"));
        EXPECT_EQ(kind.holds(), kind.keptForLater);

        JsonFile::retryUnsaved();
        JsonFile::waitForWrites();
        if (!kind.keptForLater) kind.change(picture); // chosen again once the disk takes it
        JsonFile::waitForWrites();
        EXPECT_TRUE(kind.holds());
        EXPECT_EQ(JsonFile::trouble(), std::nullopt);
        EXPECT_FALSE(JsonFile::hasUnsaved());
    }
}

namespace {

// The tests below need a file system of their own: they run again as a child in a user and mount namespace
// of its own (unshare), where a small tmpfs can be mounted without root.
constexpr char insideVariable[] = "VELTO_OWN_MOUNTS";

void runInOwnMounts(const char* childTest) {
    runCaseInChild({"unshare", "--user", "--map-root-user", "--mount"},
                   QStringLiteral("FullDiskInside.") + QLatin1String(childTest), insideVariable);
}

// A tmpfs of `kilobytes` at `folder`, taken away (lazily) when it goes.
class SmallDisk {
public:
    SmallDisk(const QString& folder, int kilobytes) : m_folder(QFile::encodeName(folder)) {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
        if (!m_mounted) m_error = std::strerror(errno);
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const char* error() const { return m_error; }
    bool setReadOnly(bool on) {
        const unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
        return ::mount(nullptr, m_folder.constData(), nullptr, flags, nullptr) == 0;
    }
    // Writes a filler file until the disk takes not one byte more.
    void fill() {
        QFile filler(QString::fromLocal8Bit(m_folder) + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
    }
    void empty() { QFile::remove(QString::fromLocal8Bit(m_folder) + "/filler"); }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    const char* m_error = "";
};

} // namespace

TEST(FullDisk, OnAFullTmpfsNothingTheUserHadIsLost) {
    runInOwnMounts("FullTmpfs");
}

TEST(FullDisk, InAReadOnlyDataFolderANewPlaylistIsKeptAndWrittenLater) {
    runInOwnMounts("ReadOnlyDataFolder");
}

// The data and config folders on one small disk, filled to the last byte: a volume change, listens and a
// new playlist each leave their files as they were, and land once there is room again.
TEST(FullDiskInside, FullTmpfs) {
    if (!qEnvironmentVariableIsSet(insideVariable)) GTEST_SKIP() << "run only inside the test above";
    TestHome home;
    const QString folder = home.folder("disk");
    SmallDisk disk(folder, 256);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + "/config"));

    QJsonArray likes;
    QJsonObject counts;
    for (int i = 0; i < 40; ++i) {
        if (i < 20) likes.append(QStringLiteral("/music/song %1.mp3").arg(i));
        counts.insert(QStringLiteral("/music/song %1.mp3").arg(i), i + 1);
    }
    {
        Defaults d;
        d.set("volume", 0.5);
        d.set("likes", likes);
        d.set("playCounts", counts);
        d.set("lastFMKey", "0123456789abcdef");
        ListeningLog().record(storedListen);
        PlaylistStore().create(QStringLiteral("old"), {});
    }
    const QByteArray settings = TestHome::readFile(Defaults::standardPath());
    const QByteArray log = TestHome::readFile(DataFolder::file("listening.json"));
    const QByteArray playlists = TestHome::readFile(PlaylistStore::filePath());

    disk.fill();
    {
        Defaults d;
        d.set("volume", 0.25);
        ListeningLog log;
        for (int i = 0; i < 5; ++i)
            log.record(storedListen);
        PlaylistStore().create(QStringLiteral("new"), {});
    }
    JsonFile::waitForWrites();
    EXPECT_EQ(TestHome::readFile(Defaults::standardPath()), settings);
    EXPECT_EQ(TestHome::readFile(DataFolder::file("listening.json")), log);
    EXPECT_EQ(TestHome::readFile(PlaylistStore::filePath()), playlists);
    EXPECT_EQ(JsonFile::trouble(), QString("the disk is full"));
    EXPECT_EQ(Defaults().doubleValue("volume", 0), 0.25);

    disk.empty();
    JsonFile::retryUnsaved();
    JsonFile::waitForWrites();
    EXPECT_EQ(JsonFile::trouble(), std::nullopt);
    const QJsonObject stored = Defaults::readFile(Defaults::standardPath());
    EXPECT_EQ(stored.value("volume").toDouble(), 0.25);
    EXPECT_EQ(stored.value("likes").toArray(), likes);
    EXPECT_EQ(stored.value("playCounts").toObject(), counts);
    EXPECT_EQ(stored.value("lastFMKey").toString(), "0123456789abcdef");
    EXPECT_EQ(ListeningLog().listens().size(), 6);
    EXPECT_EQ(PlaylistStore().playlists().size(), 2);
}

// A data folder that cannot be written: a new playlist is there for the rest of the run, held for a later
// write, and written once the folder can be.
TEST(FullDiskInside, ReadOnlyDataFolder) {
    if (!qEnvironmentVariableIsSet(insideVariable)) GTEST_SKIP() << "run only inside the test above";
    TestHome home;
    const QString folder = home.folder("disk");
    SmallDisk disk(folder, 256);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    PlaylistStore().create(QStringLiteral("old"), {});
    const QByteArray before = TestHome::readFile(PlaylistStore::filePath());
    ASSERT_TRUE(disk.setReadOnly(true));

    PlaylistStore store;
    store.create(QStringLiteral("new"), {});
    PlaylistStore::waitForWrites();
    EXPECT_EQ(store.playlists().size(), 2);
    EXPECT_EQ(TestHome::readFile(PlaylistStore::filePath()), before);
    EXPECT_EQ(JsonFile::trouble(), QString("its folder is read-only"));
    JsonFile::retryUnsaved();
    JsonFile::waitForWrites();
    EXPECT_EQ(JsonFile::trouble(), QString("its folder is read-only"));

    ASSERT_TRUE(disk.setReadOnly(false));
    JsonFile::retryUnsaved();
    JsonFile::waitForWrites();
    EXPECT_EQ(JsonFile::trouble(), std::nullopt);
    EXPECT_EQ(JsonFile::loadArray<Playlist>(PlaylistStore::filePath())->size(), 2);
}
