/*
 * Tests AboutSettings' static helpers and the shortcut table it shows. versionLine and tildePath
 * are checked as pure string functions. reveal runs on a private session bus, first with nobody
 * owning the file manager name and then with a recording file manager on a second connection.
 * pieces splits a key string for display. The last test builds the app's stores and a CommandTable
 * to check that every Ctrl chord in the table is a shortcut some command is bound to.
 */
#include "settings/AboutSettings.h"

#include "core/Defaults.h"
#include "library/PlaylistLibrary.h"
#include "platform/gst/FakeMediaBackend.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/CommandTable.h"
#include "shell/MusicChoosers.h"
#include "support/PrivateBus.h"
#include "support/TestHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QKeySequence>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A blank version or build becomes "?" on its own, so either half can be unknown without affecting
// the other.
TEST(AboutSettings, VersionLineWithUnknownsAsQuestionMarks) {
    EXPECT_EQ(AboutSettings::versionLine("1.2", "34"), "version 1.2, build 34");
    EXPECT_EQ(AboutSettings::versionLine("1.2", ""), "version 1.2, build ?");
    EXPECT_EQ(AboutSettings::versionLine("", ""), "version ?, build ?");
}

// The home folder matches only on whole path parts. A trailing slash on home still matches, so
// "/home/anna/" shows "/home/anna" as "~". "/home/ann" is a string prefix of "/home/anna/x" but
// does not end at a slash, so the path is left whole. A home of "/" never turns into a tilde.
TEST(AboutSettings, HomeIsATildeOnlyAtOrUnderIt) {
    struct Case {
        const char* path;
        const char* home;
        const char* shown;
    };
    // Each case streams its path and home on failure, so the failing case can be identified.
    for (const Case& c :
         {Case{"/home/anna/.local/share/VELTO", "/home/anna", "~/.local/share/VELTO"},
          Case{"/home/anna", "/home/anna/", "~"}, Case{"/home/anna/x", "/home/ann", "/home/anna/x"},
          Case{"/srv/VELTO", "/home/anna", "/srv/VELTO"}, Case{"/srv/VELTO", "/", "/srv/VELTO"}})
        EXPECT_EQ(AboutSettings::tildePath(c.path, c.home), c.shown) << c.path << " " << c.home;
}

// A file manager on the bus that records what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Collects the URIs from every ShowItems call, in the order they arrive.
    QStringList shown;
public slots:
    // Only the URI list is recorded; the second argument is ignored.
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

TEST(AboutSettings, ShowInFilesAsksTheFileManagerElseOpensTheFolder) {
    // Every step below needs a connected session bus, so the test stops here if usePrivateBus
    // fails.
    ASSERT_TRUE(usePrivateBus());
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    QList<QUrl> opened;
    // Records each URL it is given and reports success, standing in for the desktop's opener.
    const auto open = [&](const QUrl& url) {
        opened.append(url);
        return true;
    };
    const QString folder = QStringLiteral("/home/anna/.local/share/VELTO");

    // Nobody owns the name: the folder opens.
    AboutSettings::reveal(folder, bus, open);
    // reveal may answer only after a bus round trip, so the test pumps events for up to five
    // seconds instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});

    // A file manager of its own connection, as a desktop's would be.
    QDBusConnection managerBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-file-manager");
    FakeFileManager manager;
    ASSERT_TRUE(managerBus.registerObject("/org/freedesktop/FileManager1", &manager,
                                          QDBusConnection::ExportAllSlots));
    // Claiming the well-known name is what makes reveal find an owner and call ShowItems instead
    // of opening the folder.
    ASSERT_TRUE(managerBus.registerService("org.freedesktop.FileManager1"));
    opened.clear();
    AboutSettings::reveal(folder, bus, open);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.shown.isEmpty(); }, 5000));
    EXPECT_EQ(manager.shown, QStringList{"file:///home/anna/.local/share/VELTO"});
    // This gives any late fallback call time to arrive before the test checks that the opener was
    // not used.
    QTest::qWait(100);
    EXPECT_TRUE(opened.isEmpty());
    // Releasing the name and dropping the connection leaves no owner behind for later tests on the
    // same bus.
    managerBus.unregisterService("org.freedesktop.FileManager1");
    QDBusConnection::disconnectFromBus("fake-file-manager");
}

// Underscores inside a key become spaces. Lower-case words between keys, such as "or" and "to",
// are flagged true. A run of spaces yields no empty piece. spoken joins the piece texts back with
// single spaces.
TEST(AboutSettings, ShortcutPiecesSplitAtSpacesWithWordsBetweenCaps) {
    using P = ShortcutPiece;
    EXPECT_EQ(AboutSettings::pieces("Page_Up Page_Down"),
              (QList<P>{{"Page Up", false}, {"Page Down", false}}));
    EXPECT_EQ(AboutSettings::pieces("Space or Ctrl+P"),
              (QList<P>{{"Space", false}, {"or", true}, {"Ctrl+P", false}}));
    EXPECT_EQ(AboutSettings::pieces("A to Z"), (QList<P>{{"A", false}, {"to", true}, {"Z", false}}));
    EXPECT_EQ(AboutSettings::pieces("a  b"), (QList<P>{{"a", false}, {"b", false}}));
    EXPECT_EQ(AboutSettings::spoken("Page_Up Page_Down"), "Page Up Page Down");
}

TEST(AboutSettings, TheTableShowsTheShortcutsTheCommandsAreBoundTo) {
    const QList<ShortcutGroup>& groups = AboutSettings::shortcuts();
    QStringList names;
    qsizetype entries = 0;
    for (const ShortcutGroup& g : groups) {
        names.append(g.group);
        entries += g.entries.size();
    }
    EXPECT_EQ(names, (QStringList{"anywhere", "collection", "quickplay", "now playing", "music"}));
    // There are 25 entries in all across the five groups, so adding or removing a row changes this
    // count.
    EXPECT_EQ(entries, 25);
    // The pages' own shortcuts, from the page table: the pages always there together, Now Playing alone.
    QStringList anywhere;
    for (const ShortcutEntry& e : groups.front().entries)
        anywhere.append(e.keys + " = " + e.what);
    // mid(6) skips the first six "anywhere" rows and checks only the page rows that follow them.
    EXPECT_EQ(anywhere.mid(6),
              (QStringList{"Ctrl+1 Ctrl+2 Ctrl+3 = Quickplay, Collection, My Player", "Ctrl+0 = Now Playing",
                           "Ctrl+[ or Esc = Back", "Ctrl+, = Settings"}));

    // CommandTable takes the app, player, library and choosers, so each of them is built before
    // it.
    TestHome home;
    Defaults defaults;
    FakeMediaBackend backend;
    auto library = libraryWith(defaults, {});
    Player player(defaults, backend);
    AppModel app(defaults);
    MusicChoosers choosers(*library);
    CommandTable commands(app, player, *library, choosers);
    // The set holds every non-empty shortcut a command is bound to. Entries without a shortcut are
    // skipped.
    QSet<QKeySequence> bound;
    for (const CommandTable::Command& c : commands.commands())
        if (!c.shortcut.isEmpty()) bound.insert(c.shortcut);

    // The arrows are drawn as arrows; the command table names them.
    const QHash<QString, QString> arrows{
        {"\u2190", "Left"}, {"\u2192", "Right"}, {"\u2191", "Up"}, {"\u2193", "Down"}};
    int ctrl = 0;
    for (const ShortcutGroup& g : groups)
        for (const ShortcutEntry& e : g.entries)
            for (const ShortcutPiece& p : AboutSettings::pieces(e.keys)) {
                // Only Ctrl chords are checked. Plain keys and joining words pass through without
                // a check.
                if (!p.text.startsWith(QLatin1String("Ctrl+"))) continue;
                QString text = p.text;
                // The table draws arrow glyphs, but the PortableText parser needs key names. For
                // example, "Ctrl+←" becomes "Ctrl+Left".
                for (auto it = arrows.cbegin(); it != arrows.cend(); ++it)
                    text.replace(it.key(), it.value());
                // "Ctrl+1 to Ctrl+4" spans the bindings between; its ends are bindings themselves.
                EXPECT_TRUE(bound.contains(QKeySequence::fromString(text, QKeySequence::PortableText)))
                    << p.text.toStdString();
                ++ctrl;
            }
    // Each Ctrl piece counts once, so "Ctrl+1 Ctrl+2 Ctrl+3" adds three. The total of 20 fails if
    // a chord is added to or dropped from the table.
    EXPECT_EQ(ctrl, 20);
}

} // namespace

#include "AboutSettingsTest.moc"
