/*
 * Builds the menu bar's commands afresh on each call from the player's and navigation model's
 * state, then serves them whole, by id, or grouped into menus for QML. Actions are closures over
 * store pointers and run later through trigger, which rebuilds the list and checks the command is
 * enabled at that moment. The constructor forwards each signal that can change a title or a state
 * to changed, so QML reads menus again.
 */
#include "CommandTable.h"

#include "AppModel.h"
#include "CollectionSections.h"
#include "FrameRules.h"
#include "MusicChoosers.h"
#include "PageTable.h"
#include "library/LibraryStore.h"
#include "playback/Player.h"

#include <QVariantMap>
#include <algorithm>

namespace {
// These names are also the grouping keys: menus starts a new menu whenever the name changes, so
// one menu's commands must stay together in the list.
const QString file = QStringLiteral("File");
const QString playback = QStringLiteral("Playback");
const QString go = QStringLiteral("Go");

// A divider carries only its menu; command skips dividers, so trigger never runs one.
CommandTable::Command divider(const QString& menu) {
    CommandTable::Command c;
    c.menu = menu;
    c.divider = true;
    return c;
}

// Fills the struct in field order; divider is always false here, and by default the command is
// enabled and not a toggle.
CommandTable::Command item(const QString& menu, const char* id, const QString& title,
                           const QKeySequence& keys, std::function<void()> action, bool enabled = true,
                           std::optional<bool> checked = std::nullopt) {
    return CommandTable::Command{QString::fromLatin1(id), menu, title, keys, enabled, checked, false,
                                 std::move(action)};
}

QKeySequence keys(QKeyCombination k) {
    return QKeySequence(k);
}
} // namespace

CommandTable::CommandTable(AppModel& app, Player& player, LibraryStore& library, MusicChoosers& choosers,
                           QObject* parent)
    : QObject(parent), m_app(app), m_player(player), m_library(library), m_choosers(choosers) {
    // Titles, enabled and checked states follow these.
    for (auto signal : {&Player::isPlayingChanged, &Player::queueChanged, &Player::indexChanged,
                        &Player::likesChanged, &Player::shuffleChanged, &Player::repeatAllChanged})
        connect(&player, signal, this, &CommandTable::changed);
    // Back's enabled state comes from mixview and canGoBack, so a change to either refreshes the
    // menus too.
    connect(&app, &AppModel::mixviewChanged, this, &CommandTable::changed);
    connect(&app, &AppModel::canGoBackChanged, this, &CommandTable::changed);
}

QList<CommandTable::Command> CommandTable::commands() const {
    // Read once per build: it decides the song-bound commands' enabled states and whether Like
    // reads Like or Unlike.
    const std::optional<Song> current = m_player.current();
    const bool hasCurrent = current.has_value();
    const auto ctrl = Qt::ControlModifier;
    const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // The actions run after this returns: they hold the stores, which outlive the table, by pointer. Only
    // the actions change anything; building the list does not.
    AppModel* app = &m_app;
    Player* player = &m_player;
    LibraryStore* library = &m_library;
    MusicChoosers* choosers = &m_choosers;
    // commands is const, yet the quit and section actions later call non-const members through
    // this pointer.
    CommandTable* self = const_cast<CommandTable*>(this);

    // The pages' own commands, from the page table, in its order.
    const auto pages = [&](const QString& menu) {
        QList<Command> out;
        for (const PageRow& row : PageTable::commandsIn(menu)) {
            const Page page = row.page;
            const bool needsSong = row.needsSong;
            out.append(Command{row.commandId, menu, row.commandTitle, row.shortcut, !needsSong || hasCurrent,
                               std::nullopt, false, [app, player, page, needsSong] {
                                   if (!needsSong || player->current()) app->go(page);
                               }});
        }
        return out;
    };
    // The outer lambda takes the section, so each row gets its own action bound to its own
    // section.
    const auto section = [self](CollectionTamsk s) { return [self, s] { self->changeSection(s); }; };

    QList<Command> out{
        item(file, "newPlaylist", QStringLiteral("New Playlist"), keys(ctrl | Qt::ShiftModifier | Qt::Key_N),
             [self, app] {
                 self->changeSection(CollectionTamsk::playlists);
                 app->setNamingNewPlaylist(true);
             }),
        divider(file),
        item(file, "addMusic", QStringLiteral("Add Music…"), keys(ctrl | Qt::ShiftModifier | Qt::Key_O),
             [choosers] { choosers->addMusic(); }),
        item(file, "chooseFolder", QStringLiteral("Choose Music Folder…"), keys(ctrl | Qt::Key_O),
             [choosers] { choosers->chooseFolder(); }),
        item(file, "scan", QStringLiteral("Look for New Music"), keys(ctrl | Qt::Key_R),
             [library] { library->scan(); }),
        divider(file),
    };
    // The File pages and the divider after them are added only when the page table has any for
    // File, so two dividers never follow each other there.
    if (const QList<Command> filePages = pages(file); !filePages.isEmpty()) {
        out.append(filePages);
        out.append(divider(file));
    }
    out.append({
        item(file, "quit", QStringLiteral("Quit"), keys(ctrl | Qt::Key_Q),
             [self] { emit self->quitRequested(); }),

        item(playback, "toggle", player->isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play"),
             keys(ctrl | Qt::Key_P), [player] { player->toggle(); }),
        item(playback, "next", QStringLiteral("Next"), keys(ctrl | Qt::Key_Right),
             [player] { player->next(false); }),
        item(playback, "previous", QStringLiteral("Previous"), keys(ctrl | Qt::Key_Left),
             [player] { player->previous(); }),
        divider(playback),
        item(playback, "volumeUp", QStringLiteral("Volume Up"), keys(ctrl | Qt::Key_Up),
             [player] { player->setVolume(VolumeAndFades::stepped(player->volume(), +1)); }),
        item(playback, "volumeDown", QStringLiteral("Volume Down"), keys(ctrl | Qt::Key_Down),
             [player] { player->setVolume(VolumeAndFades::stepped(player->volume(), -1)); }),
        divider(playback),
        item(
            playback, "like",
            player->isLiked(current) ? QStringLiteral("Unlike Song") : QStringLiteral("Like Song"),
            keys(ctrl | Qt::Key_L), [player] { player->toggleLike(player->current()); }, hasCurrent),
        item(
            playback, "shuffle", QStringLiteral("Shuffle"), keys(ctrlAlt | Qt::Key_S),
            [player] { player->setShuffle(!player->shuffle()); }, true, player->shuffle()),
        item(
            playback, "repeat", QStringLiteral("Repeat"), keys(ctrlAlt | Qt::Key_R),
            [player] { player->setRepeatAll(!player->repeatAll()); }, true, player->repeatAll()),

        item(
            go, "back", QStringLiteral("Back"), keys(ctrl | Qt::Key_BracketLeft), [app] { app->back(); },
            FrameRules::backActive(app->mixview().has_value(), app->canGoBack())),
        divider(go),
    });
    // Go's page commands sit between Back and the collection sections, in the page table's order.
    out.append(pages(go));
    out.append({
        divider(go),
    });
    // The collection's sections, from their table, in its order.
    for (const CollectionSectionRow& row : CollectionSections::rows())
        out.append(Command{row.commandId, go, row.commandTitle, row.shortcut, true, std::nullopt, false,
                           section(row.section)});
    return out;
}

// Rebuilds the whole list for each lookup and answers the first non-divider with that id; an
// unknown id gives nothing.
std::optional<CommandTable::Command> CommandTable::command(const QString& id) const {
    for (const Command& c : commands())
        if (!c.divider && c.id == id) return c;
    return std::nullopt;
}

// One pass over the commands: when the menu name changes, the items gathered so far are flushed as
// one menu. For File then Playback, the first Playback command flushes the File group and clears
// items; the first flush, with an empty name, adds nothing.
QVariantList CommandTable::menus() const {
    QVariantList out;
    QString menu;
    QVariantList items;
    auto flush = [&] {
        if (!menu.isEmpty())
            out.append(QVariantMap{{QStringLiteral("title"), menu}, {QStringLiteral("items"), items}});
        items.clear();
    };
    for (const Command& c : commands()) {
        if (c.menu != menu) {
            flush();
            menu = c.menu;
        }
        items.append(
            QVariantMap{{QStringLiteral("id"), c.id},
                        {QStringLiteral("title"), c.title},
                        {QStringLiteral("shortcut"), c.shortcut.toString(QKeySequence::PortableText)},
                        {QStringLiteral("shortcutText"), c.shortcut.toString(QKeySequence::NativeText)},
                        {QStringLiteral("enabled"), c.enabled},
                        {QStringLiteral("checkable"), c.checked.has_value()},
                        {QStringLiteral("checked"), c.checked.value_or(false)},
                        {QStringLiteral("divider"), c.divider}});
    }
    // The last menu has no later change of name to flush it, so it is flushed here.
    flush();
    return out;
}

// Each menu name is kept at its first appearance, giving File, Playback, Go.
QStringList CommandTable::titles() const {
    QStringList out;
    for (const Command& c : commands())
        if (!out.contains(c.menu)) out.append(c.menu);
    return out;
}

// The command is looked up again, so enabled reflects the state now, not when QML last read menus;
// a disabled command, a divider or an unknown id gives false and runs nothing.
bool CommandTable::trigger(const QString& id) {
    const auto c = command(id);
    if (!c || !c->enabled || !c->action) return false;
    c->action();
    return true;
}

// The section is set before the page is shown, so the collection page opens on it.
void CommandTable::changeSection(CollectionTamsk section) {
    m_app.setCollectionTamsk(section, true);
    m_app.go(Page::collection);
}
