#include "shell/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A folder to start in, with songs (one whose name must be encoded in an address), a folder and a file whose
// name looks like an option.
struct StartFolder {
    QTemporaryDir dir;
    StartFolder() {
        for (const char* name : {"tone.mp3", "-h", "100% live.mp3"}) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_TRUE(QDir(dir.path()).mkdir("album"));
    }
    QUrl item(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }
};

// Help and the version are answered on standard output and end the program; what cannot be read is a usage
// error on standard error, with status 2. None of them starts anything or takes an argument for a file.
TEST(CommandLine, AnswersHelpVersionAndMistakes) {
    StartFolder folder;
    struct Case {
        QStringList arguments;
        int status;
        const char* out; // on standard output
        const char* err; // on standard error
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: velto [options] [songs or folders…]", ""},
        {{"-h"}, 0, "-v, --version", ""},
        {{"--help-all"}, 0, "Usage: velto", ""},
        {{"tone.mp3", "--help"}, 0, "Usage: velto", ""},
        {{"--version"}, 0, "VELTO 1.2.3\n", ""},
        {{"-v"}, 0, "VELTO 1.2.3\n", ""},
        {{"--bogus-option"}, 2, "", "velto: Unknown option 'bogus-option'."},
        {{"tone.mp3", "-x"}, 2, "", "Unknown option 'x'."},
        {{"-platform"}, 2, "", "Missing value after '-platform'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine::Reading reading =
            CommandLine::read(QStringList{"/usr/bin/velto"} + c.arguments, folder.dir.path(), "1.2.3");
        EXPECT_FALSE(reading.start);
        EXPECT_EQ(reading.status, c.status);
        EXPECT_TRUE(reading.items.isEmpty());
        if (*c.out) {
            EXPECT_TRUE(reading.out.contains(QString::fromUtf8(c.out))) << reading.out.toStdString();
        } else {
            EXPECT_TRUE(reading.out.isEmpty()) << reading.out.toStdString();
        }
        if (*c.err) {
            EXPECT_TRUE(reading.err.contains(QString::fromUtf8(c.err))) << reading.err.toStdString();
        } else {
            EXPECT_TRUE(reading.err.isEmpty()) << reading.err.toStdString();
        }
    }
}

// Everything else starts VELTO (or hands over to the running one) with the songs and folders given, made
// absolute from where it was started. Qt's own options are left to Qt, `--` ends the options, and a file
// that is not there is named as missing; only when nothing else is given does nothing start.
TEST(CommandLine, TakesSongsAndFoldersAndNamesTheMissing) {
    StartFolder folder;
    const QUrl tone = folder.item("tone.mp3");
    const QUrl web("https://example.com/song.mp3");
    struct Case {
        QStringList arguments;
        bool start;
        QList<QUrl> items;
        const char* err;
    };
    const Case cases[] = {
        {{}, true, {}, ""},
        {{"tone.mp3", "album"}, true, {tone, folder.item("album")}, ""},
        {{tone.toString()}, true, {tone}, ""},
        // As a file manager hands it: every character that needs it encoded, also the "%".
        {{QString::fromUtf8(folder.item("100% live.mp3").toEncoded())},
         true,
         {folder.item("100% live.mp3")},
         ""},
        {{"file://localhost" + folder.item("tone.mp3").path()},
         true,
         {QUrl("file://localhost" + tone.path())},
         ""},
        {{"-platform", "xcb", "-reverse", "tone.mp3", "-qmljsdebugger=port:1"}, true, {tone}, ""},
        {{"--", "-h"}, true, {folder.item("-h")}, ""},
        {{"tone.mp3", "--", "--version"}, true, {tone}, "velto: no such file or folder: --version\n"},
        {{"gone.mp3"}, false, {}, "velto: no such file or folder: gone.mp3\n"},
        {{"file:///nowhere/gone.mp3"}, false, {}, "no such file or folder: file:///nowhere/gone.mp3"},
        {{"gone.mp3", "tone.mp3"}, true, {tone}, "velto: no such file or folder: gone.mp3\n"},
        // Not a file here: the running VELTO says that only files on this computer are copied in.
        {{web.toString()}, true, {web}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine::Reading reading =
            CommandLine::read(QStringList{"velto"} + c.arguments, folder.dir.path(), "1.2.3");
        EXPECT_EQ(reading.start, c.start);
        EXPECT_EQ(reading.status, c.start ? 0 : CommandLine::nothingToOpen);
        EXPECT_EQ(reading.items, c.items);
        EXPECT_TRUE(reading.out.isEmpty());
        if (*c.err) {
            EXPECT_TRUE(reading.err.contains(QString::fromUtf8(c.err))) << reading.err.toStdString();
        } else {
            EXPECT_TRUE(reading.err.isEmpty()) << reading.err.toStdString();
        }
    }
}

} // namespace
