#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

// Runs one case of this test program again in a child process started through `launcher` (a command that
// runs the rest of its arguments, such as unshare with the namespaces the case needs), with `variable` set
// so the case knows it is the child's run, and takes the child's outcome as the calling test's own. Used
// where a case needs what a process cannot change about itself once it has threads: a user or mount
// namespace of its own, so that it runs as an unprivileged user or mounts a small disk even when the suite
// runs as root.
//
// Where the machine refuses the launcher (no user namespaces for this user), the calling test is skipped
// and says so; call this as the test's last statement.
inline void runCaseInChild(const QStringList& launcher, const QString& test, const char* variable = nullptr) {
    QProcess probe;
    probe.start(launcher.first(), launcher.mid(1) + QStringList{QStringLiteral("true")});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "this machine refuses " << launcher.join(' ').toStdString() << ": "
                     << (probe.error() == QProcess::FailedToStart ? QByteArray("it is not installed")
                                                                  : probe.readAllStandardError().trimmed())
                            .constData();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (variable) env.insert(QString::fromLatin1(variable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(launcher.first(), launcher.mid(1) + QStringList{QCoreApplication::applicationFilePath(),
                                                                QStringLiteral("--gtest_filter=") + test});
    // The deadline only bounds a child that hangs; a sanitized child on a busy machine is slow to start.
    ASSERT_TRUE(child.waitForFinished(300000)) << child.readAll().constData();
    const QByteArray output = child.readAll();
    if (output.contains("[  SKIPPED ]")) GTEST_SKIP() << output.constData();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}
