/*
 * Turns the command table into drop-menu pages and shows them under a menu bar button through the
 * DropMenu of the button's QML engine. `page` builds the rows, `open` and `openAddMusic` pick the
 * page, and `show` puts it up and records its name in `openMenu` while it stays open. Left and
 * Right in the open menu come back queued as `neighbourWanted`. Row actions hold guarded pointers,
 * so a row chosen after its table or this object is gone does nothing.
 */
#include "CommandMenus.h"

#include "DropMenu.h"

#include <QQmlEngine>

CommandMenus::CommandMenus(QObject* parent) : QObject(parent) {}

void CommandMenus::setCommands(CommandTable* commands) {
    if (m_commands == commands) return;
    m_commands = commands;
    emit commandsChanged();
}

// Rows start in one section, and each divider opens a new empty one; commands of other menus are
// skipped. A command without a checked state shows unchecked, and each row carries its shortcut in
// the platform's native text.
DropMenuPage CommandMenus::page(CommandTable& commands, const QString& menu) {
    std::vector<DropMenuSection> sections(1);
    QPointer<CommandTable> table(&commands);
    for (const CommandTable::Command& c : commands.commands()) {
        if (c.menu != menu) continue;
        if (c.divider) {
            sections.emplace_back();
            continue;
        }
        DropMenuItem item(c.title, c.checked.value_or(false), false, [table, id = c.id] {
            if (table) table->trigger(id);
        });
        item.enabled = c.enabled;
        item.trailing = c.shortcut.toString(QKeySequence::NativeText);
        sections.back().items.push_back(std::move(item));
    }
    return DropMenuPage(std::move(sections));
}

void CommandMenus::open(const QString& menu, QQuickItem* button) {
    if (!m_commands || !button) return;
    show(page(*m_commands, menu), menu, button);
}

DropMenuPage CommandMenus::addMusicPage(std::function<void()> songs, std::function<void()> folder) {
    std::vector<DropMenuSection> sections(1);
    sections[0].items.emplace_back(QStringLiteral("songs…"), false, false, std::move(songs));
    sections[0].items.emplace_back(QStringLiteral("a folder…"), false, false, std::move(folder));
    return DropMenuPage(std::move(sections));
}

// The two rows emit signals rather than running commands; `self` is guarded so a choice made after
// this object is destroyed emits nothing.
void CommandMenus::openAddMusic(const QString& menu, QQuickItem* button) {
    if (!button) return;
    QPointer<CommandMenus> self(this);
    show(addMusicPage(
             [self] {
                 if (self) emit self->addSongsChosen();
             },
             [self] {
                 if (self) emit self->addFolderChosen();
             }),
         menu, button);
}

void CommandMenus::show(DropMenuPage page, const QString& menu, QQuickItem* button) {
    DropMenu* menus = DropMenu::of(qmlEngine(button));
    // With no DropMenu for the engine, or no controller from `open()`, nothing is recorded and
    // `openMenu` keeps its old value.
    if (!menus) return;
    menus->show(std::move(page), DropMenuAnchor::qmlAttachedProperties(button));
    MenuController* opened = menus->open();
    if (!opened) return;
    setOpenMenu(menu);
    // Opened later, once the key that asked for it has been handled by the menu that closes.
    QPointer<CommandMenus> self(this);
    opened->sideways = [self, menu](int step) {
        QMetaObject::invokeMethod(
            self,
            [self, menu, step] {
                if (self) emit self->neighbourWanted(menu, step);
            },
            Qt::QueuedConnection);
    };
    // The name is cleared only while it is still this menu's: if a neighbour has already opened
    // and taken `openMenu`, the old menu's late close leaves it lit.
    connect(opened, &MenuController::closed, this, [this, menu] {
        if (m_openMenu == menu) setOpenMenu(QString());
    });
}

void CommandMenus::setOpenMenu(const QString& menu) {
    if (m_openMenu == menu) return;
    m_openMenu = menu;
    emit openMenuChanged();
}
