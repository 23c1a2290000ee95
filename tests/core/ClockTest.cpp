#include "core/Clock.h"

#include <QObject>
#include <QTest>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>

namespace {
double systemMonotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
} // namespace

// The start-up milestones are compared with a script's own monotonic readings, so the program's clock must
// read the system's monotonic scale, not one that starts at the first reading.
TEST(Clock, ReadsTheSystemsMonotonicScale) {
    const double before = systemMonotonic();
    const double seconds = Clock::seconds();
    const qint64 ms = Clock::milliseconds();
    const double after = systemMonotonic();
    EXPECT_LE(before, seconds);
    EXPECT_LE(seconds, after);
    EXPECT_LE(qint64(before * 1000) - 1, ms);
    EXPECT_LE(ms, qint64(after * 1000) + 1);
}

TEST(Clock, CallsLaterOnlyWhileTheContextLives) {
    int ran = 0;
    QObject kept;
    auto dropped = std::make_unique<QObject>();
    Clock::system().after(0.01, &kept, [&] { ran += 1; });
    Clock::system().after(0.01, dropped.get(), [&] { ran += 10; });
    dropped.reset();
    EXPECT_EQ(ran, 0) << "nothing runs before its time";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran != 0; }, 5000));
    QTest::qWait(30);
    EXPECT_EQ(ran, 1);
}
