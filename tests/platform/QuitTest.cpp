#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "platform/QuitSignals.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr int quitLimitMs = 300;
const char* const childVariable = "VELTO_QUIT_CHILD";

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// A change the program took just before a quit is in its file after it, also when the thread that made it
// is too busy to write anything before the quit's time is up (a window loading on a loaded machine): the
// settings still waiting for their timer, a file waiting behind a write that is slow to finish, and that
// write itself, whole. The child is this test program, running the case below until it is ended.
TEST(Quit, WhatTheStoresTookIsWrittenWhenTheQuitDoesNotWaitForTheirThread) {
    if (qEnvironmentVariableIsSet(childVariable)) GTEST_SKIP() << "the child's own run";
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        TestHome home;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(childVariable, QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=QuitInside.*"});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray said;
        // A sanitized child on a busy machine is slow to start.
        while (!said.contains("busy now") && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            said += child.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("busy now"))
            << said.constData() << child.readAllStandardError().constData();
        ::kill(pid_t(child.processId()), sig);
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().constData();

        EXPECT_EQ(Defaults::readFile(Defaults::standardPath()).value("volume").toDouble(), 0.25);
        EXPECT_EQ(TestHome::readFile(DataFolder::file("slow.json")), "[\"slow\"]");
        EXPECT_EQ(TestHome::readFile(DataFolder::file("after.json")), "[\"after\"]");
        EXPECT_EQ(filesIn(DataFolder::path()), QStringList({"after.json", "slow.json"}));
        EXPECT_EQ(filesIn(DataFolder::configPath()), QStringList({"defaults.json"}));
    }
}

TEST(QuitInside, ChangesThenStaysBusyUntilEnded) {
    if (!qEnvironmentVariableIsSet(childVariable)) GTEST_SKIP() << "run only as the child of the test above";
    QuitSignals::installEndingWithin(quitLimitMs);
    Defaults defaults;
    defaults.set("volume", 0.25);
    // A write that takes a second, and a file handed over behind it.
    JsonFile::QueuedFile slow(DataFolder::file("slow.json"));
    slow.save([] {
        QThread::msleep(1000);
        return QJsonDocument(QJsonArray{"slow"});
    });
    JsonFile::QueuedFile after(DataFolder::file("after.json"));
    after.save([] { return QJsonDocument(QJsonArray{"after"}); });
    std::fputs("busy now\n", stdout);
    std::fflush(stdout);
    // No event is handled from here on: not the settings' timer, not the quit.
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < 60000) {
    }
    FAIL() << "not ended";
}
