/*
 * Implements the rules declared in SongRows.h for what a song row shows and offers. mark, the
 * accessible text, the actions and menu take plain values, so they can be checked without a
 * window. openMenuWith gathers the row's song, the player and the engine's stores into a MenuParts
 * of callbacks, builds the page with menu and hands it to the engine's drop menu. Each callback
 * captures QPointers and a copy of the song, so it does nothing if its target is gone by the time
 * the item is chosen. Picks turn songs into the JSON drag format and back.
 */
#include "SongRows.h"

#include "SongListModel.h"
#include "kit/DropMenu.h"
#include "kit/MenuContext.h"
#include "kit/PlaylistActions.h"
#include "kit/RightClickCatcher.h"
#include "library/LibraryStore.h"
#include "library/PlayerPick.h"
#include "library/PlaylistStore.h"
#include "playback/Player.h"
#include "shell/AppStores.h"
#include "shell/look/Theme.h"

#include <QQmlEngine>
#include <QQuickWindow>

// Highlight beats current, and current beats number. E.g. a hovered current row numbered 5 shows
// "play.fill"; not hovered, current and paused shows "speaker.fill"; neither gives the text "5";
// number 0 gives an empty mark.
SongRows::Mark SongRows::mark(qint64 number, bool highlighted, bool current, bool playing) {
    if (highlighted) return {QStringLiteral("play.fill"), {}};
    if (current)
        return {playing ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.fill"), {}};
    if (number >= 1) return {{}, QString::number(number)};
    return {};
}

QVariantMap SongRows::markOf(qint64 number, bool highlighted, bool current, bool playing) {
    const Mark m = mark(number, highlighted, current, playing);
    return {{QStringLiteral("symbol"), m.symbol}, {QStringLiteral("text"), m.text}};
}

QString SongRows::accessibleName(const QString& title, const QString& artist, const QString& album,
                                 bool columns) {
    if (!columns) return title;
    return QStringList{title, artist, album}.join(QStringLiteral(", "));
}

QString SongRows::accessibleValue(bool current, double duration) {
    return current ? QStringLiteral("Playing") : Theme::formatTime(duration);
}

// The order here sets the indices runAction uses: 0 is enqueue, 1 is like.
QList<SongRows::Action> SongRows::ownActions(bool liked, std::function<void()> enqueue,
                                             std::function<void()> like) {
    return {{QStringLiteral("plus"), QStringLiteral("Add to Now Playing"), std::move(enqueue)},
            {liked ? QStringLiteral("heart.fill") : QStringLiteral("heart"),
             liked ? QStringLiteral("Unlike") : QStringLiteral("Like"), std::move(like)}};
}

QVariantList SongRows::actionsOf(bool liked) {
    QVariantList out;
    // Empty callbacks are enough because the view only needs symbols and labels; running goes
    // through runAction by index.
    for (const Action& a : ownActions(liked, {}, {}))
        out.append(QVariantMap{{QStringLiteral("symbol"), a.symbol}, {QStringLiteral("label"), a.label}});
    return out;
}

namespace {
Player* playerOf(SongListModel* model) {
    return model ? model->player() : nullptr;
}
} // namespace

void SongRows::runAction(SongListModel* model, int row, int index) {
    Player* player = playerOf(model);
    // A null model gives a null player through playerOf, so the model is only dereferenced after
    // this check passes.
    if (!player || row < 0 || row >= model->rowCount()) return;
    const Song song = model->songAt(row);
    if (index == 0)
        player->enqueue(QList<Song>{song});
    else if (index == 1)
        player->toggleLike(std::optional(song));
}

DropMenuPage SongRows::menu(const Song& song, const MenuParts& parts) {
    const auto item = [](const QString& title, std::function<void()> run, bool destructive = false) {
        return DropMenuItem(title, false, destructive, std::move(run));
    };
    // The first section holds play and play next, then the list's hover actions, the row's own and
    // the list's menu-only actions, each label lowercased.
    DropMenuSection first;
    first.items.push_back(item(QStringLiteral("play"), parts.play));
    first.items.push_back(item(QStringLiteral("play next"), parts.playNext));
    QList<Action> actions = parts.listActions;
    actions += ownActions(parts.liked, parts.enqueue, parts.like);
    actions += parts.menuActions;
    // The list's own actions come first among the hover actions, and so in the menu.
    for (const Action& a : actions)
        first.items.push_back(item(a.label.toLower(), a.run));

    DropMenuSection handy{QStringLiteral("keep handy"), {}};
    if (parts.addToPlaylist) {
        // This item carries the page hook and an empty run function, so its sub-page is made from
        // the hook rather than run as an action.
        handy.items.emplace_back(QStringLiteral("add to playlist"), false, false, parts.addToPlaylist,
                                 std::function<void()>{});
    }
    if (parts.onPlayer) handy.items.push_back(*parts.onPlayer);

    DropMenuSection album;
    // Without columns, this section stays empty.
    if (parts.columns) album.items.push_back(item(QStringLiteral("show album"), parts.showAlbum));

    DropMenuSection edit{QStringLiteral("edit"), {}};
    edit.items.push_back(item(QStringLiteral("rename\u2026"), parts.rename));
    // Going back to the file's title is only offered when a tagged title is set, and it is marked
    // destructive.
    if (song.taggedTitle)
        edit.items.push_back(item(QStringLiteral("use the file's title"), parts.useFileTitle, true));

    return DropMenuPage({std::move(first), std::move(handy), std::move(album), std::move(edit)});
}

bool SongRows::opensMenu(int button, int modifiers) {
    // E.g. a right click with any modifiers opens the menu, a left click with Ctrl opens it, and a
    // plain left click does not.
    if (button == Qt::RightButton) return true;
    return button == Qt::LeftButton && (modifiers & Qt::ControlModifier);
}

int SongRows::menuPlayRow(const SongListModel& model, int row, const QString& path) {
    // E.g. the menu opened on row 4 holding x, then a rescan moved x to rows 2 and 5. Row 4 no
    // longer matches, so this returns 2, the first row now holding x.
    if (row >= 0 && row < model.rowCount() && model.songAt(row).url.path() == path) return row;
    return model.firstRowOf(path);
}

QList<SongRows::Action> SongRows::actionsFrom(const QJSValue& list) {
    QList<Action> out;
    // A value that is not an array yields no actions.
    if (!list.isArray()) return out;
    const int n = list.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < n; ++i) {
        const QJSValue a = list.property(quint32(i));
        // A missing or non-callable run leaves the action with a run that does nothing.
        const QJSValue run = a.property(QStringLiteral("run"));
        out.append({a.property(QStringLiteral("symbol")).toString(),
                    a.property(QStringLiteral("label")).toString(), [run] {
                        QJSValue f = run;
                        if (f.isCallable()) f.call();
                    }});
    }
    return out;
}

void SongRows::openMenuWith(QQuickItem* item, SongListModel* model, int row, bool columns, QPointF point,
                            const QJSValue& play, const QJSValue& rename, const QJSValue& extra,
                            const QJSValue& menuRows) {
    // Every input is checked before the song is read, so the lambdas below never hold an
    // out-of-range row.
    if (!item || !item->window() || !model || row < 0 || row >= model->rowCount()) return;
    QQmlEngine* engine = qmlEngine(item);
    if (!engine) return;
    AppStores* stores = AppStores::create(engine, nullptr);
    const Song song = model->songAt(row);
    QPointer<SongListModel> list(model);
    QPointer<Player> player(model->player());
    QPointer<LibraryStore> library(stores->library);
    QPointer<AppModel> app(stores->app);
    MenuParts parts;
    parts.columns = columns;
    // Like state is read once when the menu opens, so the label stays as shown even if it changes
    // while the menu is open.
    parts.liked = player && player->isLiked(std::optional(song));
    // "play" is the row's own click: the cursor moves to the row and the list plays from it. The rows can
    // change while the menu is open (a rescan), so the row is checked again when the item is chosen.
    parts.play = [list, song, row, play] {
        if (!list) return;
        const int at = menuPlayRow(*list, row, song.url.path());
        if (at < 0) return;
        QJSValue f = play;
        // The model's own play is used when the JS play is missing, not callable, or returns an
        // error.
        if (!f.isCallable() || f.call({at}).isError()) list->play(at);
    };
    parts.playNext = [player, song] {
        if (player) player->playNext(QList<Song>{song});
    };
    parts.enqueue = [player, song] {
        if (player) player->enqueue(QList<Song>{song});
    };
    parts.like = [player, song] {
        if (player) player->toggleLike(std::optional(song));
    };
    parts.showAlbum = [app, song] {
        if (app) app->show(song.albumArtist, song.albumID());
    };
    parts.rename = [rename] {
        QJSValue f = rename;
        if (f.isCallable()) f.call();
    };
    parts.useFileTitle = [library, song] {
        if (library) library->editor().rename(song, QString());
    };
    parts.listActions = actionsFrom(extra);
    parts.menuActions = actionsFrom(menuRows);
    QPointer<PlaylistStore> playlists(stores->playlists);
    parts.addToPlaylist = [playlists, player, song] {
        if (!playlists || !player) return DropMenuPage();
        return PlaylistActions::addPage({song}, song.title, *playlists, *player);
    };
    // The pocket player's row is added only when a menu context is found for the item in its
    // window.
    if (std::optional<MenuContext> context = RightClickCatcher::contextFor(item, item->window()))
        parts.onPlayer = context->onPlayer(PlayerPick::song(song));
    // point is in the item's coordinates, and the menu is shown in those of the window's content
    // item.
    const QPointF at = item->mapToItem(item->window()->contentItem(), point);
    DropMenu::of(engine)->show(menu(song, parts), at, item->window());
}

QString SongRows::pickFormat() {
    return PlayerPick::mimeType;
}

QVariantList SongRows::picksOf(const QString& data) {
    const std::optional<PlayerPick> pick = PlayerPick::fromJsonBytes(data.toUtf8());
    // Data that does not parse as a pick gives an empty list; a pick gives a one-element list.
    return pick ? QVariantList{QVariant::fromValue(*pick)} : QVariantList{};
}

QString SongRows::pickOf(const QVariant& song) {
    // Anything but a Song variant gives an empty string.
    if (song.metaType() != QMetaType::fromType<Song>()) return {};
    return QString::fromUtf8(PlayerPick::song(song.value<Song>()).toJsonBytes());
}
