#include "platform/session/BusProbe.h"
#include "support/PrivateBus.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// How long a silent bus is asked in these tests; an answer comes far sooner.
constexpr int askMs = 300;
} // namespace

// The bus's answer as the program's first use of QtDBus would meet it: a bus that speaks, one that is not
// there, one that is stopped, and a socket that takes the connection and never says a word.
TEST(BusProbe, TellsABusThatAnswersFromOneThatIsStoppedOrGone) {
    PrivateBus bus(/*asSession=*/false);
    ASSERT_TRUE(bus.ok());
    EXPECT_EQ(BusProbe::ask(bus.address(), QDeadlineTimer(10000)), BusProbe::Answer::answered)
        << "the bus's answer to Hello was not heard: " << bus.address().toStdString();

    QTemporaryDir folder(QStringLiteral("/tmp/velto-probe-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QByteArray nothing = "unix:path=" + folder.filePath(QStringLiteral("none")).toLocal8Bit();
    EXPECT_EQ(BusProbe::ask(nothing, QDeadlineTimer(askMs)), BusProbe::Answer::absent);
    // The first address that listens is the one asked, as the client library does.
    EXPECT_EQ(BusProbe::ask(nothing + ";" + bus.address(), QDeadlineTimer(10000)),
              BusProbe::Answer::answered);
    // A kind of address not asked here is used as before.
    EXPECT_EQ(BusProbe::ask("tcp:host=localhost,port=1", QDeadlineTimer(askMs)), BusProbe::Answer::answered);

    const QByteArray mute = folder.filePath(QStringLiteral("mute")).toLocal8Bit();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::copy(mute.begin(), mute.end(), where.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    EXPECT_EQ(BusProbe::ask("unix:path=" + mute, QDeadlineTimer(askMs)), BusProbe::Answer::silent);
    ::close(listener);

    bus.signal(SIGSTOP);
    QElapsedTimer asked;
    asked.start();
    const BusProbe::Answer stopped = BusProbe::ask(bus.address(), QDeadlineTimer(askMs));
    const qint64 tookMs = asked.elapsed();
    bus.signal(SIGCONT);
    EXPECT_EQ(stopped, BusProbe::Answer::silent);
    EXPECT_LT(tookMs, 10000) << "the wait outlasted its deadline";
    // Thawed, it answers.
    EXPECT_EQ(BusProbe::ask(bus.address(), QDeadlineTimer(10000)), BusProbe::Answer::answered);
}

// A wait without a deadline ends when the caller says so.
TEST(BusProbe, AWaitWithoutADeadlineEndsWhenTold) {
    PrivateBus bus(/*asSession=*/false);
    ASSERT_TRUE(bus.ok());
    bus.signal(SIGSTOP);
    QElapsedTimer asked;
    asked.start();
    const BusProbe::Answer answer =
        BusProbe::ask(bus.address(), QDeadlineTimer::Forever, [&] { return asked.elapsed() > askMs; });
    bus.signal(SIGCONT);
    EXPECT_EQ(answer, BusProbe::Answer::silent);
}
