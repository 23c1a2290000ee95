#include "platform/mpris/MprisAdaptors.h"
#include "platform/mpris/MprisService.h"
#include "support/BusClient.h"
#include "support/PrivateBus.h"
#include "support/Waits.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QMap>
#include <QMetaEnum>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

namespace {
using Command = NowPlayingCenter::Command;

// Each test owns its own instance name, so that a bus shared by several tests still finds each its own.
QString uniqueBusName() {
    static int counter = 0;
    return QStringLiteral("org.mpris.MediaPlayer2.velto.instance%1_%2").arg(::getpid()).arg(++counter);
}

NowPlayingInfo song(quint64 item, double elapsed = 0, bool playing = true) {
    return NowPlayingInfo{QStringLiteral("Blue"),
                          QStringLiteral("Joni"),
                          QStringLiteral("Court and Spark"),
                          215.5,
                          elapsed,
                          playing ? 1.0 : 0.0,
                          item};
}

struct MprisRig : ::testing::Test {
    // A bus of the test's own, taken before the service first reaches for one.
    bool ownBus = usePrivateBus();
    NowPlayingCenter center;
    QString name = uniqueBusName();
    MprisService service{center, name, QDBusConnection::sessionBus()};
    std::unique_ptr<BusClient> client;

    void SetUp() override {
        ASSERT_TRUE(ownBus);
        ASSERT_TRUE(service.start());
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.name() == MprisService::Name::owned; }, soonMs));
        client = std::make_unique<BusClient>(name);
    }

    void show(std::optional<NowPlayingInfo> info, bool playing = true, double volume = 0.7) {
        NowPlayingCenter::State state = center.state();
        state.info = std::move(info);
        state.playing = playing;
        state.volume = volume;
        state.abilities = {.next = true, .previous = true, .play = true, .pause = true, .seek = true};
        center.setState(state);
    }
};
} // namespace

TEST_F(MprisRig, RootInterfaceNamesThePlayerAndForwardsRaiseAndQuit) {
    const QString root = QStringLiteral("org.mpris.MediaPlayer2");
    EXPECT_EQ(client->property(root, "Identity").toString(), "VELTO");
    EXPECT_EQ(client->property(root, "DesktopEntry").toString(), "com.tovrenhalstadiq.velto");
    EXPECT_EQ(client->property(root, "CanQuit"), QVariant(true));
    EXPECT_EQ(client->property(root, "CanRaise"), QVariant(true));
    EXPECT_EQ(client->property(root, "HasTrackList"), QVariant(false));
    EXPECT_TRUE(client->property(root, "SupportedUriSchemes").toStringList().isEmpty());

    QSignalSpy raised(&service, &MprisService::raiseRequested);
    QSignalSpy quit(&service, &MprisService::quitRequested);
    EXPECT_EQ(client->call(root, "Raise").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(raised.size(), 1);
    EXPECT_EQ(quit.size(), 0);
    EXPECT_EQ(client->call(root, "Quit").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(quit.size(), 1);
}

TEST_F(MprisRig, WithoutASongItIsStoppedWithEmptyMetadata) {
    center.setLivePosition([] { return 12.0; });
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Stopped");
    EXPECT_TRUE(client->playerProperty("Metadata").toMap().isEmpty());
    EXPECT_EQ(client->playerProperty("Position").toLongLong(), 0);
    EXPECT_EQ(client->playerProperty("CanPlay"), QVariant(false));
    EXPECT_EQ(client->playerProperty("CanControl"), QVariant(true));

    // A state that was playing stays "Stopped" once the song is gone.
    show(song(1));
    show(std::nullopt, true);
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Stopped");
}

TEST_F(MprisRig, MetadataHasTheTypesDesktopsExpect) {
    show(song(7));
    const QVariantMap metadata = client->playerProperty("Metadata").toMap();
    ASSERT_EQ(metadata.value("mpris:trackid").metaType(), QMetaType::fromType<QDBusObjectPath>());
    EXPECT_EQ(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(), "/velto/track/7");
    ASSERT_EQ(metadata.value("xesam:artist").metaType(), QMetaType::fromType<QStringList>());
    EXPECT_EQ(metadata.value("xesam:artist").toStringList(), QStringList{"Joni"});
    ASSERT_EQ(metadata.value("mpris:length").metaType(), QMetaType::fromType<qlonglong>());
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 215'500'000);
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Blue");
    EXPECT_EQ(metadata.value("xesam:album").toString(), "Court and Spark");
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Playing");

    show(song(7), false);
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Paused");

    // A song whose length is unknown gives none rather than zero.
    NowPlayingInfo unknown = song(8);
    unknown.duration = 0;
    show(unknown);
    EXPECT_FALSE(client->playerProperty("Metadata").toMap().contains("mpris:length"));
}

TEST_F(MprisRig, PositionIsReadLiveAndFallsBackToTheLastUpdate) {
    show(song(1, 5.0));
    double live = 42.25;
    center.setLivePosition([&] { return live; });
    EXPECT_EQ(client->playerProperty("Position").toLongLong(), 42'250'000);
    live = 43.0;
    EXPECT_EQ(client->playerProperty("Position").toLongLong(), 43'000'000);
    live = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(client->playerProperty("Position").toLongLong(), 5'000'000);
}

TEST_F(MprisRig, CommandsReachTheCenter) {
    show(song(1));
    QSignalSpy commands(&center, &NowPlayingCenter::command);
    const QList<std::pair<QString, Command>> table = {
        {"PlayPause", Command::togglePlayPause},
        {"Play", Command::play},
        {"Pause", Command::pause},
        {"Next", Command::nextTrack},
        {"Previous", Command::previousTrack},
        {"Stop", Command::stop},
    };
    for (const auto& [method, expected] : table) {
        SCOPED_TRACE(method.toStdString());
        commands.clear();
        EXPECT_EQ(client->player(method).type(), QDBusMessage::ReplyMessage);
        ASSERT_TRUE(!commands.isEmpty() || commands.wait(soonMs));
        ASSERT_EQ(commands.size(), 1);
        EXPECT_EQ(commands.first().first().value<Command>(), expected);
    }
}

// What the desktop's applets and playerctl read and set ("playerctl loop", "playerctl shuffle" go through
// org.freedesktop.DBus.Properties.Get and Set on the Player interface, as the client does here).
TEST_F(MprisRig, LoopStatusShuffleAndStopAreTheCentersOwn) {
    struct Shown {
        const char* name;
        bool repeat, shuffle, stopped, playing;
        const char* loop;
        const char* status;
    };
    const Shown shown[] = {
        {"plain", false, false, false, true, "None", "Playing"},
        {"repeat", true, false, false, true, "Playlist", "Playing"},
        {"shuffle", false, true, false, false, "None", "Paused"},
        {"stopped with both on", true, true, true, false, "Playlist", "Stopped"},
    };
    for (const Shown& c : shown) {
        SCOPED_TRACE(c.name);
        show(song(1), c.playing);
        NowPlayingCenter::State state = center.state();
        state.repeat = c.repeat;
        state.shuffle = c.shuffle;
        state.stopped = c.stopped;
        center.setState(state);
        EXPECT_EQ(client->playerProperty("LoopStatus").toString(), c.loop);
        EXPECT_EQ(client->playerProperty("Shuffle"), QVariant(c.shuffle));
        EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), c.status);
    }

    // Setting asks the center; what is shown changes only when the player follows.
    QSignalSpy repeats(&center, &NowPlayingCenter::changeRepeat);
    QSignalSpy shuffles(&center, &NowPlayingCenter::changeShuffle);
    const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
    struct Set {
        QString loop;
        std::optional<bool> repeat;
    };
    // The player repeats the whole queue or nothing: one song over and over is not on offer.
    const Set sets[] = {{"Playlist", true}, {"None", false}, {"Track", std::nullopt}, {"", std::nullopt}};
    for (const Set& c : sets) {
        SCOPED_TRACE(c.loop.toStdString());
        repeats.clear();
        EXPECT_TRUE(client->setProperty(player, "LoopStatus", c.loop));
        if (c.repeat) {
            ASSERT_EQ(repeats.size(), 1);
            EXPECT_EQ(repeats.first().first().toBool(), *c.repeat);
        } else {
            EXPECT_TRUE(repeats.isEmpty());
        }
    }
    EXPECT_TRUE(client->setProperty(player, "Shuffle", false));
    EXPECT_TRUE(client->setProperty(player, "Shuffle", true));
    ASSERT_EQ(shuffles.size(), 2);
    EXPECT_EQ(shuffles[0].first().toBool(), false);
    EXPECT_EQ(shuffles[1].first().toBool(), true);
    EXPECT_EQ(client->playerProperty("LoopStatus").toString(), "Playlist");
}

// Each property takes its own D-Bus type and no other: a text is no switch, a switch no loop status. A value
// of another type is refused as invalid, and the player is not asked.
TEST_F(MprisRig, APropertyTakesOnlyItsOwnType) {
    show(song(1));
    QSignalSpy repeats(&center, &NowPlayingCenter::changeRepeat);
    QSignalSpy shuffles(&center, &NowPlayingCenter::changeShuffle);
    QSignalSpy volumes(&center, &NowPlayingCenter::changeVolume);
    const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
    const std::pair<const char*, QVariant> wrong[] = {
        {"Shuffle", QStringLiteral("yes")}, {"Shuffle", 1}, {"LoopStatus", true}, {"LoopStatus", 2},
        {"Volume", QStringLiteral("1")},    {"Rate", true},
    };
    for (const auto& [name, value] : wrong) {
        SCOPED_TRACE(testing::Message() << name << " = " << value.toString().toStdString());
        const QDBusMessage reply =
            client->call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                         {player, QString::fromLatin1(name), QVariant::fromValue(QDBusVariant(value))});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    }
    // Read-only stays read-only, and calls with arguments of the wrong type are refused too.
    EXPECT_EQ(client
                  ->call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                         {player, QStringLiteral("PlaybackStatus"),
                          QVariant::fromValue(QDBusVariant(QStringLiteral("Playing")))})
                  .errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
    EXPECT_EQ(client->player("Seek", {QStringLiteral("ten")}).errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    client->sync();
    EXPECT_TRUE(repeats.isEmpty());
    EXPECT_TRUE(shuffles.isEmpty());
    EXPECT_TRUE(volumes.isEmpty());
    // The right types still work, and what the desktop reads is unchanged by the refusals.
    EXPECT_TRUE(client->setProperty(player, "Shuffle", true));
    EXPECT_EQ(shuffles.size(), 1);
    EXPECT_EQ(client->playerProperty("Shuffle"), QVariant(false));
}

TEST_F(MprisRig, SetPositionIsBoundsCheckedAndIgnoresStaleTracks) {
    show(song(4));
    QSignalSpy moves(&center, &NowPlayingCenter::changePosition);
    struct Case {
        const char* name;
        quint64 track;
        qlonglong position;
        std::optional<double> expected;
    };
    const Case table[] = {
        {"inside", 4, 30'000'000, 30.0},   {"at the end", 4, 215'500'000, 215.5},
        {"at the start", 4, 0, 0.0},       {"stale track", 3, 30'000'000, std::nullopt},
        {"negative", 4, -1, std::nullopt}, {"past the end", 4, 215'500'001, std::nullopt},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        moves.clear();
        const QDBusMessage reply =
            client->player("SetPosition", {QVariant::fromValue(MprisService::trackId(c.track)),
                                           QVariant::fromValue(c.position)});
        // Ignored requests are still answered: MPRIS gives them no error.
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
        if (c.expected) {
            ASSERT_EQ(moves.size(), 1);
            EXPECT_DOUBLE_EQ(moves.first().first().toDouble(), *c.expected);
        } else {
            EXPECT_EQ(moves.size(), 0);
        }
    }
}

TEST_F(MprisRig, RelativeSeeksVolumeAndRateMapOntoTheCenter) {
    show(song(1, 20.0));
    center.setLivePosition([] { return 20.0; });
    QSignalSpy moves(&center, &NowPlayingCenter::changePosition);
    // What the center is asked, in order: a next comes alone or, with others of the same turn, in a run of
    // steps.
    QList<Command> told;
    QObject::connect(&center, &NowPlayingCenter::command, &center, [&](Command c) { told.append(c); });
    QObject::connect(&center, &NowPlayingCenter::steps, &center,
                     [&](const QList<Command>& steps) { told.append(steps); });
    QSignalSpy volumes(&center, &NowPlayingCenter::changeVolume);

    client->player("Seek", {QVariant::fromValue(qlonglong(10'000'000))});
    client->player("Seek", {QVariant::fromValue(qlonglong(-60'000'000))});
    ASSERT_EQ(moves.size(), 2);
    EXPECT_DOUBLE_EQ(moves[0].first().toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(moves[1].first().toDouble(), 0.0); // not before the start
    client->player("Seek", {QVariant::fromValue(qlonglong(400'000'000))});
    EXPECT_EQ(moves.size(), 2);
    // Past the end is the next song.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, soonMs));
    EXPECT_EQ(told, QList<Command>{Command::nextTrack});
    // Offsets at the 64-bit limits do not wrap around: the largest is past the end, the smallest the start.
    client->player("Seek", {QVariant::fromValue(std::numeric_limits<qlonglong>::max())});
    EXPECT_TRUE(QTest::qWaitFor([&] { return told.size() >= 2; }, soonMs));
    EXPECT_EQ(told, (QList<Command>{Command::nextTrack, Command::nextTrack}));
    client->player("Seek", {QVariant::fromValue(std::numeric_limits<qlonglong>::min())});
    ASSERT_EQ(moves.size(), 3);
    EXPECT_DOUBLE_EQ(moves[2].first().toDouble(), 0.0);
    told.clear();

    const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
    EXPECT_TRUE(client->setProperty(player, "Volume", 0.25));
    EXPECT_TRUE(client->setProperty(player, "Volume", 1.5));
    EXPECT_TRUE(client->setProperty(player, "Volume", -0.5));
    // Handed on as asked: the player keeps its own range.
    ASSERT_EQ(volumes.size(), 3);
    EXPECT_DOUBLE_EQ(volumes[0].first().toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(volumes[1].first().toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(volumes[2].first().toDouble(), -0.5);

    EXPECT_TRUE(client->setProperty(player, "Rate", 0.0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, soonMs));
    EXPECT_EQ(told, QList<Command>{Command::pause});
    EXPECT_EQ(client->playerProperty("Rate").toDouble(), 1.0);
}

TEST_F(MprisRig, PropertiesChangedCarriesWhatChangedOnly) {
    show(song(1));
    ASSERT_TRUE(client->waitForChanges(1));
    const QVariantMap first = client->changes.last().changed;
    EXPECT_EQ(client->changes.last().interface, "org.mpris.MediaPlayer2.Player");
    EXPECT_EQ(first.value("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(first.value("Metadata").toMap().value("xesam:title").toString(), "Blue");
    EXPECT_EQ(first.value("CanGoNext"), QVariant(true));

    // A pause changes the status, not the song.
    show(song(1, 0.1, false), false);
    ASSERT_TRUE(client->waitForChanges(2));
    EXPECT_EQ(client->changes.last().changed.keys(), QStringList{"PlaybackStatus"});

    show(song(1, 0.1, false), false, 0.3);
    ASSERT_TRUE(client->waitForChanges(3));
    EXPECT_EQ(client->changes.last().changed.keys(), QStringList{"Volume"});
    EXPECT_DOUBLE_EQ(client->changes.last().changed.value("Volume").toDouble(), 0.3);

    // A new load of the same song is a new track.
    show(song(2, 0, false), false, 0.3);
    ASSERT_TRUE(client->waitForChanges(4));
    EXPECT_EQ(client->changes.last().changed.keys(), QStringList{"Metadata"});

    // Repeat, shuffle and a stop are each told alone.
    NowPlayingCenter::State state = center.state();
    state.repeat = true;
    center.setState(state);
    ASSERT_TRUE(client->waitForChanges(5));
    EXPECT_EQ(client->changes.last().changed, (QVariantMap{{"LoopStatus", "Playlist"}}));
    state.shuffle = true;
    center.setState(state);
    ASSERT_TRUE(client->waitForChanges(6));
    EXPECT_EQ(client->changes.last().changed, (QVariantMap{{"Shuffle", true}}));
    state.stopped = true;
    center.setState(state);
    ASSERT_TRUE(client->waitForChanges(7));
    EXPECT_EQ(client->changes.last().changed, (QVariantMap{{"PlaybackStatus", "Stopped"}}));

    // Nothing changed, nothing sent.
    center.setState(state);
    client->sync();
    EXPECT_EQ(client->changes.size(), 7);
}

TEST_F(MprisRig, SeekedIsSentWhenThePositionJumps) {
    show(song(1, 0.0, false), false);
    show(song(1, 90.0, false), false); // a seek while paused
    show(song(1, 90.0, true));         // resuming where it was is no jump
    client->sync();                    // (told once the event loop turns, before the next song comes)
    show(song(2, 0.0, true));          // a new song is announced by its metadata, not by Seeked
    show(song(2, 0.1, false), false);  // pausing right away: on the clock
    client->sync();
    EXPECT_EQ(client->seeks, QList<qlonglong>{90'000'000});
}

// A flood of calls (a key held down, a script) is folded into what it amounts to: the player is asked a
// handful of times, not once per call, and the desktop hears of the outcome about as often; a read that
// follows is answered as soon as the flood has been read.
TEST_F(MprisRig, AFloodOfCallsIsFoldedIntoWhatItAmountsTo) {
    show(song(1));
    // Stands in for the player: every command it is given turns the song, as a toggle does.
    int asked = 0;
    QObject::connect(&center, &NowPlayingCenter::command, [&](Command command) {
        ASSERT_EQ(command, Command::togglePlayPause);
        ++asked;
        NowPlayingCenter::State state = center.state();
        state.playing = !state.playing;
        state.info->rate = state.playing ? 1.0 : 0.0;
        center.setState(state);
    });
    ASSERT_TRUE(client->waitForChanges(1));
    client->changes.clear();
    constexpr int calls = 1001;
    const QDBusMessage call = QDBusMessage::createMethodCall(name, MprisService::objectPath,
                                                             MprisService::playerInterface, "PlayPause");
    for (int i = 0; i < calls; ++i)
        client->connection().asyncCall(call);
    // An odd number of toggles: it ends paused.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return client->playerProperty("PlaybackStatus") == "Paused"; }, soonMs));
    client->sync();
    EXPECT_EQ(center.state().playing, false);
    EXPECT_LT(asked, calls / 10);
    EXPECT_LT(client->changes.size(), calls / 10);
}

// A flood of every kind of call at once (skips, seeks, stops, plays, pauses, settings) is folded too, however
// it is mixed: the player is asked a handful of times, so that it does the work of the outcome (one song
// loaded, one seek) rather than of each call, and a read after the flood is answered once the flood has been
// read. The outcome keeps what came last: the skips settle, then the latest seek and pause after them.
TEST_F(MprisRig, AMixedFloodIsFoldedIntoWhatItAmountsTo) {
    show(song(1, 20.0));
    // Stands in for the player, counting what it is asked; a seek moves it, a skip or a stop starts the song
    // over.
    double live = 20.0;
    center.setLivePosition([&] { return live; });
    QStringList asked;
    QObject::connect(&center, &NowPlayingCenter::command, [&](Command c) {
        asked.append(QString::fromLatin1(QMetaEnum::fromType<Command>().valueToKey(int(c))));
        if (c == Command::nextTrack || c == Command::previousTrack || c == Command::stop) live = 0;
    });
    QObject::connect(&center, &NowPlayingCenter::steps, [&](const QList<Command>& steps) {
        asked.append(QStringLiteral("%1 steps").arg(steps.size()));
        live = 0;
    });
    QObject::connect(&center, &NowPlayingCenter::changePosition, [&](double seconds) {
        asked.append(QStringLiteral("to %1").arg(seconds));
        live = seconds;
    });
    QObject::connect(&center, &NowPlayingCenter::changeShuffle, [&](bool on) {
        asked.append(on ? QStringLiteral("shuffle") : QStringLiteral("in order"));
    });
    client->sync();

    const auto call = [&](const char* method, const QVariantList& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(name, MprisService::objectPath,
                                                              MprisService::playerInterface, method);
        message.setArguments(args);
        client->connection().asyncCall(message);
    };
    const QVariant tenSeconds = QVariant::fromValue(qlonglong(10'000'000));
    constexpr int rounds = 500;
    for (int i = 0; i < rounds; ++i) {
        call("Next");
        call("Seek", {tenSeconds});
        call("Stop");
        call("Previous");
        call("Play");
        call("Pause");
    }
    QDBusMessage shuffle = QDBusMessage::createMethodCall(
        name, MprisService::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), "Set");
    shuffle << MprisService::playerInterface << QStringLiteral("Shuffle")
            << QVariant::fromValue(QDBusVariant(true));
    client->connection().asyncCall(shuffle);
    call("Next");
    call("Seek", {tenSeconds});
    call("Seek", {tenSeconds});
    call("Pause");
    // The service's thread is held meanwhile, as the player's work on it holds it in the program: the calls
    // come in the while.
    QThread::msleep(500);
    // Answered once the flood has been read.
    EXPECT_EQ(client->playerProperty("PlaybackStatus").toString(), "Playing");
    client->sync();
    EXPECT_LT(asked.size(), rounds * 6 / 10) << asked.join(", ").toStdString();
    ASSERT_GE(asked.size(), 3);
    // Twenty seconds into the song the skips settled on, then paused.
    EXPECT_EQ(asked.mid(asked.size() - 2), (QStringList{"to 20", "pause"})) << asked.join(", ").toStdString();
    EXPECT_TRUE(asked.contains("shuffle"));
}

// The desktop's Quit is heard at once, also while the service's thread is busy (loading a window, drawing):
// the program's end does not wait for that thread, which hears of the Quit too once it is free.
TEST(Mpris, QuitIsHeardWhileTheServicesThreadIsBusy) {
    ASSERT_TRUE(usePrivateBus());
    NowPlayingCenter center;
    const QString name = uniqueBusName();
    MprisService service(center, name, QDBusConnection::sessionBus());
    std::atomic<bool> heard{false};
    service.setQuitAtOnce([&] { heard = true; });
    ASSERT_TRUE(service.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.name() == MprisService::Name::owned; }, soonMs));
    BusClient client(name);
    client.sync(); // the connection delivers calls once the event loop has turned
    QSignalSpy requested(&service, &MprisService::quitRequested);
    client.connection().asyncCall(
        QDBusMessage::createMethodCall(name, MprisService::objectPath, MprisService::rootInterface, "Quit"));
    // Busy: no event of this thread is handled meanwhile.
    QDeadlineTimer busy(soonMs);
    while (!heard && !busy.hasExpired())
        QThread::msleep(5);
    EXPECT_TRUE(heard);
    EXPECT_TRUE(requested.isEmpty());
    EXPECT_TRUE(requested.wait(soonMs));
}

// The name is asked for without waiting: the answer comes on the event loop. A second owner finds it taken
// and leaves the first one's; the first, gone, leaves it free for the next.
TEST(Mpris, TheNameIsAskedForWithoutWaitingAndASecondFindsItTaken) {
    ASSERT_TRUE(usePrivateBus());
    const QString name = uniqueBusName();
    NowPlayingCenter center;
    auto first = std::make_unique<MprisService>(center, name, QDBusConnection::sessionBus());
    ASSERT_TRUE(first->start());
    EXPECT_EQ(first->name(), MprisService::Name::asked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->name() == MprisService::Name::owned; }, soonMs));

    // The second runs on another connection, as another process would.
    const QString connection = QStringLiteral("second-velto");
    {
        NowPlayingCenter otherCenter;
        MprisService second(otherCenter, name,
                            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connection));
        ASSERT_TRUE(second.start());
        EXPECT_TRUE(QTest::qWaitFor([&] { return second.name() == MprisService::Name::taken; }, soonMs));
    }
    first.reset();
    QDBusConnection::disconnectFromBus(connection);
    MprisService next(center, name, QDBusConnection::sessionBus());
    ASSERT_TRUE(next.start());
    EXPECT_TRUE(QTest::qWaitFor([&] { return next.name() == MprisService::Name::owned; }, soonMs));

    // No bus: nothing to ask.
    MprisService none(center, name, QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(none.start());
    EXPECT_EQ(none.name(), MprisService::Name::noBus);
}

namespace mpris_tables {
// One interface as a set of lines, one per member: "property Volume d readwrite", "method Seek(x Offset)",
// "signal Seeked(x Position)". Two tables that agree give the same set.
using Members = QSet<QString>;

// What the bus is told the object has, interface by interface.
QMap<QString, Members> introspected(const QString& xml) {
    QMap<QString, Members> interfaces;
    QXmlStreamReader reader(xml);
    QString interface, member, kind;
    QStringList args;
    while (!reader.atEnd()) {
        reader.readNext();
        const QString element = reader.name().toString();
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.isStartElement()) {
            if (element == QLatin1String("interface")) {
                interface = a.value("name").toString();
                interfaces[interface];
            } else if (element == QLatin1String("property")) {
                interfaces[interface].insert(QStringLiteral("property %1 %2 %3")
                                                 .arg(a.value("name"), a.value("type"), a.value("access")));
            } else if (element == QLatin1String("method") || element == QLatin1String("signal")) {
                kind = element;
                member = a.value("name").toString();
                args.clear();
            } else if (element == QLatin1String("arg") && !member.isEmpty()) {
                // A signal's arguments go out; a method's given here are all the caller's.
                if (kind == QLatin1String("method") && a.value("direction") != QLatin1String("in"))
                    args.append(QStringLiteral("out"));
                args.append(a.value("type").toString() + QLatin1Char(' ') + a.value("name").toString());
            }
        } else if (reader.isEndElement() &&
                   (element == QLatin1String("method") || element == QLatin1String("signal"))) {
            interfaces[interface].insert(QStringLiteral("%1 %2(%3)").arg(kind, member, args.join(", ")));
            member.clear();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return interfaces;
}

// What an adaptor answers: its properties, its public slots (the methods the service calls) and its signals.
Members answered(const QMetaObject& meta) {
    Members members;
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        members.insert(QStringLiteral("property %1 %2 %3")
                           .arg(QLatin1String(p.name()),
                                QLatin1String(QDBusMetaType::typeToSignature(p.metaType())),
                                p.isWritable() ? QStringLiteral("readwrite") : QStringLiteral("read")));
    }
    for (int i = QObject::staticMetaObject.methodCount(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        const bool method = m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Public;
        if (!method && m.methodType() != QMetaMethod::Signal) continue;
        QStringList args;
        for (int k = 0; k < m.parameterCount(); ++k)
            args.append(QLatin1String(QDBusMetaType::typeToSignature(m.parameterMetaType(k))) +
                        QLatin1Char(' ') + QString::fromLatin1(m.parameterNames().value(k)));
        members.insert(QStringLiteral("%1 %2(%3)")
                           .arg(method ? QStringLiteral("method") : QStringLiteral("signal"),
                                QString::fromLatin1(m.name()), args.join(", ")));
    }
    return members;
}
} // namespace mpris_tables

// The introspection a desktop reads is written out by hand beside the adaptors the service answers with: it
// names exactly their properties (with their types and whether they can be set), methods and signals, and
// the two standard interfaces the service answers too.
TEST_F(MprisRig, TheIntrospectionNamesExactlyWhatTheAdaptorsAnswer) {
    const QDBusMessage reply =
        client->call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    const QMap<QString, mpris_tables::Members> read =
        mpris_tables::introspected(reply.arguments().value(0).toString());
    EXPECT_EQ(read.keys(), (QStringList{QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                        MprisService::rootInterface, MprisService::playerInterface}));
    const std::pair<QString, const QMetaObject*> adaptors[] = {
        {MprisService::rootInterface, &MprisRootAdaptor::staticMetaObject},
        {MprisService::playerInterface, &MprisPlayerAdaptor::staticMetaObject},
    };
    for (const auto& [interface, meta] : adaptors) {
        SCOPED_TRACE(interface.toStdString());
        EXPECT_EQ(QLatin1String(meta->classInfo(meta->indexOfClassInfo("D-Bus Interface")).value()),
                  interface);
        const mpris_tables::Members answered = mpris_tables::answered(*meta);
        const mpris_tables::Members introspected = read.value(interface);
        EXPECT_TRUE(introspected.contains(answered))
            << "not introspected: "
            << QStringList((answered - introspected).values()).join("; ").toStdString();
        EXPECT_TRUE(answered.contains(introspected))
            << "not answered: " << QStringList((introspected - answered).values()).join("; ").toStdString();
        EXPECT_FALSE(answered.isEmpty());
    }
}

// Every property of the player that can change is told to the desktop when it does (PropertiesChanged), and
// nothing else is: a walk through states that change each part of what the player shows, comparing what
// the desktop reads before and after each step with what it was told. The position is the exception MPRIS
// makes: it moves by itself, and a jump is told by Seeked.
TEST_F(MprisRig, EveryChangeOfAPlayerPropertyIsToldAndNothingElse) {
    // Everything the desktop reads of the player at once, nested maps as maps; the position aside.
    auto readAll = [&] {
        const QDBusMessage reply = client->call(QStringLiteral("org.freedesktop.DBus.Properties"),
                                                QStringLiteral("GetAll"), {MprisService::playerInterface});
        QVariantMap all = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        all.remove(QStringLiteral("Position"));
        for (QVariant& value : all)
            if (value.metaType() == QMetaType::fromType<QDBusArgument>())
                value = qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
        return all;
    };
    const QStringList names = readAll().keys();
    ASSERT_FALSE(names.isEmpty());

    using Change = std::function<void(NowPlayingCenter::State&)>;
    const std::pair<const char*, Change> steps[] = {
        {"a song",
         [](NowPlayingCenter::State& s) {
             s.info = song(1);
             s.playing = true;
         }},
        {"paused", [](NowPlayingCenter::State& s) { s.playing = false; }},
        {"another song", [](NowPlayingCenter::State& s) { s.info = song(2); }},
        {"the volume", [](NowPlayingCenter::State& s) { s.volume = 0.3; }},
        {"repeat", [](NowPlayingCenter::State& s) { s.repeat = true; }},
        {"shuffle", [](NowPlayingCenter::State& s) { s.shuffle = true; }},
        {"next", [](NowPlayingCenter::State& s) { s.abilities.next = true; }},
        {"previous", [](NowPlayingCenter::State& s) { s.abilities.previous = true; }},
        {"play", [](NowPlayingCenter::State& s) { s.abilities.play = true; }},
        {"pause", [](NowPlayingCenter::State& s) { s.abilities.pause = true; }},
        {"seek", [](NowPlayingCenter::State& s) { s.abilities.seek = true; }},
        {"stopped",
         [](NowPlayingCenter::State& s) {
             s.info.reset();
             s.abilities = {};
         }},
    };
    QSet<QString> everChanged;
    for (const auto& [name, change] : steps) {
        SCOPED_TRACE(name);
        const QVariantMap before = readAll();
        const qsizetype told = client->changes.size();
        NowPlayingCenter::State state = center.state();
        change(state);
        center.setState(state);
        ASSERT_TRUE(client->waitForChanges(told + 1));
        client->sync();
        ASSERT_EQ(client->changes.size(), told + 1) << "told more than once";
        const QVariantMap after = readAll();
        QStringList differ;
        for (const QString& property : std::as_const(names))
            if (before.value(property) != after.value(property)) differ.append(property);
        const BusClient::Change& toldChange = client->changes.last();
        EXPECT_EQ(toldChange.interface, MprisService::playerInterface);
        EXPECT_EQ(toldChange.changed.keys(), differ); // both in the order of the names
        for (const QString& property : std::as_const(differ)) {
            everChanged.insert(property);
            if (property != QLatin1String("Metadata")) {
                EXPECT_EQ(toldChange.changed.value(property), after.value(property))
                    << property.toStdString();
            }
        }
    }
    // The walk moved every property that can move: one the player shows that it never moved would be
    // untested here.
    EXPECT_EQ(everChanged, (QSet<QString>{"PlaybackStatus", "Metadata", "Volume", "LoopStatus", "Shuffle",
                                          "CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek"}));
}
