#include "CommandLine.h"

#include "OpenedItems.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace CommandLine {

namespace {

// The options QGuiApplication and its platform plugins take out of the command line when the program makes
// its application object. They are accepted here, so that they are not refused before Qt has seen them, and
// named only in the longer help: most users never need them.
struct QtOption {
    const char* name;
    const char* value; // the value's name, or nullptr for a switch
    const char* description;
};
constexpr QtOption qtOptions[] = {
    {"platform", "name[:options]", "The windowing system to use: xcb, wayland, offscreen, …"},
    {"platformpluginpath", "path", "Where to look for windowing system plugins."},
    {"platformtheme", "name", "The desktop theme plugin to use."},
    {"plugin", "plugin", "An extra plugin to load, such as an input device's."},
    {"qwindowgeometry", "geometry", "The main window's size and place, as in X11's -geometry."},
    {"qwindowicon", "icon", "The main window's icon."},
    {"qwindowtitle", "title", "The main window's title."},
    {"session", "session", "The session to restore."},
    {"style", "style", "The style of Qt's own controls."},
    {"qmljsdebugger", "options", "Lets a QML debugger attach, with its port and options."},
    {"display", "display", "The X server to use (X11)."},
    {"geometry", "geometry", "The main window's size and place (X11)."},
    {"title", "title", "The main window's title (X11)."},
    {"name", "name", "The application's resource name (X11)."},
    {"icon", "icon", "The main window's icon (X11)."},
    {"visual", "visual", "The X visual to use (X11)."},
    {"reverse", nullptr, "Lays the window out from right to left."},
    {"testability", nullptr, "Loads the testability driver."},
    {"nograb", nullptr, "Never grabs the mouse or the keyboard (X11)."},
    {"dograb", nullptr, "Grabs the mouse and the keyboard even under a debugger (X11)."},
};

void addQtOptions(QCommandLineParser& parser, bool shown) {
    for (const QtOption& o : qtOptions) {
        QCommandLineOption option(QString::fromLatin1(o.name), QString::fromUtf8(o.description),
                                  o.value ? QString::fromLatin1(o.value) : QString());
        if (!shown) option.setFlags(QCommandLineOption::HiddenFromHelp);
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

namespace {

// Everything `velto` takes; Qt's options are named in the help only when `qtShown`.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();

    explicit Parser(bool qtShown) {
        // Qt's own options are single-dash words (-platform, -reverse): letters are never run together.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(QStringLiteral(
            "VELTO plays and explores the music in your music folder. The songs and folders given are copied "
            "into the music folder, sorted by artist and album, as a drop on its window would copy them; "
            "when VELTO is already running, they go to the running one, which comes forward."));
        parser.addPositionalArgument(QStringLiteral("songs"),
                                     QStringLiteral("Songs and folders to copy in: paths, or file:// "
                                                    "addresses. Put -- before any whose name starts with a "
                                                    "dash."),
                                     itemsSyntax);
        addQtOptions(parser, qtShown);
    }
};

} // namespace

Reading read(const QStringList& arguments, const QString& workingFolder, const QString& version) {
    const QString program =
        arguments.isEmpty() ? QStringLiteral("velto") : QFileInfo(arguments.first()).fileName();
    Parser cli(false);
    QCommandLineParser& parser = cli.parser;

    Reading reading;
    if (!parser.parse(arguments)) {
        reading.start = false;
        reading.status = usageError;
        reading.err = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                          .arg(program, parser.errorText());
        return reading;
    }
    const bool helpAll = parser.isSet(QStringLiteral("help-all"));
    if (parser.isSet(cli.help) || helpAll) {
        reading.start = false;
        // The longer help is the same with Qt's options named.
        QString text = helpAll ? Parser(true).parser.helpText() : parser.helpText();
        // The parser names the program after the running process; this names it as it was called.
        text.replace(0, text.indexOf(QLatin1Char('\n')),
                     QStringLiteral("Usage: %1 [options] %2").arg(program, itemsSyntax));
        reading.out = text;
        return reading;
    }
    if (parser.isSet(cli.version)) {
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
