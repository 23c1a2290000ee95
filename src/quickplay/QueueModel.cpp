/*
 * Presents the player's queue as list rows without holding the songs. `m_count` and `m_index`
 * record what the views were last told, and `data` reads each song from the player's queue by row.
 * Each detailed queue handler first checks the player's queue size against the expected count and
 * falls back to `reset` when they disagree. `key` and `cursorOnFocus` decide keyboard behaviour
 * from counts alone, with static forms that take the count and playing row as arguments.
 */
#include "QueueModel.h"

#include <algorithm>

QueueModel::QueueModel(QObject* parent) : QAbstractListModel(parent) {}

void QueueModel::setPlayer(Player* player) {
    if (player == m_player) return;
    // Only the connections this model made are kept and cut, leaving any others on the model
    // untouched.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_player = player;
    if (player) {
        m_connections = {
            connect(player, &Player::queueReset, this, &QueueModel::reset),
            connect(player, &Player::queueInserted, this, &QueueModel::inserted),
            connect(player, &Player::queueRemoved, this, &QueueModel::removed),
            connect(player, &Player::queueReplaced, this, &QueueModel::replaced),
            connect(player, &Player::queueReordered, this, &QueueModel::reordered),
            connect(player, &Player::queueChanged, this, &QueueModel::queueChanged),
            connect(player, &Player::indexChanged, this, &QueueModel::indexChanged),
            connect(player, &Player::isPlayingChanged, this, &QueueModel::isPlayingChanged),
        };
    }
    // With a null player the reset empties the rows.
    reset();
    emit playerChanged();
}

void QueueModel::reset() {
    const int before = count();
    beginResetModel();
    m_count = m_player ? int(m_player->queue().size()) : 0;
    m_index = m_player ? m_player->index() : 0;
    endResetModel();
    // countChanged is raised only when the number of rows actually moved.
    if (count() != before) emit countChanged();
}

void QueueModel::inserted(int at, int n) {
    // E.g. with 5 rows, inserted(2, 3) needs the queue at 8 and adds rows 2 to 4; a bad position,
    // n ≤ 0 or any other queue size resets instead.
    if (!m_player || n <= 0 || at < 0 || at > count() || m_player->queue().size() != count() + n)
        return reset();
    beginInsertRows({}, at, at + n - 1);
    m_count += n;
    endInsertRows();
    emit countChanged();
}

void QueueModel::removed(int at) {
    if (!m_player || at < 0 || at >= count() || m_player->queue().size() != count() - 1) return reset();
    beginRemoveRows({}, at, at);
    --m_count;
    endRemoveRows();
    emit countChanged();
    // The playing song keeps its mark: the player lowers its index with the removal of an earlier row.
    if (at < m_index) --m_index;
}

void QueueModel::replaced() {
    if (!m_player || m_player->queue().size() != count()) return reset();
    // Only the text roles of every row are refreshed; the playing and played marks are left to
    // indexChanged.
    if (m_count > 0) emit dataChanged(index(0), index(count() - 1), {TitleRole, ArtistRole, PathRole});
}

void QueueModel::reordered() {
    if (!m_player || m_player->queue().size() != count()) return reset();
    emit layoutAboutToBeChanged();
    // The rows keep their positions; only the songs after the current one moved, so no persistent index
    // needs to move with them.
    emit layoutChanged();
}

// A change the detailed signals did not describe still leaves the rows right.
void QueueModel::queueChanged() {
    // A change that keeps the size emits nothing here.
    if (m_player && m_player->queue().size() != count()) reset();
}

void QueueModel::indexChanged() {
    if (!m_player) return;
    const int now = m_player->index();
    const int was = m_index;
    m_index = now;
    // The old index is kept so every row whose marks flipped is refreshed: moving from 2 to 5
    // refreshes rows 2 to 5, since 3 and 4 become played.
    if (now == was) return;
    marksChanged(std::min(now, was), std::max(now, was), {PlayingRole, PlayedRole});
}

void QueueModel::isPlayingChanged() {
    // Only the playing row's `playing` value depends on whether playback runs.
    marksChanged(m_index, m_index, {PlayingRole});
}

void QueueModel::marksChanged(int from, int to, const QList<int>& roles) {
    from = std::max(from, 0);
    // Clamped into the existing rows; a range wholly outside them, or an empty list, emits
    // nothing.
    to = std::min(to, count() - 1);
    if (from > to) return;
    emit dataChanged(index(from), index(to), roles);
}

int QueueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant QueueModel::data(const QModelIndex& index, int role) const {
    // The player's own queue size is checked too, so a row asked for before the count catches up
    // reads nothing instead of past the queue.
    if (!m_player || !index.isValid() || index.row() >= count() || index.row() >= m_player->queue().size())
        return {};
    const int row = index.row();
    const Song& song = m_player->queue()[row];
    switch (role) {
    case TitleRole:
    case Qt::DisplayRole:
        return song.title;
    case ArtistRole:
        return song.artist;
    case PlayingRole:
        return row == m_index;
    case PlayedRole:
        // Every row above the playing one is marked played.
        return row < m_index;
    case PathRole:
        return song.path();
    default:
        return {};
    }
}

QHash<int, QByteArray> QueueModel::roleNames() const {
    return {{TitleRole, "title"},
            {ArtistRole, "artist"},
            {PlayingRole, "playing"},
            {PlayedRole, "played"},
            {PathRole, "path"}};
}

QueueKey QueueModel::key(int key, int modifiers, int cursor, int count, int playing) {
    QueueKey out;
    out.cursor = cursor;
    // With Ctrl, Alt or Meta held, or an empty list, the key is unhandled and the cursor
    // unchanged.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) || count <= 0) return out;
    // `on` says the cursor sits on a real row; -1 or any out-of-range value means none.
    const bool on = cursor >= 0 && cursor < count;
    const bool shifted = modifiers & Qt::ShiftModifier;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && shifted)) {
        if (on) {
            out.act = QueueKey::Menu;
            out.handled = true;
        }
        return out;
    }
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = key == Qt::Key_Down ? 1 : -1;
        // E.g. with 5 rows, Down from 4 stays at 4; with no cursor, Up or Down lands on the
        // playing row clamped to 0..4.
        out.cursor = on ? std::clamp(cursor + step, 0, count - 1) : std::clamp(playing, 0, count - 1);
        out.handled = true;
        break;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        out.cursor = key == Qt::Key_Home ? 0 : count - 1;
        out.handled = true;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return with no row under the cursor stays unhandled, so the key passes on to others.
        if (!on) break;
        out.act = QueueKey::Jump;
        out.handled = true;
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (!on) break;
        out.act = QueueKey::Remove;
        // With 5 rows, removing row 4 moves the cursor to 3, the new last row; removing row 1
        // keeps it at 1; removing the only row leaves -1.
        out.cursor = count == 1 ? -1 : std::min(cursor, count - 2);
        out.handled = true;
        break;
    default:
        break;
    }
    return out;
}

int QueueModel::cursorOnFocus(int cursor, int count, int playing) {
    if (count <= 0) return -1;
    if (cursor >= 0 && cursor < count) return cursor;
    // With no valid cursor the playing row is used, clamped so a playing index outside the rows
    // still lands on one.
    return std::clamp(playing, 0, count - 1);
}

int QueueModel::cursorOnFocus(int cursor) const {
    // Uses the model's own row count and playing row.
    return cursorOnFocus(cursor, m_count, m_index);
}

QueueKey QueueModel::key(int key, int modifiers, int cursor) const {
    return QueueModel::key(key, modifiers, cursor, m_count, m_index);
}
