#include "CommandLine.h"

#include "OpenedItems.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace CommandLine {

namespace {

// The options QGuiApplication and its platform plugins take out of the command line when the program makes
// its application object: accepted here without a word in the help, so that they are not refused before Qt
// has seen them.
void addQtOptions(QCommandLineParser& parser) {
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "session", "style", "qmljsdebugger", "display",
                             "geometry", "title", "name", "icon", "visual"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "testability", "nograb", "dograb"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

const QString itemsSyntax = QStringLiteral("[songs or folders…]");

// The local file an item names, or nothing for an address elsewhere (those are refused with a word in the
// window, as a drop of them is).
QString localPath(QUrl item) {
    if (!item.isLocalFile()) return {};
    if (item.host() == QLatin1String("localhost")) item.setHost(QString());
    return item.host().isEmpty() ? item.toLocalFile() : QString();
}

} // namespace

Reading read(const QStringList& arguments, const QString& workingFolder, const QString& version) {
    const QString program =
        arguments.isEmpty() ? QStringLiteral("velto") : QFileInfo(arguments.first()).fileName();
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -reverse): letters are never run together.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("VELTO plays and explores the music in your music folder. The songs and folders given "
                       "are copied into the music folder, sorted by artist and album, as a drop on its "
                       "window would copy them; when VELTO is already running, they go to the running one, "
                       "which comes forward."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("songs"),
                                 QStringLiteral("Songs and folders to copy in: paths, or file:// addresses. "
                                                "Put -- before any whose name starts with a dash."),
                                 itemsSyntax);
    addQtOptions(parser);

    Reading reading;
    if (!parser.parse(arguments)) {
        reading.start = false;
        reading.status = usageError;
        reading.err = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                          .arg(program, parser.errorText());
        return reading;
    }
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        reading.start = false;
        // The parser names the program after the running process; this names it as it was called.
        QString text = parser.helpText();
        text.replace(0, text.indexOf(QLatin1Char('\n')),
                     QStringLiteral("Usage: %1 [options] %2").arg(program, itemsSyntax));
        reading.out = text;
        return reading;
    }
    if (parser.isSet(versionOption)) {
        reading.start = false;
        reading.out = QStringLiteral("VELTO %1\n").arg(version);
        return reading;
    }

    const QStringList given = parser.positionalArguments();
    for (const QString& argument : given) {
        const QUrl item = OpenedItems::fromArgument(argument, workingFolder);
        const QString path = localPath(item);
        if (!path.isEmpty() && !QFileInfo::exists(path)) {
            reading.err += QStringLiteral("%1: no such file or folder: %2\n").arg(program, argument);
            continue;
        }
        reading.items.append(item);
    }
    if (!given.isEmpty() && reading.items.isEmpty() && !reading.err.isEmpty()) {
        reading.start = false;
        reading.status = nothingToOpen;
    }
    return reading;
}

} // namespace CommandLine
