#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The built program asked for help, its version or something it cannot read: it answers and ends without
// opening a display (there is none here: a start that tried would abort) and without touching the bus.
TEST(CommandLineProgram, AnswersWithoutADisplay) {
    QTemporaryDir folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    struct Case {
        QStringList arguments;
        int status;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: velto [options] [songs or folders", ""},
        {{"--help-all"}, 0, "Usage: velto [options] [songs or folders", ""},
        {{"--version"}, 0, "VELTO ", ""},
        {{"--bogus-option"}, 2, "", "velto: Unknown option 'bogus-option'."},
        {{"gone.mp3"}, 1, "", "velto: no such file or folder: gone.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess velto;
        velto.setProcessEnvironment(env);
        velto.setWorkingDirectory(folder.path());
        velto.start(QStringLiteral(VELTO_BUILD_DIR "/velto"), c.arguments);
        ASSERT_TRUE(velto.waitForFinished(30000));
        EXPECT_EQ(velto.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velto.exitCode(), c.status);
        const QString out = QString::fromUtf8(velto.readAllStandardOutput());
        const QString err = QString::fromUtf8(velto.readAllStandardError());
        EXPECT_TRUE(*c.out ? out.startsWith(QString::fromUtf8(c.out)) : out.isEmpty()) << out.toStdString();
        // The short help names only VELTO's own options; the long one, which it offers, Qt's too.
        if (c.arguments.first().startsWith("--help")) {
            EXPECT_TRUE(out.contains("--help-all")) << out.toStdString();
            for (const char* qtOption : {"-platform", "-reverse", "-qwindowgeometry"})
                EXPECT_EQ(out.contains(qtOption), c.arguments.first() == "--help-all") << qtOption << "\n"
                                                                                       << out.toStdString();
        }
        if (*c.err) {
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << err.toStdString();
        } else {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        }
    }
}

} // namespace
