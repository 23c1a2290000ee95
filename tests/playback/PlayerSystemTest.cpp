#include "PlayerRig.h"
#include "SteppedFadeClock.h"
#include "platform/mpris/MprisService.h"
#include "support/BusClient.h"
#include "support/PrivateBus.h"
#include "support/Waits.h"

#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
using Command = NowPlayingCenter::Command;

// A player on the fake engine connected to a center, as the application connects it.
struct SystemRig : PlayerRig {
    NowPlayingCenter center;
    SystemRig() { player->connectSystemControls(center); }
    const std::optional<NowPlayingInfo>& info() const { return center.state().info; }
    // Commands are carried out on the player's next turn, as from the bus.
    void send(Command command) {
        emit center.command(command);
        QCoreApplication::sendPostedEvents();
    }
};

QString uniqueBusName() {
    static int counter = 0;
    return QStringLiteral("org.mpris.MediaPlayer2.velto.instance%1_%2").arg(::getpid()).arg(++counter);
}
} // namespace

TEST(PlayerSystem, NowPlayingShowsTheSongAndTheLastUpdatesTime) {
    SystemRig p;
    EXPECT_FALSE(p.info());
    EXPECT_EQ(p.center.state().abilities, NowPlayingCenter::Abilities{});

    // A compilation: the song's own artist is shown, not the album artist.
    Song song = songNumber(1, 200);
    song.album = QStringLiteral("Hits");
    song.albumArtist = QStringLiteral("Various Artists");
    p->play({song, songNumber(2)}, 0);
    ASSERT_TRUE(p.info());
    EXPECT_EQ(*p.info(), (NowPlayingInfo{"S1", "Singer 1", "Hits", 200, 0, 1.0, p.backend.generation()}));
    EXPECT_TRUE(p.center.state().playing);

    // The quarter-second updates move the position, not what the desktop was told.
    p.backend.setPosition(1.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->position() == 1.5; }, soonMs));
    EXPECT_EQ(p.info()->elapsed, 0);
    p->toggle();
    EXPECT_EQ(p.info()->elapsed, 1.5);
    EXPECT_EQ(p.info()->rate, 0.0);
    EXPECT_FALSE(p.center.state().playing);
    p->seek(30);
    EXPECT_EQ(p.info()->elapsed, 30);

    // Starting the same song again is a new item.
    const quint64 item = p.info()->item;
    p->jump(0);
    EXPECT_NE(p.info()->item, item);
    EXPECT_EQ(p.info()->elapsed, 0);
}

TEST(PlayerSystem, AbilitiesFollowTheQueueAndRepeat) {
    SystemRig p;
    p->play(songs(2), 1);
    const NowPlayingCenter::Abilities lastSong{
        .next = false, .previous = true, .play = true, .pause = true, .seek = true};
    EXPECT_EQ(p.center.state().abilities, lastSong);
    p->setRepeatAll(true);
    EXPECT_TRUE(p.center.state().abilities.next);
    p->setRepeatAll(false);
    p->enqueue(songs(1, 5));
    EXPECT_TRUE(p.center.state().abilities.next);
    p->setVolume(0.25);
    EXPECT_EQ(p.center.state().volume, 0.25);
}

TEST(PlayerSystem, CommandsAnswerTheWayTheMediaKeysExpect) {
    SystemRig p;
    SteppedFadeClock clock;
    p->setFadeClock(clock);
    p->play(songs(3), 0);

    // Play while playing and pause while paused change nothing, not even a fade.
    p.send(Command::play);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_TRUE(clock.sleeps.isEmpty());
    p.send(Command::pause);
    EXPECT_FALSE(p->isPlaying());
    clock.runOut();
    EXPECT_FALSE(p.backend.isRunning());
    p.send(Command::pause);
    EXPECT_TRUE(clock.sleeps.isEmpty());
    EXPECT_FALSE(p.backend.isRunning());
    p.send(Command::play);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_TRUE(p.backend.isRunning());
    p.send(Command::togglePlayPause);
    EXPECT_FALSE(p->isPlaying());

    p.send(Command::nextTrack);
    EXPECT_EQ(p->index(), 1);
    p.send(Command::previousTrack);
    EXPECT_EQ(p->index(), 0);

    emit p.center.changePosition(42);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(p->position(), 42);
    EXPECT_EQ(p.backend.seeks.last(), (FakeMediaBackend::Seek{42, true}));
    EXPECT_EQ(p.info()->elapsed, 42);

    emit p.center.changeVolume(0.3);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(p->volume(), 0.3);
}

// Nexts and Previouses that come together are one move: the queue ends where the same steps taken one by one
// leave it, and only the song it ends on is started (a restart of the song is no start).
TEST(PlayerSystem, StepsTakenTogetherEndWhereTheyEndOneByOne) {
    struct Case {
        const char* name;
        int from;
        double position;
        bool repeat;
        const char* steps; // N next, P previous
    };
    const Case cases[] = {
        {"nexts", 2, 0, false, "NNN"},
        {"previouses near the start", 5, 1, false, "PPP"},
        {"previouses late in the song: the first restarts it", 5, 10, false, "PPP"},
        {"back and forth", 3, 0, false, "NPNP"},
        {"past the last song", 8, 0, false, "NNNN"},
        {"past the last song with repeat", 8, 0, true, "NNNN"},
        {"before the first song", 0, 10, false, "PP"},
        {"a restart then on", 0, 10, false, "PN"},
        {"a restart alone", 1, 10, false, "P"},
        {"past the end and back", 9, 0, false, "NNP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemRig one, together;
        QList<Command> steps;
        for (SystemRig* p : {&one, &together}) {
            (*p)->setRepeatAll(c.repeat);
            (*p)->play(songs(10), c.from);
            p->backend.setPosition(c.position);
            (*p)->seek(c.position);
        }
        const qsizetype loadsBefore = together.backend.loads.size();
        const qsizetype seeksBefore = together.backend.seeks.size();
        for (const char* step = c.steps; *step; ++step) {
            steps.append(*step == 'N' ? Command::nextTrack : Command::previousTrack);
            if (*step == 'N')
                one->next(false);
            else
                one->previous();
        }
        emit together.center.steps(steps);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(together->index(), one->index());
        EXPECT_EQ(together->position(), one->position());
        EXPECT_EQ(together->isPlaying(), one->isPlaying());
        EXPECT_EQ(together.backend.currentPath(), one.backend.currentPath());
        EXPECT_EQ(together->queue().size(), one->queue().size());
        const qsizetype loads = together.backend.loads.size() - loadsBefore;
        EXPECT_LE(loads, 1);
        // A move that ends on another song starts it; one that only went back to the start seeks there.
        if (together->index() != c.from) {
            EXPECT_EQ(loads, 1);
        }
        if (loads == 0 && one->position() != c.position) {
            EXPECT_EQ(together.backend.seeks.mid(seeksBefore), (QList<FakeMediaBackend::Seek>{{0, true}}));
        }
    }
}

TEST(PlayerSystem, AnUnplayableSongIsNotShownPlaying) {
    SystemRig p;
    p->play(songs(2), 0);
    p.backend.fail();
    EXPECT_FALSE(p.center.state().playing);
    EXPECT_EQ(p.info()->rate, 0.0);
}

// The whole road from a desktop client over the session bus to the player and back.
struct PlayerOnBus : ::testing::Test {
    // A bus of the test's own, taken before the service first reaches for one.
    bool ownBus = usePrivateBus();
    SystemRig p;
    QString name = uniqueBusName();
    MprisService service{p.center, name, QDBusConnection::sessionBus()};
    std::unique_ptr<BusClient> client;

    void SetUp() override {
        ASSERT_TRUE(ownBus);
        ASSERT_TRUE(service.start());
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.name() == MprisService::Name::owned; }, soonMs));
        client = std::make_unique<BusClient>(name);
    }
    // Commands run on the player's turn after the answer, once the service has gathered what came in the
    // same turn: let both turns pass.
    void settle() {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::sendPostedEvents();
    }
    QDBusObjectPath track() {
        return client->playerProperty("Metadata").toMap().value("mpris:trackid").value<QDBusObjectPath>();
    }
    // A thousand calls sent without waiting (a media key held down, a script), `methods` in turn; waits
    // until each is answered and checks that none was refused.
    void flood(const QList<const char*>& methods) {
        QList<QDBusPendingCall> calls;
        for (int i = 0; i < 1000; ++i) {
            const QDBusMessage call =
                QDBusMessage::createMethodCall(name, MprisService::objectPath, MprisService::playerInterface,
                                               QLatin1String(methods[i % methods.size()]));
            calls.append(client->connection().asyncCall(call, 20000));
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return std::all_of(calls.begin(), calls.end(), [](auto& c) { return c.isFinished(); }); },
            30000));
        for (const QDBusPendingCall& call : calls)
            ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
        settle();
    }
};

TEST_F(PlayerOnBus, PlayPauseNextAndSetPositionMoveThePlayer) {
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Stopped");
    p->play(songs(3), 0);
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(client->playerProperty("Metadata").toMap().value("xesam:title").toString(), "S0");

    client->player("PlayPause");
    settle();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Paused");

    const QDBusObjectPath first = track();
    client->player("Next");
    settle();
    EXPECT_EQ(p->index(), 1);
    EXPECT_EQ(client->playerProperty("Metadata").toMap().value("xesam:title").toString(), "S1");
    EXPECT_NE(track(), first);

    client->player("SetPosition", {QVariant::fromValue(track()), QVariant::fromValue(qlonglong(61'500'000))});
    settle();
    EXPECT_EQ(p->position(), 61.5);
    EXPECT_EQ(p.backend.seeks.last(), (FakeMediaBackend::Seek{61.5, true}));
    p.backend.setPosition(61.5);
    EXPECT_EQ(client->playerProperty("Position").toLongLong(), 61'500'000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !client->seeks.isEmpty(); }, soonMs));
    EXPECT_EQ(client->seeks.value(0), 61'500'000);

    // Aimed at the song before, or past the end of this one: ignored.
    client->player("SetPosition", {QVariant::fromValue(first), QVariant::fromValue(qlonglong(10'000'000))});
    client->player("SetPosition",
                   {QVariant::fromValue(track()), QVariant::fromValue(qlonglong(181'000'000))});
    settle();
    EXPECT_EQ(p->position(), 61.5);

    // A volume beyond the ends, asked over the bus, is the end it passed.
    const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
    for (const auto& [asked, volume] : {std::pair{1.5, 1.0}, std::pair{-0.5, 0.0}, std::pair{0.4, 0.4}}) {
        EXPECT_TRUE(client->setProperty(playerInterface, "Volume", asked));
        settle();
        EXPECT_EQ(p->volume(), volume) << asked;
    }

    // The desktop hears of every change by itself.
    const qsizetype before = client->changes.size();
    p->toggleMute();
    ASSERT_TRUE(client->waitForChanges(before + 1));
    EXPECT_EQ(client->changes.last().changed.value("Volume").toDouble(), 0.0);
}

// What a media applet (and playerctl's "loop", "shuffle" and "stop") reads and sets: the player's own
// repeat and shuffle, and a Stop that stops rather than pauses.
TEST_F(PlayerOnBus, LoopShuffleAndStopAreThePlayers) {
    const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
    p->play(songs(3), 2);
    struct Case {
        const char* name;
        std::function<void()> change;
        bool repeat, shuffle;
        const char* loop;
        bool canGoNext; // on the last song: only repeat goes on
        bool told;      // a change signal went out
    };
    const Case cases[] = {
        {"as the player starts", [] {}, false, false, "None", false, false},
        {"repeat set on the bus",
         [&] { client->setProperty(player, "LoopStatus", QStringLiteral("Playlist")); }, true, false,
         "Playlist", true, true},
        {"shuffle set on the bus", [&] { client->setProperty(player, "Shuffle", true); }, true, true,
         "Playlist", true, true},
        {"a loop the player lacks",
         [&] { client->setProperty(player, "LoopStatus", QStringLiteral("Track")); }, true, true, "Playlist",
         true, false},
        {"repeat off in the window", [&] { p->setRepeatAll(false); }, false, true, "None", false, true},
        {"shuffle off in the window", [&] { p->setShuffle(false); }, false, false, "None", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->sync();
        const qsizetype before = client->changes.size();
        c.change();
        settle();
        EXPECT_EQ(p->repeatAll(), c.repeat);
        EXPECT_EQ(p->shuffle(), c.shuffle);
        EXPECT_EQ(client->playerProperty("LoopStatus").toString(), c.loop);
        EXPECT_EQ(client->playerProperty("Shuffle"), QVariant(c.shuffle));
        EXPECT_EQ(client->playerProperty("CanGoNext"), QVariant(c.canGoNext));
        EXPECT_EQ(client->playerProperty("CanGoPrevious"), QVariant(true));
        // The desktop hears of each change by itself.
        client->sync();
        EXPECT_EQ(client->changes.size() > before, c.told);
        if (c.told && client->changes.size() > before) {
            const QVariantMap last = client->changes.last().changed;
            EXPECT_EQ(last.value("LoopStatus", c.loop).toString(), c.loop);
            EXPECT_EQ(last.value("Shuffle", c.shuffle), QVariant(c.shuffle));
        }
    }

    // Stop: silent at once, rewound, the listen written; the desktop shows it stopped at the start.
    p.backend.setPosition(42);
    p->seek(42);
    const QDBusObjectPath stoppedTrack = track();
    const int plays = p->plays(songNumber(2));
    client->player("Stop");
    settle();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p.backend.isRunning());
    EXPECT_EQ(p.backend.seeks.last(), (FakeMediaBackend::Seek{0, true}));
    EXPECT_EQ(p->position(), 0);
    EXPECT_EQ(p->index(), 2);
    ASSERT_EQ(p->log().listens().size(), 1);
    EXPECT_EQ(p->log().listens().last().seconds, 42);
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Stopped");
    EXPECT_EQ(client->playerProperty("Position").toLongLong(), 0);
    EXPECT_EQ(client->playerProperty("CanPlay"), QVariant(true));
    // A second Stop changes nothing.
    client->player("Stop");
    settle();
    EXPECT_EQ(p->log().listens().size(), 1);

    // Play then starts the song from its start: a new load, counted, and a new track for the desktop.
    const qsizetype loads = p.backend.loads.size();
    client->player("Play");
    settle();
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p.backend.loads.size(), loads + 1);
    EXPECT_EQ(p.backend.currentPath(), songNumber(2).path());
    EXPECT_EQ(p->plays(songNumber(2)), plays + 1);
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Playing");
    EXPECT_NE(track(), stoppedTrack);

    // A pause is still a pause: Play resumes where it was.
    p.backend.setPosition(10);
    p->seek(10);
    client->player("Pause");
    settle();
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Paused");
    client->player("Play");
    settle();
    EXPECT_EQ(p.backend.loads.size(), loads + 1);
    EXPECT_EQ(p->position(), 10);
}

TEST_F(PlayerOnBus, AThousandQuickPlayPausesLeaveAConsistentState) {
    p->play(songs(2), 0);
    ASSERT_NO_FATAL_FAILURE(flood({"PlayPause"}));

    // An even number of toggles: playing, with the last fade-in done and no pause fade left behind.
    EXPECT_TRUE(p->isPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.backend.volume() == 0.7f; }, soonMs));
    QTest::qWait(400);
    EXPECT_TRUE(p.backend.isRunning());
    EXPECT_FLOAT_EQ(p.backend.volume(), 0.7f);
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(p->index(), 0);
    EXPECT_EQ(p->plays(songNumber(0)), 1);
}

// A flood of Nexts or Previouses (a media key held down, a script) moves the player as far as the calls ask,
// in one step: only the song it lands on is started, and the desktop's next read is answered.
TEST_F(PlayerOnBus, AThousandQuickNextsOrPreviousesMoveAsFarInOneStep) {
    struct Case {
        const char* name;
        int from;
        QList<const char*> methods; // called in turn, a thousand calls in all
        int to;
    };
    const Case cases[] = {
        {"nexts", 0, {"Next"}, 1000},
        {"previouses", 1100, {"Previous"}, 100},
        {"back and forth", 5, {"Next", "Previous"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p->play(songs(1200), c.from);
        const qsizetype loads = p.backend.loads.size();
        ASSERT_NO_FATAL_FAILURE(flood(c.methods));
        EXPECT_EQ(p->index(), c.to);
        EXPECT_TRUE(p->isPlaying());
        EXPECT_EQ(p.backend.currentPath(), songNumber(c.to).path());
        // Started a handful of times at most, however the calls fell into the service's turns.
        EXPECT_GE(p.backend.loads.size() - loads, 1);
        EXPECT_LT(p.backend.loads.size() - loads, 1000 / 10);
        EXPECT_EQ(client->playerProperty("Metadata").toMap().value("xesam:title").toString(),
                  QStringLiteral("S%1").arg(c.to));
    }
}

// A seek that follows a Next in the same turn is meant for the song the Next goes to.
TEST_F(PlayerOnBus, ASeekRightAfterANextMovesTheNextSong) {
    p->play(songs(3), 0);
    const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
    client->connection().asyncCall(
        QDBusMessage::createMethodCall(name, MprisService::objectPath, player, QStringLiteral("Next")));
    client->connection().asyncCall(
        QDBusMessage::createMethodCall(name, MprisService::objectPath, player, QStringLiteral("Seek"))
        << qlonglong(30'000'000));
    // This thread, the service's, is busy meanwhile: both calls reach it in one turn.
    QThread::msleep(300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->index() == 1 && p->position() == 30; }, 10000))
        << "index " << p->index() << ", position " << p->position();
}

TEST(PlayerQuit, ASignalWritesTheListenOfThePlayingSong) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TestHome home;
        QProcess child;
        child.start(QStringLiteral(VELTO_BUILD_DIR "/velto-quit-child"), {fixturePath("long.ogg"), "60"});
        ASSERT_TRUE(child.waitForStarted(soonMs));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return child.readAllStandardOutput().contains("playing"); }, soonMs))
            << child.readAllStandardError().toStdString();
        ::kill(pid_t(child.processId()), signal);
        ASSERT_TRUE(child.waitForFinished(soonMs));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

        const ListeningLog log;
        ASSERT_EQ(log.listens().size(), 1);
        const Listen& listen = log.listens().first();
        EXPECT_EQ(listen.path, fixturePath("long.ogg"));
        EXPECT_GE(listen.seconds, 0.5);
        EXPECT_LT(listen.seconds, 60);
        EXPECT_EQ(listen.duration, 60);
    }
}
