/*
 * Keeps a list model in which show() marks the last row leaving and appends a row for the new key,
 * and gone() deletes a leaving row once QML reports that its exit has ended. Each row gets a
 * serial from a counter that only grows, so gone() still finds its row after earlier removals have
 * shifted the indices. An unanimated show() empties the list outright.
 */
#include "ExchangeViews.h"

#include <QJSValue>

int ExchangeViews::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ExchangeViews::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const View& view = m_views[size_t(index.row())];
    switch (role) {
    case KeyRole:
        return view.key;
    case InitialRole:
        return view.initial;
    case SerialRole:
        return view.serial;
    case LeavingRole:
        return view.leaving;
    case ArrivesRole:
        return view.arrives;
    default:
        return {};
    }
}

QHash<int, QByteArray> ExchangeViews::roleNames() const {
    return {{KeyRole, "key"},
            {InitialRole, "initial"},
            {SerialRole, "serial"},
            {LeavingRole, "leaving"},
            {ArrivesRole, "arrives"}};
}

void ExchangeViews::setFirstArrives(bool on) {
    if (on == m_firstArrives) return;
    m_firstArrives = on;
    emit firstArrivesChanged();
}

bool ExchangeViews::isNone(const QVariant& key) {
    // QML hands null and undefined over as a null value, or as a JS value holding one.
    if (key.isNull()) return true;
    if (key.metaType() == QMetaType::fromType<QJSValue>()) {
        const QJSValue value = key.value<QJSValue>();
        return value.isNull() || value.isUndefined();
    }
    return false;
}

void ExchangeViews::show(const QVariant& key, const QVariant& initial, bool animated) {
    const bool none = isNone(key);
    // Only the last row can be current; if it is already leaving, nothing is current, and showing
    // its key again adds a new row.
    const bool hadCurrent = !m_views.empty() && !m_views.back().leaving;
    if (hadCurrent && !none && m_views.back().key == key) return;
    if (hadCurrent) {
        const int row = count() - 1;
        if (animated) {
            m_views.back().leaving = true;
            const QModelIndex at = index(row);
            emit dataChanged(at, at, {LeavingRole});
        } else {
            removeAt(row);
        }
    }
    if (!animated) {
        // Unseen, the ones still leaving need not finish their way out either.
        while (!m_views.empty())
            removeAt(count() - 1);
    }
    if (none) return;
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    // arrives is true only for an animated change that replaces a current view or runs with
    // firstArrives on. With firstArrives off, show(A) on an empty list adds A at rest; show(B)
    // then marks A leaving and adds B arriving.
    m_views.push_back({key, initial, m_nextSerial++, false, animated && (hadCurrent || m_firstArrives)});
    endInsertRows();
    emit countChanged();
}

void ExchangeViews::gone(int serial) {
    for (int row = 0; row < count(); ++row) {
        if (m_views[size_t(row)].serial != serial) continue;
        // A serial that is unknown or belongs to the current row is ignored.
        if (m_views[size_t(row)].leaving) removeAt(row);
        return;
    }
}

void ExchangeViews::removeAt(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    m_views.erase(m_views.begin() + row);
    endRemoveRows();
    emit countChanged();
}
