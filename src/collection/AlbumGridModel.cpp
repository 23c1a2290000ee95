/*
 * Lays out groups of albums as a flat list of rows for list views: a heading row for each titled
 * group, then rows of at most `columns` albums. Each row's cells are built as variant maps only
 * when a view asks for them. The static functions (rowsOf, move, jump, press) take any groups and
 * column count, and key() feeds them the model's own state, so the keys walk the same rows the
 * view draws. setGroups either resets the rows or compares the old and new rows, and m_where with
 * m_groupRow turns an album id into its row without a scan. The model never sets its own
 * selection: it emits selectionPicked and waits for setSelection.
 */
#include "AlbumGridModel.h"

#include "playback/Player.h"
#include "shell/AppModel.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace {

// Turns the model's empty-string selection into "no selection" for the static helpers, which take
// an optional.
std::optional<QString> noneIfEmpty(const QString& id) {
    if (id.isEmpty()) return std::nullopt;
    return id;
}

// The rows the keys walk: for each row the group and the albums' places in it.
struct Place {
    int row = -1;
    int column = -1;
};

// Scans every cell in row order and returns the first row and column whose album id matches, so
// with duplicate ids the earliest cell wins. It returns {-1, -1} for a null or absent id.
Place find(const std::vector<AlbumGridModel::Row>& rows, const QList<AlbumGroup>& groups,
           const std::optional<QString>& id) {
    if (!id) return {};
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[r].count; ++c)
            if (groups[rows[r].group].albums[rows[r].first + c].id() == *id) return {r, c};
    return {};
}

// The caller keeps `column` below row.count; nothing here checks it.
QString albumAt(const QList<AlbumGroup>& groups, const AlbumGridModel::Row& row, int column) {
    return groups[row.group].albums[row.first + column].id();
}

} // namespace

AlbumGridModel::AlbumGridModel(QObject* parent) : QAbstractListModel(parent) {}

// n cells need only n − 1 gaps, hence one spacing added back. Example: width 500, minWidth 150,
// spacing 10 gives step 160 and ⌊(500 − 12 + 10) / 160⌋ = ⌊3.11⌋ = 3 columns.
int AlbumGridModel::columnsFor(double width, double minWidth, double spacing) {
    const double step = minWidth + spacing;
    // A zero, negative or NaN step (NaN fails `step > 0`) and an infinite or NaN width all fall
    // back to one column before any division.
    if (!(step > 0) || !std::isfinite(width)) return 1;
    const double n = std::floor((width - 12 + spacing) / step);
    // Anything under one column becomes 1, and the 10000 cap keeps the int conversion in range for
    // huge widths.
    return n < 1 ? 1 : int(std::min(n, 10000.0));
}

// Example at 2 columns: a titled group of 5 albums gives {heading}, {first 0, count 2}, {2, 2},
// {4, 1}. An untitled group gives only its album rows, and a titled group without albums gives
// only its heading.
std::vector<AlbumGridModel::Row> AlbumGridModel::rowsOf(const QList<AlbumGroup>& groups, int columns) {
    // Without the clamp a column count of 0 would never advance `first` and loop forever.
    columns = std::max(1, columns);
    std::vector<Row> rows;
    for (int g = 0; g < groups.size(); ++g) {
        if (groups[g].title) rows.push_back({true, g, 0, 0});
        const int n = int(groups[g].albums.size());
        for (int first = 0; first < n; first += columns)
            rows.push_back({false, g, first, std::min(columns, n - first)});
    }
    return rows;
}

AlbumGridModel::Move AlbumGridModel::move(const QList<AlbumGroup>& groups, int columns,
                                          const std::optional<QString>& selection, Arrow arrow) {
    // Headings take no part in the walk: only rows of albums.
    std::vector<Row> rows = rowsOf(groups, columns);
    // With headings gone, up and down from a group's first or last row cross straight into the
    // neighbouring group's album rows.
    std::erase_if(rows, [](const Row& r) { return r.heading; });
    const Place at = find(rows, groups, selection);
    // An unknown or empty selection moves to the first album whatever the arrow. With no albums
    // there is nothing to select.
    if (at.row < 0) {
        if (rows.empty()) return {std::nullopt, Handover::none};
        return {albumAt(groups, rows.front(), 0), Handover::none};
    }
    // Clamps to the target row's last cell: moving down from column 3 into a last row of 2 albums
    // lands on column 1.
    const auto to = [&](int r, int c) -> Move {
        return {albumAt(groups, rows[r], std::min(c, rows[r].count - 1)), Handover::none};
    };
    switch (arrow) {
    case Arrow::left:
        // At the left edge the selection stays and the owner is offered the keyboard. The right
        // edge below works the same way.
        if (at.column == 0) return {selection, Handover::left};
        return to(at.row, at.column - 1);
    case Arrow::right:
        if (at.column == rows[at.row].count - 1) return {selection, Handover::right};
        return to(at.row, at.column + 1);
    case Arrow::up:
        // Top and bottom edges keep the selection and hand nothing over; the walk never wraps.
        if (at.row == 0) return {selection, Handover::none};
        return to(at.row - 1, at.column);
    case Arrow::down:
        if (at.row == int(rows.size()) - 1) return {selection, Handover::none};
        return to(at.row + 1, at.column);
    }
    // Reached only for an Arrow value outside the four named ones.
    return {selection, Handover::none};
}

std::optional<QString> AlbumGridModel::jump(const QList<AlbumGroup>& groups,
                                            const std::optional<QString>& selection, const QString& prefix) {
    // Flattens the groups in display order, so the search runs across group boundaries.
    QList<const Album*> all;
    for (const AlbumGroup& g : groups)
        for (const Album& a : g.albums)
            all.append(&a);
    const qsizetype n = all.size();
    // With no selection, or one not found, the search starts at the first album.
    qsizetype start = 0;
    if (selection) {
        for (qsizetype i = 0; i < n; ++i)
            if (all[i]->id() == *selection) {
                start = i + 1;
                break;
            }
    }
    const QString wanted = prefix.toLower();
    // With four albums and the selection at index 1, start is 2, so the order is 2, 3, 0, then 1
    // last. With no albums, n is 0 and the loop never reaches the modulo.
    for (qsizetype i = 0; i < n; ++i) {
        const Album* a = all[(start + i) % n];
        // Both the title and the prefix are lower-cased, so the match ignores letter case.
        if (a->title.toLower().startsWith(wanted)) return a->id();
    }
    // When nothing matches, the selection stays, but press still reports the key as handled.
    return selection;
}

AlbumGridModel::KeyResult AlbumGridModel::press(const ListKeys::Press& press, const QList<AlbumGroup>& groups,
                                                int columns, const std::optional<QString>& selection) {
    // Keeps the selection and asks for no action, so key() returns false and the key passes on.
    const KeyResult unhandled{false, selection, Action::none};
    if (press.key == Qt::Key_Return || press.key == Qt::Key_Enter) {
        // Whatever modifiers are held; only an album of this grid plays.
        if (!selection) return unhandled;
        // Return is taken only when the selected id belongs to an album of these groups.
        for (const AlbumGroup& g : groups)
            for (const Album& a : g.albums)
                if (a.id() == *selection) return {true, selection, Action::choose};
        return unhandled;
    }
    // Command, Option and Control leave the key to the menus' shortcuts; Shift doesn't count.
    if (press.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return unhandled;

    std::optional<Arrow> arrow;
    switch (press.key) {
    case Qt::Key_Left:
        arrow = Arrow::left;
        break;
    case Qt::Key_Right:
        arrow = Arrow::right;
        break;
    case Qt::Key_Up:
        arrow = Arrow::up;
        break;
    case Qt::Key_Down:
        arrow = Arrow::down;
        break;
    default:
        break;
    }
    // Arrows are handled even when the move stays put. Only the left and right handovers become
    // actions; top and bottom edges give none.
    if (arrow) {
        const Move m = move(groups, columns, selection, *arrow);
        const Action action = m.handover == Handover::left    ? Action::left
                              : m.handover == Handover::right ? Action::right
                                                              : Action::none;
        return {true, m.selection, action};
    }

    // Type-to-jump on key down only: a held key repeats nothing.
    if (press.autoRepeat || press.text.isEmpty()) return unhandled;
    // Takes only the first typed character, two UTF-16 units when it starts with a high surrogate,
    // so a character outside the BMP stays whole.
    const QString typed = press.text.left(press.text.at(0).isHighSurrogate() ? 2 : 1);
    const char32_t code =
        typed.size() == 2 ? QChar::surrogateToUcs4(typed.at(0), typed.at(1)) : typed.at(0).unicode();
    // Only letters and digits jump; spaces, punctuation and control text pass on.
    if (!QChar::isLetterOrNumber(code)) return unhandled;
    return {true, jump(groups, selection, typed), Action::none};
}

// This order is the index runCellAction switches on: 0 play, 1 enqueue, 2 pin toggle.
QList<AlbumGridModel::CellAction> AlbumGridModel::cellActions(bool pinned) {
    return {{QStringLiteral("play.fill"), QStringLiteral("Play")},
            {QStringLiteral("plus"), QStringLiteral("Add to Now Playing")},
            pinned ? CellAction{QStringLiteral("pin.slash"), QStringLiteral("Unpin from Quickplay")}
                   : CellAction{QStringLiteral("pin"), QStringLiteral("Pin to Quickplay")}};
}

// Each action becomes a map with "symbol" and "label" keys for QML.
QVariantList AlbumGridModel::cellActionsOf(bool pinned) {
    QVariantList out;
    for (const CellAction& a : cellActions(pinned))
        out.append(QVariantMap{{QStringLiteral("symbol"), a.symbol}, {QStringLiteral("label"), a.label}});
    return out;
}

// The artist line is returned even when the artist is empty text. The year line gives none for an
// album without a year.
std::optional<QString> AlbumGridModel::secondOf(const Album& album, SecondLine line) {
    if (line == SecondLine::artist) return album.artist;
    if (const std::optional<qint64> year = album.year()) return QString::number(*year);
    return std::nullopt;
}

bool AlbumGridModel::secondIsLink(const std::optional<QString>& second, const Album& album) {
    return second && *second == album.artist;
}

// A quiet grid's plain cell is 0.5, and selection or hover lifts it to 1.0. A grid that isn't
// quiet is always 1.0.
double AlbumGridModel::cellOpacity(bool quiet, bool selected, bool hovered) {
    return !quiet || selected || hovered ? 1.0 : 0.5;
}

// Only what a row shows is compared: the title for a heading, and the same albums in order for an
// album row. Group index and start place are not compared, so a row whose group shifted index
// still counts as the same.
bool AlbumGridModel::sameRow(const Row& a, const QList<AlbumGroup>& groupsA, const Row& b,
                             const QList<AlbumGroup>& groupsB) const {
    if (a.heading != b.heading || a.count != b.count) return false;
    if (a.heading) return groupsA[a.group].title == groupsB[b.group].title;
    for (int c = 0; c < a.count; ++c)
        if (!(groupsA[a.group].albums[a.first + c] == groupsB[b.group].albums[b.first + c])) return false;
    return true;
}

// The old row is read before anything changes, so selectedRowChanged fires only when the row
// really differs.
void AlbumGridModel::setGroups(QList<AlbumGroup> groups, bool relayout) {
    const int oldSelectedRow = selectedRow();
    // An empty model also takes the reset path, so the first groups arrive as a reset rather than
    // an insert.
    if (relayout || m_rows.empty()) {
        beginResetModel();
        m_groups = std::move(groups);
        m_rows = rowsOf(m_groups, m_columns);
        reindex();
        endResetModel();
    } else {
        std::vector<Row> rows = rowsOf(groups, m_columns);
        // The rows that stayed as they were at both ends are left alone; in between, rows of the same kind
        // change in place and the rest go out or come in.
        const int oldN = int(m_rows.size()), newN = int(rows.size());
        int head = 0;
        while (head < oldN && head < newN && sameRow(m_rows[head], m_groups, rows[head], groups))
            ++head;
        int tail = 0;
        // Bounded by what head left, so the two ends never overlap: three identical rows on both
        // sides give head 3 and tail 0.
        while (tail < oldN - head && tail < newN - head &&
               sameRow(m_rows[oldN - 1 - tail], m_groups, rows[newN - 1 - tail], groups))
            ++tail;
        // Example: 10 old and 12 new rows with head 3 and tail 4 give oldMid 3 and newMid 5. If
        // kept is 3, nothing is removed, rows 6–7 are inserted and rows 3–5 are told as changed.
        const int oldMid = oldN - head - tail, newMid = newN - head - tail;
        int kept = 0;
        // Pairs middle rows by position while their kinds match, stopping at the first heading
        // facing an album row.
        while (kept < oldMid && kept < newMid && m_rows[head + kept].heading == rows[head + kept].heading)
            ++kept;
        // The rows are swapped at once: the views read the new rows for every signal below, and the
        // signals only tell which places changed.
        if (oldMid > kept) {
            // Runs while m_groups still holds the old groups, so the remaining old rows still
            // index the groups they were built from.
            beginRemoveRows({}, head + kept, head + oldMid - 1);
            m_rows.erase(m_rows.begin() + head + kept, m_rows.begin() + head + oldMid);
            endRemoveRows();
        }
        m_groups = std::move(groups);
        if (newMid > kept) {
            // The new rows and index are in place before endInsertRows, so views reading the
            // inserted rows find them.
            beginInsertRows({}, head + kept, head + newMid - 1);
            m_rows = rows;
            reindex();
            endInsertRows();
        } else {
            // Even without inserts the rows are replaced, since kept rows' albums and the tail's
            // group indices may have changed.
            m_rows = rows;
            reindex();
        }
        // The shared tail may point at other groups now, but what it shows is equal: nothing to tell.
        if (kept > 0) emit dataChanged(createIndex(head, 0), createIndex(head + kept - 1, 0));
    }
    // groupsChanged also notifies albumCount.
    emit groupsChanged();
    if (selectedRow() != oldSelectedRow) emit selectedRowChanged();
}

// The index is used as is: it must be indexOf of these same groups, because album() and rowOf read
// m_groups through it unchecked.
void AlbumGridModel::setGroups(QList<AlbumGroup> groups, Index index) {
    const int oldSelectedRow = selectedRow();
    beginResetModel();
    m_groups = std::move(groups);
    m_rows = rowsOf(m_groups, m_columns);
    reindex(std::move(index));
    endResetModel();
    emit groupsChanged();
    if (selectedRow() != oldSelectedRow) emit selectedRowChanged();
}

void AlbumGridModel::copyFrom(const AlbumGridModel* other) {
    if (!other || other == this) return;
    // Columns come before groups so the copied groups are laid out once at the right count.
    setColumns(other->columns());
    setSecond(other->second());
    setPlayer(other->player());
    setApp(other->app());
    setHasLeft(other->hasLeft());
    setHasRight(other->hasRight());
    // Reuses the other grid's index instead of making every identity again.
    setGroups(other->groups(), other->m_where);
    // Set last, so selectedRow is worked out against the copied rows.
    setSelection(other->selection());
}

void AlbumGridModel::setAlbums(const QList<Album>& albums) {
    // One untitled group gives no heading rows; relayout stays false, so a model that already has
    // rows is compared rather than reset.
    setGroups({AlbumGroup{std::nullopt, albums}});
}

AlbumGridModel::Index AlbumGridModel::indexOf(const QList<AlbumGroup>& groups) {
    // Each album's identity is made once here (it lower-cases two texts): the row of an album then follows
    // from its place in its group, so a new column count needs no second pass over the identities.
    Index where;
    // Counts all albums first so the hash is sized once.
    qsizetype count = 0;
    for (const AlbumGroup& g : groups)
        count += g.albums.size();
    where.reserve(count);
    // Backwards, so that of two albums with one identity the first is the one kept.
    for (int g = int(groups.size()) - 1; g >= 0; --g)
        for (int i = int(groups[g].albums.size()) - 1; i >= 0; --i)
            where.insert(groups[g].albums[i].id(), {g, i});
    return where;
}

void AlbumGridModel::reindex() {
    reindex(indexOf(m_groups));
}

// Recounts albums and group start rows together with the index, so the three always describe the
// same m_groups.
void AlbumGridModel::reindex(Index where) {
    m_where = std::move(where);
    m_albumCount = 0;
    for (const AlbumGroup& g : m_groups)
        m_albumCount += int(g.albums.size());
    indexRows();
}

void AlbumGridModel::indexRows() {
    // Headings are skipped, so a titled group's entry is the row after its heading. A group
    // without albums stays -1.
    m_groupRow.assign(size_t(m_groups.size()), -1);
    for (int r = 0; r < int(m_rows.size()); ++r)
        if (!m_rows[r].heading && m_groupRow[size_t(m_rows[r].group)] < 0)
            m_groupRow[size_t(m_rows[r].group)] = r;
}

void AlbumGridModel::setColumns(int columns) {
    // Clamps like rowsOf, and an unchanged count returns without a reset.
    columns = std::max(1, columns);
    if (m_columns == columns) return;
    const int oldSelectedRow = selectedRow();
    m_columns = columns;
    beginResetModel();
    // m_where is kept because (group, place) doesn't depend on columns; only the rows and
    // m_groupRow change.
    m_rows = rowsOf(m_groups, m_columns);
    indexRows();
    endResetModel();
    emit columnsChanged();
    if (selectedRow() != oldSelectedRow) emit selectedRowChanged();
}

void AlbumGridModel::setSelection(const QString& selection) {
    // An empty string stands for no selection throughout, see noneIfEmpty.
    if (m_selection == selection) return;
    const int oldRow = selectedRow();
    m_selection = selection;
    emit selectionChanged();
    if (selectedRow() != oldRow) emit selectedRowChanged();
}

void AlbumGridModel::setSecond(SecondLine second) {
    if (m_second == second) return;
    m_second = second;
    // Every row is told because every album cell carries the second line.
    if (!m_rows.empty()) emit dataChanged(createIndex(0, 0), createIndex(int(m_rows.size()) - 1, 0));
    emit secondChanged();
}

void AlbumGridModel::setPlayer(Player* player) {
    if (m_player == player) return;
    m_player = player;
    // Player and app share one notify signal.
    emit storesChanged();
}

void AlbumGridModel::setApp(AppModel* app) {
    if (m_app == app) return;
    m_app = app;
    emit storesChanged();
}

std::optional<Album> AlbumGridModel::album(const QString& id) const {
    const auto it = m_where.constFind(id);
    if (it == m_where.constEnd()) return std::nullopt;
    // Returns the first album with this id, as stored in m_where.
    return m_groups[it->first].albums[it->second];
}

int AlbumGridModel::rowOf(const QString& id) const {
    const auto it = m_where.constFind(id);
    if (it == m_where.constEnd()) return -1;
    const int first = m_groupRow[size_t(it->first)];
    // Example: a group whose albums start at row 5, with the album at place 7 and 3 columns, gives
    // 5 + 7 / 3 = 7.
    return first < 0 ? -1 : first + it->second / m_columns;
}

QString AlbumGridModel::firstAlbum() const {
    // Looks only at the first group, so it is empty when there are no groups or the first has no
    // albums.
    if (m_groups.isEmpty() || m_groups.first().albums.isEmpty()) return {};
    return m_groups.first().albums.first().id();
}

bool AlbumGridModel::key(int key, int modifiers, const QString& text, bool autoRepeat) {
    // The key is judged on the model's current groups, columns and selection.
    const KeyResult r = press({key, Qt::KeyboardModifiers(modifiers), text, autoRepeat}, m_groups, m_columns,
                              noneIfEmpty(m_selection));
    if (!r.handled) return false;
    const QString picked = r.selection.value_or(QString());
    // The model doesn't change m_selection itself; the owner answers selectionPicked through
    // setSelection.
    if (picked != m_selection) emit selectionPicked(picked);
    switch (r.action) {
    case Action::choose:
        // choose comes only with the selection unchanged, so m_selection is the album meant.
        play(m_selection);
        break;
    case Action::left:
        // Without an owner taking the edge, the key is still reported as taken and does nothing.
        if (m_hasLeft) emit leftPressed();
        break;
    case Action::right:
        if (m_hasRight) emit rightPressed();
        break;
    case Action::none:
        break;
    }
    return true;
}

void AlbumGridModel::focusTaken() {
    if (!m_selection.isEmpty()) return;
    const QString first = firstAlbum();
    // Without any album, nothing is asked for.
    if (!first.isEmpty()) emit selectionPicked(first);
}

void AlbumGridModel::play(const QString& id) {
    // Plays from the first song. m_player is a QPointer, so a destroyed player reads as null and
    // nothing plays.
    if (const std::optional<Album> a = album(id); a && m_player) m_player->play(a->songs, 0);
}

void AlbumGridModel::enqueue(const QString& id) {
    if (const std::optional<Album> a = album(id); a && m_player) m_player->enqueue(a->songs);
}

void AlbumGridModel::togglePin(const QString& id) {
    // An empty id or a missing app does nothing.
    if (m_app && !id.isEmpty()) m_app->togglePin(Pin::album(id));
}

bool AlbumGridModel::pinned(const QString& id) const {
    // Without an app nothing counts as pinned.
    return m_app && m_app->isPinned(Pin::album(id));
}

void AlbumGridModel::runCellAction(const QString& id, int index) {
    // Any index outside 0–2 is ignored.
    switch (index) {
    case 0:
        play(id);
        break;
    case 1:
        enqueue(id);
        break;
    case 2:
        togglePin(id);
        break;
    default:
        break;
    }
}

int AlbumGridModel::rowCount(const QModelIndex& parent) const {
    // A flat list: no index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariantList AlbumGridModel::cellsOf(const Row& row) const {
    QVariantList cells;
    for (int c = 0; c < row.count; ++c) {
        const Album& a = m_groups[row.group].albums[row.first + c];
        const std::optional<QString> second = secondOf(a, m_second);
        // link is worked out from the optional, not from the space fallback, so a missing second
        // line is never a link.
        cells.append(QVariantMap{{QStringLiteral("album"), QVariant::fromValue(a)},
                                 {QStringLiteral("id"), a.id()},
                                 {QStringLiteral("title"), a.title},
                                 {QStringLiteral("artist"), a.artist},
                                 {QStringLiteral("artwork"), a.artworkUrl()},
                                 // A space keeps every cell's second line one line high.
                                 {QStringLiteral("second"), second.value_or(QStringLiteral(" "))},
                                 {QStringLiteral("link"), secondIsLink(second, a)}});
    }
    return cells;
}

QVariant AlbumGridModel::data(const QModelIndex& index, int role) const {
    // A row past the end gives an empty variant.
    if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case HeadingRole:
        return row.heading;
    case TitleRole:
        // Album rows give an empty title.
        return row.heading ? m_groups[row.group].title.value_or(QString()) : QString();
    case TopSpaceRole:
        // By position: every heading but the grid's first has space above it, even one titled like the
        // first (a second "#" run).
        return row.heading && index.row() > 0;
    case CellsRole:
        return row.heading ? QVariantList() : cellsOf(row);
    case FirstIndexRole:
        // The place in its group of the row's first album; 0 for a heading.
        return row.first;
    default:
        return {};
    }
}

QHash<int, QByteArray> AlbumGridModel::roleNames() const {
    // These names are the role names QML delegates read.
    return {{HeadingRole, "heading"},
            {TitleRole, "title"},
            {TopSpaceRole, "topSpace"},
            {CellsRole, "cells"},
            {FirstIndexRole, "firstIndex"}};
}
