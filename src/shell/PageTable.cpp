/*
 * Holds the window's single table of page rows and answers every lookup from it: the row of a
 * page, the commands of a menu, the header buttons on each side, and the page list with
 * screen-reader names for QML. Each query walks the rows in table order, so that order sets both
 * the menu order and the button order. readName follows a row's headerButton to borrow another
 * page's title.
 */
#include "PageTable.h"

#include <QVariantMap>

// The table is a function-local static built on the first call; ctrl, go and file only feed that
// one initialisation. Now Playing has no header button and no view, so it takes the whole window.
// Player Settings has no command and selects My Player's button.
const QList<PageRow>& PageTable::rows() {
    using P = PageRow::Place;
    const auto ctrl = Qt::ControlModifier;
    const QString go = QStringLiteral("Go");
    const QString file = QStringLiteral("File");
    // Now Playing is the deepest page, although the Go menu names it last of its pages.
    static const QList<PageRow> table{
        {Page::quickplay, 0, QStringLiteral("quickplay"), P::leading, Page::quickplay,
         QStringLiteral("quickplay"), go, QStringLiteral("Quickplay"), QKeySequence(ctrl | Qt::Key_1), false,
         QStringLiteral("QuickplayView")},
        {Page::collection, 1, QStringLiteral("collection"), P::leading, Page::collection,
         QStringLiteral("collection"), go, QStringLiteral("Collection"), QKeySequence(ctrl | Qt::Key_2),
         false, QStringLiteral("CollectionView")},
        {Page::playerSummary, 2, QStringLiteral("my player"), P::leading, Page::playerSummary,
         QStringLiteral("playerSummary"), go, QStringLiteral("My Player"), QKeySequence(ctrl | Qt::Key_3),
         false, QStringLiteral("PlayerSummaryView")},
        {Page::nowPlaying,
         5,
         {},
         P::none,
         std::nullopt,
         QStringLiteral("nowPlaying"),
         go,
         QStringLiteral("Now Playing"),
         QKeySequence(ctrl | Qt::Key_0),
         true,
         {}},
        {Page::playerSettings,
         3,
         {},
         P::none,
         Page::playerSummary,
         {},
         {},
         {},
         {},
         false,
         QStringLiteral("PlayerSettingsView")},
        {Page::settings, 4, QStringLiteral("settings"), P::trailing, Page::settings,
         QStringLiteral("settings"), file, QStringLiteral("Settings…"), QKeySequence(ctrl | Qt::Key_Comma),
         false, QStringLiteral("SettingsView")},
    };
    return table;
}

// A linear search over the six rows.
const PageRow& PageTable::row(Page page) {
    for (const PageRow& r : rows())
        if (r.page == page) return r;
    // Every page has its row (the page table's test holds each page to one).
    Q_ASSERT_X(false, "PageTable::row", "a page without its row");
    // Release builds fall back to the first row (Quickplay) rather than failing.
    return rows().front();
}

// Rows without a command id are skipped, so Player Settings never appears. "Go" gives Quickplay,
// Collection, My Player and Now Playing; "File" gives Settings.
QList<PageRow> PageTable::commandsIn(const QString& menu) {
    QList<PageRow> out;
    for (const PageRow& r : rows())
        if (!r.commandId.isEmpty() && r.menu == menu) out.append(r);
    return out;
}

// Leading gives Quickplay, Collection and My Player; trailing gives Settings. A row with a place
// but no title adds nothing.
QVariantList PageTable::headerButtons(PageRow::Place place) {
    QVariantList out;
    for (const PageRow& r : rows())
        if (r.headerPlace == place && !r.headerTitle.isEmpty())
            out.append(
                QVariantMap{{QStringLiteral("title"), r.headerTitle}, {QStringLiteral("page"), int(r.page)}});
    return out;
}

// Lists every row, including Now Playing with its empty view.
QVariantList PageTable::pages() {
    QVariantList out;
    for (const PageRow& r : rows())
        out.append(QVariantMap{{QStringLiteral("page"), int(r.page)},
                               {QStringLiteral("view"), r.view},
                               {QStringLiteral("name"), readName(r.page)}});
    return out;
}

QString PageTable::readName(Page page) {
    const PageRow& r = row(page);
    QString title = r.commandTitle;
    // Player Settings has no title, so it reads as "My Player". The check against the page itself
    // stops endless recursion when a row names its own button.
    if (title.isEmpty() && r.headerButton && *r.headerButton != page) return readName(*r.headerButton);
    // Drops a trailing ellipsis: "Settings…" reads as "Settings".
    if (title.endsWith(QChar(0x2026))) title.chop(1);
    return title;
}
