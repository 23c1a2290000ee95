/*
 * Supplies the About settings: a version line, the data folder's location with the home folder
 * shortened to "~", and the keyboard shortcut table. The table is a list of groups built once,
 * mixing fixed entries with page commands read from PageTable. shortcutGroups turns it into
 * QVariant maps for QML, and pieces splits each key string into keys and the joining words "or"
 * and "to". showInFiles creates the data folder and asks the file manager over D-Bus to show it,
 * opening the folder's URL instead when there is no bus or the call fails.
 */
#include "AboutSettings.h"

#include "core/BuildName.h"
#include "core/DataFolder.h"
#include "shell/PageTable.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

QString AboutSettings::versionLine(const QString& version, const QString& build) {
    // Empty parts read as "?": an empty version with build 42 gives "version ?, build 42".
    const auto orUnknown = [](const QString& s) { return s.isEmpty() ? QStringLiteral("?") : s; };
    return QStringLiteral("version ") + orUnknown(version) + QStringLiteral(", build ") + orUnknown(build);
}

QString AboutSettings::versionLine() const {
    return versionLine(BuildName::version(), BuildName::build());
}

QString AboutSettings::tildePath(const QString& path, const QString& home) {
    const QString h = QDir::cleanPath(home);
    // An empty home or root is left alone, since every absolute path lies under "/".
    if (h.isEmpty() || h == QLatin1String("/")) return path;
    if (path == h) return QStringLiteral("~");
    // The slash after home stops "/home/u2/x" from matching home "/home/u", while "/home/u/music"
    // becomes "~/music". Only home is cleaned, so a trailing slash on it does not matter.
    if (path.startsWith(h + QLatin1Char('/'))) return QLatin1Char('~') + path.mid(h.size());
    return path;
}

QString AboutSettings::filesHelp() const {
    return QStringLiteral("Your library's details, playlists and artist pictures, kept in ") +
           tildePath(DataFolder::path(), QDir::homePath()) +
           QStringLiteral(". Your music files are never changed.");
}

namespace {

// The page commands of one menu as the table shows them: pages that are always there read together
// ("Ctrl+1 Ctrl+2 Ctrl+3"), one that needs a song reads alone; the menu's ellipsis is left off.
QList<ShortcutEntry> pageShortcuts(const QString& menu) {
    QList<ShortcutEntry> joined, alone;
    QStringList keys, titles;
    for (const PageRow& row : PageTable::commandsIn(menu)) {
        if (row.shortcut.isEmpty()) continue;
        // PortableText spells keys the same way on every platform, for example "Ctrl+1".
        const QString key = row.shortcut.toString(QKeySequence::PortableText);
        QString title = row.commandTitle;
        // A trailing ellipsis (U+2026) is dropped from the title.
        if (title.endsWith(QChar(0x2026))) title.chop(1);
        if (row.needsSong) {
            alone.append({key, title});
        } else {
            keys.append(key);
            titles.append(title);
        }
    }
    // The always-present pages become a single entry, placed ahead of the song-dependent ones; a
    // menu without such pages adds nothing here.
    if (!keys.isEmpty()) joined.append({keys.join(QLatin1Char(' ')), titles.join(QStringLiteral(", "))});
    return joined + alone;
}

} // namespace

// Key strings separate keys with spaces, use "or" and "to" as joining words, and use underscores
// inside a single key's name (Page_Up), which pieces and spoken rely on. The table is a
// function-local static, so PageTable is read only on the first call.
const QList<ShortcutGroup>& AboutSettings::shortcuts() {
    // Spelled as the command table binds them on Linux; the page's own keys (arrows, Return, letters) as the
    // pages take them. The pages' own shortcuts come from the page table.
    static const QList<ShortcutGroup> table{
        {QStringLiteral("anywhere"),
         QList<ShortcutEntry>{
             {QStringLiteral("Space or Ctrl+P"), QStringLiteral("Play or pause")},
             {QStringLiteral("Ctrl+\u2190 Ctrl+\u2192"), QStringLiteral("Previous or next song")},
             {QStringLiteral("Ctrl+\u2191 Ctrl+\u2193"), QStringLiteral("Volume up or down")},
             {QStringLiteral("Ctrl+L"), QStringLiteral("Like the song")},
             {QStringLiteral("Ctrl+Alt+S"), QStringLiteral("Shuffle")},
             {QStringLiteral("Ctrl+Alt+R"), QStringLiteral("Repeat")}} +
             pageShortcuts(QStringLiteral("Go")) +
             QList<ShortcutEntry>{{QStringLiteral("Ctrl+[ or Esc"), QStringLiteral("Back")}} +
             pageShortcuts(QStringLiteral("File"))},
        {QStringLiteral("collection"),
         {{QStringLiteral("Ctrl+Alt+1 to Ctrl+Alt+4"), QStringLiteral("Artists, Albums, Songs, Playlists")},
          {QStringLiteral("\u2190 \u2192 \u2191 \u2193"),
           QStringLiteral("Move through a column, and across to the next")},
          {QStringLiteral("A to Z"), QStringLiteral("Jump to the next name starting with it")},
          {QStringLiteral("Return"), QStringLiteral("Play")},
          {QStringLiteral("Page_Up Page_Down"), QStringLiteral("A page at a time")},
          {QStringLiteral("Ctrl+Shift+N"), QStringLiteral("New playlist")}}},
        {QStringLiteral("quickplay"),
         {{QStringLiteral("\u2190 \u2192"), QStringLiteral("Move between tiles")},
          {QStringLiteral("\u2191 \u2193"), QStringLiteral("Bring the other half forward")},
          {QStringLiteral("Return"), QStringLiteral("Play or open")}}},
        {QStringLiteral("now playing"),
         {{QStringLiteral("\u2190 \u2192"), QStringLiteral("Previous or next song")},
          {QStringLiteral("\u2191 \u2193"), QStringLiteral("Volume")},
          {QStringLiteral("Esc"), QStringLiteral("Back")}}},
        {QStringLiteral("music"),
         {{QStringLiteral("Ctrl+Shift+O"), QStringLiteral("Add music")},
          {QStringLiteral("Ctrl+O"), QStringLiteral("Choose the music folder")},
          {QStringLiteral("Ctrl+R"), QStringLiteral("Look for new music")}}},
    };
    return table;
}

QList<ShortcutPiece> AboutSettings::pieces(const QString& keys) {
    QList<ShortcutPiece> out;
    // Splits on spaces and skips empty parts: "Space or Ctrl+P" gives Space, the word "or" and
    // Ctrl+P, and "Page_Up Page_Down" gives "Page Up" and "Page Down".
    for (const QString& piece : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Only the exact words "or" and "to" are flagged as words; every other piece is a key.
        const bool word = piece == QLatin1String("or") || piece == QLatin1String("to");
        out.append({word ? piece : QString(piece).replace(QLatin1Char('_'), QLatin1Char(' ')), word});
    }
    return out;
}

QString AboutSettings::spoken(const QString& keys) {
    // Turns underscores into spaces for the entry's label, for example "Page Up Page Down: A page
    // at a time".
    return QString(keys).replace(QLatin1Char('_'), QLatin1Char(' '));
}

QVariantList AboutSettings::shortcutGroups() {
    QVariantList groups;
    for (const ShortcutGroup& g : shortcuts()) {
        QVariantList entries;
        for (const ShortcutEntry& e : g.entries) {
            QVariantList drawn;
            for (const ShortcutPiece& p : pieces(e.keys))
                drawn.append(QVariantMap{{QStringLiteral("text"), p.text}, {QStringLiteral("word"), p.word}});
            entries.append(
                QVariantMap{{QStringLiteral("keys"), e.keys},
                            {QStringLiteral("what"), e.what},
                            {QStringLiteral("label"), spoken(e.keys) + QStringLiteral(": ") + e.what},
                            {QStringLiteral("pieces"), drawn}});
        }
        // Each entry carries its raw keys, its description, a "keys: what" label and its pieces as
        // {text, word} maps.
        groups.append(QVariantMap{{QStringLiteral("group"), g.group}, {QStringLiteral("entries"), entries}});
    }
    return groups;
}

void AboutSettings::reveal(const QString& folder, const QDBusConnection& bus,
                           std::function<bool(const QUrl&)> open) {
    const QUrl url = QUrl::fromLocalFile(folder);
    // Without a connected session bus, the folder's URL is opened directly.
    if (!bus.isConnected()) {
        if (open) open(url);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, which is left empty here.
    call << QStringList{url.toString(QUrl::FullyEncoded)} << QString();
    // With no file manager the bus answers at once that nobody owns the name.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [url, open = std::move(open)](QDBusPendingCallWatcher* w) {
                         // Any error, including a timeout or no owner for the name, falls back to
                         // opening the URL; success needs nothing more. The watcher is the context
                         // and deletes itself afterwards.
                         if (w->isError() && open) open(url);
                         w->deleteLater();
                     });
}

void AboutSettings::showInFiles() const {
    const QString folder = DataFolder::path();
    // mkpath creates the folder so there is something to show, and leaves an existing folder as it
    // is.
    QDir().mkpath(folder);
    // The process's shared session connection, opened here on the GUI thread at the user's click if
    // nothing opened it before: making it waits for the bus to answer. Only the button comes here, and the
    // file manager it asks is reached over that bus.
    reveal(folder, QDBusConnection::sessionBus(),
           [](const QUrl& url) { return QDesktopServices::openUrl(url); });
}
