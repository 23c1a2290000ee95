#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

TEST(DataFolder, FollowsXdgVariables) {
    TestHome home;
    EXPECT_EQ(DataFolder::path(), home.dataHome() + "/VELTO");
    EXPECT_EQ(DataFolder::formerPath(), home.dataHome() + "/Tamsk");
    EXPECT_EQ(Defaults::standardPath(), home.configHome() + "/VELTO/defaults.json");
}

TEST(JsonFile, WriteMakesFoldersAndReplacesWhole) {
    TestHome home;
    const QString path = DataFolder::file("deep/er/x.json");
    ASSERT_TRUE(JsonFile::write(path, QJsonDocument(QJsonArray{1, 2})));
    ASSERT_TRUE(JsonFile::write(path, QJsonDocument(QJsonArray{3})));
    EXPECT_EQ(TestHome::readFile(path), "[3]");
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1); // no temp file left
}

TEST(JsonFile, UndecodableFileIsSetAsideNotLost) {
    TestHome home;
    const QString path = DataFolder::file("playlists.json");
    TestHome::writeFile(path, "[{\"broken\": ");
    auto none = JsonFile::load<int>(path, [](const QJsonDocument&) { return std::optional<int>(1); });
    EXPECT_FALSE(none.has_value());
    EXPECT_FALSE(QFileInfo::exists(path));
    const QStringList aside = QDir(DataFolder::path()).entryList({"playlists.json.unreadable-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestHome::readFile(DataFolder::file(aside.first())), "[{\"broken\": ");

    // Valid JSON that the store's decoder rejects is set aside too; a missing file is quietly empty.
    TestHome::writeFile(path, "{}");
    EXPECT_FALSE((JsonFile::load<int>(path, [](const QJsonDocument&) { return std::optional<int>(); })));
    EXPECT_EQ(QDir(DataFolder::path()).entryList({"playlists.json.unreadable-*"}).size(), 2);
    EXPECT_FALSE((JsonFile::load<int>(path, [](const QJsonDocument&) { return std::optional<int>(1); })));
}

TEST(Defaults, KeepsTypesAcrossRestart) {
    TestHome home;
    {
        Defaults d;
        QSignalSpy spy(&d, &Defaults::changed);
        d.set("fadeOnPause", false);
        d.set("pins", QJsonArray{});
        d.set("smartDJArtists", QJsonArray{"Björk"});
        d.set("volume", 0.35);
        d.set("volume", 0.35); // unchanged: no signal, no write
        EXPECT_EQ(spy.count(), 4);
    }
    Defaults d;
    EXPECT_TRUE(d.value("fadeOnPause").isBool());
    EXPECT_FALSE(d.boolValue("fadeOnPause", true));
    EXPECT_TRUE(d.contains("pins"));
    EXPECT_TRUE(d.value("pins").isArray());
    EXPECT_EQ(d.stringList("smartDJArtists"), QStringList{"Björk"});
    EXPECT_EQ(d.doubleValue("volume", 1), 0.35);
    d.remove("pins");
    EXPECT_FALSE(Defaults().contains("pins"));
}

TEST(Defaults, BrokenFileIsSetAsideAndNotOverwritten) {
    TestHome home;
    TestHome::writeFile(Defaults::standardPath(), "{ not json");
    Defaults d;
    EXPECT_TRUE(d.all().isEmpty());
    d.set("accent", "cobalt");
    const QStringList aside = QDir(DataFolder::configPath()).entryList({"defaults.json.unreadable-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestHome::readFile(DataFolder::configPath() + "/" + aside.first()), "{ not json");
    EXPECT_EQ(Defaults().stringValue("accent"), "cobalt");
}

// A burst of changes is announced at once and lands in one file write, off the thread that made it.
TEST(Defaults, ChangesAreCoalescedIntoOneWrite) {
    TestHome home;
    Defaults d;
    QSignalSpy spy(&d, &Defaults::changed);
    for (int i = 1; i <= 10; ++i)
        d.set("volume", i / 10.0);
    EXPECT_EQ(spy.count(), 10);
    EXPECT_EQ(d.doubleValue("volume", 0), 1.0);
    EXPECT_EQ(d.writes(), 0);
    EXPECT_FALSE(QFileInfo::exists(Defaults::standardPath()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.writes() == 1; }, 3000));
    QTest::qWait(Defaults::writeDelayMs + 100);
    EXPECT_EQ(d.writes(), 1);
    const QJsonObject stored = QJsonDocument::fromJson(TestHome::readFile(Defaults::standardPath())).object();
    EXPECT_EQ(stored.value("volume").toDouble(), 1.0);
}

// A change made while an older write is still going out is written after it, by the same writer: the file
// ends with the newest settings, the older ones kept.
TEST(Defaults, AChangeFlushedDuringAWriteLandsAfterIt) {
    TestHome home;
    Defaults d;
    // Settings large enough that their write is still going out when the next change is flushed.
    const QString large(8 << 20, QLatin1Char('x'));
    d.set("lastFMKey", large);
    QTest::qWait(Defaults::writeDelayMs + 20);
    d.set("accent", "rose");
    d.flush();
    const QJsonObject stored = Defaults::readFile(Defaults::standardPath());
    EXPECT_EQ(stored.value("accent").toString(), "rose");
    EXPECT_EQ(stored.value("lastFMKey").toString(), large);
}

// Quitting writes what is pending without waiting for the timer.
TEST(Defaults, PendingChangesAreWrittenWhenTheApplicationQuits) {
    TestHome home;
    Defaults d;
    d.set("accent", "lime");
    EXPECT_EQ(d.writes(), 0);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
    EXPECT_EQ(d.writes(), 1);
    EXPECT_EQ(Defaults::readFile(Defaults::standardPath()).value("accent").toString(), "lime");
}

// The process killed outright in the middle of a burst of large writes leaves a whole file: the old one or
// a newer one, never a torn one. The child is this test binary, running the burst below until it dies.
TEST(Defaults, KilledDuringABurstLeavesAFileThatParses) {
    if (qEnvironmentVariableIsSet("VELTO_DEFAULTS_BURST")) GTEST_SKIP() << "the child's own run";
    TestHome home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELTO_DEFAULTS_BURST", Defaults::standardPath());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DefaultsBurstInside.*"});
    ASSERT_TRUE(child.waitForStarted());
    // Let several timed writes land, then kill it while it keeps changing. A sanitized child on a busy
    // machine takes seconds to start.
    ASSERT_TRUE(QTest::qWaitFor([] { return QFileInfo(Defaults::standardPath()).size() > 100000; }, 30000));
    QTest::qWait(700);
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(TestHome::readFile(Defaults::standardPath()), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_TRUE(doc.object().value("playCounts").isObject());
    EXPECT_GT(doc.object().value("volume").toDouble(), 0);
    // What a write cut short there left is known for the writer's own by the next start's clean-up.
    const QString folder = QFileInfo(Defaults::standardPath()).absolutePath();
    JsonFile::removeInterruptedWrites(folder, ".json", QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"defaults.json"});
}

TEST(DefaultsBurstInside, ChangesUntilKilled) {
    const QString path = qEnvironmentVariable("VELTO_DEFAULTS_BURST");
    if (path.isEmpty()) GTEST_SKIP() << "run only as the child of the test above";
    Defaults d(path);
    QJsonObject counts;
    for (int i = 0; i < 20000; ++i)
        counts.insert(QStringLiteral("/music/song %1.mp3").arg(i), i);
    d.set("playCounts", counts);
    for (int i = 0;; ++i) {
        d.set("volume", 0.01 + (i % 99) / 100.0);
        QTest::qWait(2);
    }
}

TEST(Defaults, DeclaredSettingsReadTheirDefaultUntilWrittenWithTheirType) {
    TestHome home;
    Defaults d;
    EXPECT_EQ(d.declared("fadeOnPause"), QJsonValue(true));
    EXPECT_EQ(d.declared("accent"), QJsonValue("magenta"));
    EXPECT_EQ(d.declared("player.capacity"), QJsonValue(0));
    d.set("fadeOnPause", "no"); // not a Boolean: reads as the default
    EXPECT_EQ(d.declared("fadeOnPause"), QJsonValue(true));
    d.set("fadeOnPause", false);
    EXPECT_EQ(d.declared("fadeOnPause"), QJsonValue(false));
    d.set("sync.quality", 128);
    EXPECT_EQ(d.read("sync.quality").toInt(), 128);
    EXPECT_TRUE(d.declared("notDeclared").isUndefined());
}

#include "support/HeldWriter.h"

#include <QJsonObject>

namespace {
// The smallest stored element: a number that must be positive.
struct Entry {
    int n = 0;
    QJsonObject toJson() const { return {{"n", n}}; }
    static std::optional<Entry> fromJson(const QJsonValue& value) {
        const int n = value.toObject().value("n").toInt();
        if (n <= 0) return std::nullopt;
        return Entry{n};
    }
    friend bool operator==(const Entry&, const Entry&) = default;
};
} // namespace

TEST(JsonFile, LoadArrayOfGoodBadAndBrokenFiles) {
    struct Case {
        const char* bytes;
        JsonFile::BadElement bad;
        std::optional<QList<Entry>> expected;
        bool skipped;
        bool setAside;
    };
    using enum JsonFile::BadElement;
    const Case cases[] = {
        {R"([{"n":1},{"n":2}])", spoilsFile, QList<Entry>{{1}, {2}}, false, false},
        {R"([{"n":1},{"n":-2},3])", spoilsFile, std::nullopt, false, true},
        {R"([{"n":1},{"n":-2},3])", skipped, QList<Entry>{{1}}, true, false},
        {R"({"n":1})", skipped, std::nullopt, false, true},
        {R"([{"n":1},)", skipped, std::nullopt, false, true},
        {"", spoilsFile, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        TestHome home;
        const QString path = DataFolder::file("list.json");
        TestHome::writeFile(path, c.bytes);
        bool skipped = false;
        EXPECT_EQ(JsonFile::loadArray<Entry>(path, c.bad, &skipped), c.expected) << c.bytes;
        EXPECT_EQ(skipped, c.skipped) << c.bytes;
        // A file given up is set aside whole; one that was read stays where it was.
        const QStringList aside = QDir(DataFolder::path()).entryList({"list.json.unreadable-*"});
        EXPECT_EQ(aside.size(), c.setAside ? 1 : 0) << c.bytes;
        EXPECT_EQ(QFileInfo::exists(path), !c.setAside) << c.bytes;
        if (c.setAside && aside.size() == 1) {
            EXPECT_EQ(TestHome::readFile(DataFolder::file(aside.first())), QByteArray(c.bytes));
        }
    }
    TestHome home;
    EXPECT_FALSE(JsonFile::loadArray<Entry>(DataFolder::file("missing.json")));
    EXPECT_TRUE(QDir(DataFolder::path()).entryList({"missing.json*"}).isEmpty());
}

// A queued file is written by the writer thread, never by the caller, and the newest contents win.
TEST(JsonFile, AQueuedFileIsWrittenByTheWriterNewestFirst) {
    TestHome home;
    const QString path = DataFolder::file("queued.json");
    JsonFile::QueuedFile file(path);
    {
        HeldWriter held;
        file.saveArray(QList<Entry>{{1}});
        file.saveArray(QList<Entry>{{1}, {2}});
        file.saveArray(QList<Entry>{{1}, {2}, {3}});
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    EXPECT_EQ(JsonFile::loadArray<Entry>(path), (QList<Entry>{{1}, {2}, {3}}));

    // A save while the writer is busy with an earlier one of the same file lands after it.
    {
        HeldWriter held;
        file.saveArray(QList<Entry>{{4}});
        held.letGo();
        file.saveArray(QList<Entry>{{5}});
    }
    EXPECT_EQ(JsonFile::loadArray<Entry>(path), QList<Entry>{{5}});
}

// What a store handed over is on disk when the store goes, as at the program's end, even while the writer
// is still busy with other work.
TEST(JsonFile, AQueuedFileIsOnDiskWhenItGoes) {
    TestHome home;
    const QString path = DataFolder::file("queued.json");
    HeldWriter held;
    {
        JsonFile::QueuedFile file(path);
        file.saveArray(QList<Entry>{{7}});
        held.letGoLater(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(TestHome::readFile(path), R"([{"n":7}])");
}

// The settings file holds the Last.fm key: it is its owner's alone whatever the umask, also when an older
// file was readable by all. Other files follow the umask as before.
TEST(JsonFile, WhoMayReadTheFilesWritten) {
    struct Case {
        mode_t umask;
        bool settings;
        mode_t expected;
    };
    const Case cases[] = {
        {022, true, 0600}, {000, true, 0600}, {0277, true, 0600}, {022, false, 0644}, {077, false, 0600},
    };
    for (const Case& c : cases) {
        TestHome home;
        const QString path = c.settings ? Defaults::standardPath() : DataFolder::file("playlists.json");
        TestHome::writeFile(path, "{}");
        QFile::setPermissions(path,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
        const mode_t saved = ::umask(c.umask);
        if (c.settings) {
            Defaults d;
            d.set("lastFMKey", "0123456789abcdef");
        } else {
            EXPECT_TRUE(JsonFile::writeBytes(path, "[]"));
        }
        ::umask(saved);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.expected) << std::oct << c.umask << (c.settings ? " settings" : "");
    }
}

// A start removes what writes cut short left behind, by the name the writer gives its new file, and nothing
// else: not a user's copy that only looks like one (any six letters after a name, as "backup" is), another
// suffix, another length, capitals, a link, a file newer than the start, a write another process still holds.
TEST(JsonFile, LeftoversOfInterruptedWritesAreRemovedAndNothingElse) {
    TestHome home;
    const QString folder = home.folder("data");
    const QDateTime start = QDateTime::currentDateTime();
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {"playlists.json.velto-partial-qz7ki4", true},
        {"defaults.json.velto-partial-0bxeok", true},
        {"never-written.json.velto-partial-a1b2c3", true}, // the first write of a file, cut short
        {"playlists.json", false},
        {"playlists.json.backup", false},
        {"defaults.json.backup", false},
        {"listening.json.before", false},
        {"notes.json.abcdef", false},
        {"playlists.json.qz7ki4", false},
        {"playlists.json.velto-partial-qz7ki", false},   // five
        {"playlists.json.velto-partial-qz7ki4x", false}, // seven
        {"playlists.json.velto-partial-QZ7KI4", false},
        {"playlists.json.velto-partial-qz-ki4", false},
        {"song.mp3.velto-partial-qz7ki4", false}, // not a file of the kind asked for
        {"playlists.json.unreadable-17", false},
        {".json.velto-partial-qz7ki4", false},
        {"held.json.velto-partial-k3x0qz", false}, // still being written
    };
    for (const auto& c : cases)
        TestHome::writeFile(folder + "/" + c.name, "{\"cut");
    TestHome::writeFile(folder + "/fresh.json.velto-partial-abcdef", "{}");
    ASSERT_TRUE(QFile::link(folder + "/playlists.json", folder + "/linked.json.velto-partial-abcdef"));
    const QDateTime old = start.addSecs(-3600);
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(name.startsWith("fresh") ? start.addSecs(3600) : old,
                         QFileDevice::FileModificationTime);
    }
    QFile held(folder + "/held.json.velto-partial-k3x0qz");
    ASSERT_TRUE(held.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(JsonFile::removeInterruptedWrites(folder, ".json", start), 3);
    for (const auto& c : cases)
        EXPECT_NE(QFileInfo::exists(folder + "/" + c.name), c.removed) << c.name;
    EXPECT_TRUE(QFileInfo::exists(folder + "/fresh.json.velto-partial-abcdef"))
        << "newer than the start: someone writes it";
    EXPECT_TRUE(QFileInfo(folder + "/linked.json.velto-partial-abcdef").isSymLink());

    // Pictures keep their own names too.
    const QString covers = home.folder("covers");
    for (const char* name : {"front.jpg.backup", "x.jpg.orig01", "1d5e.jpg.velto-partial-zz0912"}) {
        TestHome::writeFile(covers + "/" + name, "\xff\xd8");
        QFile file(covers + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(old, QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(JsonFile::removeInterruptedWrites(covers, ".jpg", start), 1);
    EXPECT_EQ(QDir(covers).entryList(QDir::Files), QStringList({"front.jpg.backup", "x.jpg.orig01"}));
}
