#pragma once

#include "Navigation.h"

#include <QKeySequence>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class AppModel;
class LibraryStore;
class MusicChoosers;
class Player;

// The commands of the menu bar and their shortcuts: titles, enabled and checked states follow the player
// and the navigation model. The window draws them as menus and binds the shortcuts for the whole
// application; every decision is here, so a test can reach it without a window.
class CommandTable : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    // [{title, items: [{id, title, shortcut, enabled, checkable, checked, divider}]}], in menu order.
    Q_PROPERTY(QVariantList menus READ menus NOTIFY changed)
    // The menus' titles, in order. They never change, so the menu bar's buttons (and the keyboard focus on
    // one of them) stay while what the menus hold follows the player.
    Q_PROPERTY(QStringList titles READ titles CONSTANT)

public:
    struct Command {
        QString id;
        QString menu;
        QString title;
        QKeySequence shortcut;
        bool enabled = true;
        std::optional<bool> checked; // present for toggles
        bool divider = false;
        // What the command does; run only while it is enabled.
        std::function<void()> action;
    };

    CommandTable(AppModel& app, Player& player, LibraryStore& library, MusicChoosers& choosers,
                 QObject* parent = nullptr);

    QList<Command> commands() const;
    std::optional<Command> command(const QString& id) const;
    QVariantList menus() const;
    QStringList titles() const;

    // Runs the command when it is enabled; false otherwise (a disabled command's shortcut does nothing).
    Q_INVOKABLE bool trigger(const QString& id);

signals:
    void changed();
    void quitRequested();

private:
    void changeSection(CollectionTamsk section);

    AppModel& m_app;
    Player& m_player;
    LibraryStore& m_library;
    MusicChoosers& m_choosers;
};
