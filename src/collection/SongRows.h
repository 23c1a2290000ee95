#pragma once

#include "kit/DropMenuPage.h"
#include "library/Song.h"

#include <QJSValue>
#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <functional>
#include <optional>

class SongListModel;

// What a song row shows and offers, decided here so that the rules are checked without a window: the
// leading mark, the trailing block's width, what a screen reader reads, the hover actions and the
// right-click menu, built only when it opens.
class SongRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit SongRows(QObject* parent = nullptr) : QObject(parent) {}

    // The leading cell: a symbol, or a number as text, or neither.
    struct Mark {
        QString symbol;
        QString text;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    static Mark mark(qint64 number, bool highlighted, bool current, bool playing);
    // { symbol, text } for the view.
    Q_INVOKABLE static QVariantMap markOf(qint64 number, bool highlighted, bool current, bool playing);

    // The columns of a row and of the list's captions over them, left to right: the mark, the song (what
    // the others leave), the artist and the album (shown only while the list is wide enough), the trailing
    // block; `columnGap` between each two.
    Q_PROPERTY(int markWidth READ markWidthValue CONSTANT)
    Q_PROPERTY(int artistWidth READ artistWidthValue CONSTANT)
    Q_PROPERTY(int albumWidth READ albumWidthValue CONSTANT)
    Q_PROPERTY(int columnGap READ columnGapValue CONSTANT)
    static constexpr int markWidth = 22;
    static constexpr int artistWidth = 200;
    static constexpr int albumWidth = 220;
    static constexpr int columnGap = 14;
    int markWidthValue() const { return markWidth; }
    int artistWidthValue() const { return artistWidth; }
    int albumWidthValue() const { return albumWidth; }
    int columnGapValue() const { return columnGap; }
    // The hover actions and duration: 92 points, and 24 more for each action the list adds.
    Q_INVOKABLE static int trailingWidth(int extras) { return 92 + 24 * std::max(0, extras); }
    Q_INVOKABLE static QString accessibleName(const QString& title, const QString& artist,
                                              const QString& album, bool columns);
    Q_INVOKABLE static QString accessibleValue(bool current, double duration);

    // The row's own hover actions after the list's: { symbol, label } each.
    struct Action {
        QString symbol;
        QString label;
        std::function<void()> run;
    };
    static QList<Action> ownActions(bool liked, std::function<void()> enqueue, std::function<void()> like);
    Q_INVOKABLE static QVariantList actionsOf(bool liked);
    // Runs the row's own hover action `index` (0: add to Now Playing, 1: like or unlike).
    Q_INVOKABLE static void runAction(SongListModel* model, int row, int index);

    // The drag format of picks, and the picks of a drop's data under it (none when it is no pick).
    Q_PROPERTY(QString pickFormat READ pickFormatText CONSTANT)
    QString pickFormatText() const { return pickFormat(); }
    static QString pickFormat();
    Q_INVOKABLE static QVariantList picksOf(const QString& data);
    // The drag data of a song's pick.
    Q_INVOKABLE static QString pickOf(const QVariant& song);

    // The menu of one row. Hooks left empty drop their rows: the list's own actions, the "add to playlist"
    // sub-page and the pocket player's row come from their owners.
    struct MenuParts {
        bool columns = false;
        bool liked = false;
        std::function<void()> play, playNext, enqueue, like, showAlbum, rename, useFileTitle;
        QList<Action> listActions;
        QList<Action> menuActions;
        std::function<DropMenuPage()> addToPlaylist;
        std::optional<DropMenuItem> onPlayer;
    };
    static DropMenuPage menu(const Song& song, const MenuParts& parts);
    // Whether a click with this button and these modifiers opens the row's menu rather than playing: the
    // right button, or the left one with Ctrl.
    Q_INVOKABLE static bool opensMenu(int button, int modifiers);
    // The row that the menu's "play" of the song at `path`, opened on `row`, plays: that row while it still
    // holds the song (a list may hold one song twice, and each copy plays from its own place), else the
    // song's first row now (the list changed while the menu was open); -1 when the song is gone.
    static int menuPlayRow(const SongListModel& model, int row, const QString& path);
    // Opens the menu of `row` at `point` of `item`. `play` is the row's own play, called with the row to
    // play from (it moves the list's cursor first); `rename` is called when "rename…" is chosen. `extra`
    // and `menu` are the list's own actions for the row, { symbol, label, run } each: the hover actions the
    // list adds (before the row's own) and the list's menu-only actions (after them).
    Q_INVOKABLE static void openMenuWith(QQuickItem* item, SongListModel* model, int row, bool columns,
                                         QPointF point, const QJSValue& play, const QJSValue& rename,
                                         const QJSValue& extra, const QJSValue& menu);
    // The list's actions as rows' actions: each { label, run } becomes one whose `run` calls the JS function.
    static QList<Action> actionsFrom(const QJSValue& list);
};
