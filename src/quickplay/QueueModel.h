#pragma once

#include "library/Song.h"
#include "playback/Player.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What a key does on the Up Next list, with its keyboard cursor.
struct QueueKey {
    Q_GADGET
    QML_VALUE_TYPE(queueKey)
    Q_PROPERTY(bool handled MEMBER handled CONSTANT)
    Q_PROPERTY(int cursor MEMBER cursor CONSTANT)
    // What happens to the row under the cursor before the key: 0 nothing, 1 jump to it, 2 remove it, 3 open
    // its menu.
    Q_PROPERTY(int act MEMBER act CONSTANT)
public:
    enum Act { None, Jump, Remove, Menu };
    bool handled = false;
    int cursor = -1; // the row under the cursor afterwards
    int act = None;
};

// The player's queue as list rows, one per position (a song queued twice is two rows), for the Up Next
// panel. It follows the player's detailed queue signals row by row, so a long queue is never reset for an
// insertion or a removal, and moves the playing and played marks with `dataChanged` of the rows concerned.
class QueueModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Player* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { TitleRole = Qt::UserRole + 1, ArtistRole, PlayingRole, PlayedRole, PathRole };

    explicit QueueModel(QObject* parent = nullptr);

    Player* player() const { return m_player; }
    void setPlayer(Player* player);
    int count() const { return m_count; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Up and Down move the cursor (onto the playing row at the first press when it has none), Home and End to
    // the ends, Return jumps to the row, Delete and Backspace take it out of the queue (the cursor stays on
    // the row that takes its place), the Menu key and Shift+F10 open its menu. Keys held with Ctrl, Alt or
    // Meta are left alone.
    static QueueKey key(int key, int modifiers, int cursor, int count, int playing);
    Q_INVOKABLE QueueKey key(int key, int modifiers, int cursor) const;
    // The cursor as the list takes the keys: where it stood, or the playing row, so that the row the keys
    // act on shows from the first moment; none in an empty queue.
    static int cursorOnFocus(int cursor, int count, int playing);
    Q_INVOKABLE int cursorOnFocus(int cursor) const;

signals:
    void playerChanged();
    void countChanged();

private:
    void reset();
    void inserted(int at, int count);
    void removed(int at);
    void replaced();
    void reordered();
    void indexChanged();
    void isPlayingChanged();
    void queueChanged();
    void marksChanged(int from, int to, const QList<int>& roles);

    QPointer<Player> m_player;
    QList<QMetaObject::Connection> m_connections;
    // The rows as the views know them. The songs are read from the player's queue: a copy would share its
    // list and make every later change of the queue copy all of it.
    int m_count = 0;
    int m_index = 0;
};
