#pragma once

#include "Navigation.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Everything the window knows of one page, in one row: how deep it lies, its header button, its menu
// command with its shortcut, and the view that draws it. The slide direction, the header, the selected
// header button, the Go commands and the settings page's table of shortcuts all read these rows, so adding
// a page is one row here plus its view.
struct PageRow {
    enum class Place { none, leading, trailing };

    Page page;
    // Only decides which way the page slide goes: a page at least as deep slides in from the right.
    int depth = 0;
    // The page's own header button, and on which side of the header it stands; no title: no button.
    QString headerTitle;
    Place headerPlace = Place::none;
    // The page whose header button is selected while this page shows; none when no button is.
    std::optional<Page> headerButton;
    // The menu command that goes to the page: its id, its menu, its title and its shortcut; no id: none.
    QString commandId;
    QString menu;
    QString commandTitle;
    QKeySequence shortcut;
    // The command acts, and is enabled, only while a song is current.
    bool needsSong = false;
    // The QML type that fills the page area for this page; none: the page takes the whole window.
    QString view;
};

class PageTable : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The header's buttons on each side, in row order: [{title, page}].
    Q_PROPERTY(QVariantList leadingButtons READ leadingButtons CONSTANT)
    Q_PROPERTY(QVariantList trailingButtons READ trailingButtons CONSTANT)
    // Every page with the view that draws it in the page area and its name: [{page, view, name}].
    Q_PROPERTY(QVariantList pages READ pages CONSTANT)

public:
    explicit PageTable(QObject* parent = nullptr) : QObject(parent) {}

    // In menu order: the commands of one menu come in the order of their rows.
    static const QList<PageRow>& rows();
    static const PageRow& row(Page page);
    // The rows whose command sits in `menu`, in order.
    static QList<PageRow> commandsIn(const QString& menu);

    static QVariantList headerButtons(PageRow::Place place);
    static QVariantList leadingButtons() { return headerButtons(PageRow::Place::leading); }
    static QVariantList trailingButtons() { return headerButtons(PageRow::Place::trailing); }
    // Every page with the view that draws it and the name a screen reader reads for it: [{page, view, name}].
    static QVariantList pages();
    // A page's name for a screen reader: its menu command's title (without the ellipsis of a command that
    // asks more), else that of the page whose header button stands for it ("My Player" for its settings).
    static QString readName(Page page);
};
