/*
 * Drives the Mixview page. It listens to the app, the library, the picture store and the relations
 * source, and rebuilds the tile model whenever any of them, or the page size, changes. Nothing is
 * built before appear(); after that, rebuild() makes a cluster from the seed and the latest
 * relation set, places it in the current size and hands the placement to the tile model. Clicks,
 * keys, hover, focus and menu rows become calls on the app and the player. Closing runs through
 * gather(), which flips leaving and shown and then closes the app's Mixview after a delay unless
 * it was reopened meanwhile.
 */
#include "MixviewController.h"

#include "core/Text.h"
#include "kit/DropMenu.h"
#include "kit/RightClickCatcher.h"
#include "library/ArtistImageStore.h"
#include "library/LibraryStore.h"
#include "playback/Player.h"
#include "playback/RelatedArtists.h"
#include "shell/AppModel.h"

#include <QKeyEvent>
#include <QQmlEngine>
#include <QTimer>

MixviewController::MixviewController(QObject* parent) : QObject(parent), m_tiles(new MixTileModel(this)) {
    // The default delay is a Qt single-shot timer tied to `context`; setLater can replace it.
    m_later = [](int ms, QObject* context, std::function<void()> then) {
        QTimer::singleShot(ms, context, std::move(then));
    };
    // The picture check reads m_pictures at call time, so a store set later is seen.
    m_tiles->setHasPicture([this](const QString& name) { return m_pictures && m_pictures->has(name); });
}

MixviewController::~MixviewController() = default;

void MixviewController::setApp(AppModel* app) {
    if (m_app == app) return;
    m_app = app;
    reconnect();
}

void MixviewController::setLibrary(LibraryStore* library) {
    if (m_library == library) return;
    m_library = library;
    reconnect();
}

void MixviewController::setPlayer(Player* player) {
    if (m_player == player) return;
    m_player = player;
    // The player is only called and never listened to, so no reconnect is needed.
    emit storesChanged();
}

void MixviewController::setPictures(ArtistImageStore* pictures) {
    if (m_pictures == pictures) return;
    m_pictures = pictures;
    reconnect();
}

void MixviewController::setRelations(RelatedArtists* relations) {
    if (m_relations == relations) return;
    m_relations = relations;
    // A set from the previous source is dropped. Until the new source reports, a rebuild finds no
    // set and places nothing, flagging every row as dropping.
    m_set = nullptr;
    reconnect();
}

void MixviewController::reconnect() {
    // Every earlier connection is cut first, so a replaced store never keeps delivering its
    // signals and a re-set one never delivers twice.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_app)
        m_connections << connect(m_app, &AppModel::mixviewChanged, this, &MixviewController::seedChanged);
    if (m_library) {
        // The library's albums and artists are what the map is made of; a new number of songs also asks for
        // new relations.
        m_connections << connect(m_library, &LibraryStore::artistsChanged, this, [this] { rebuild(false); });
        m_connections << connect(m_library, &LibraryStore::albumsChanged, this, [this] { rebuild(false); });
        m_connections << connect(m_library, &LibraryStore::songsChanged, this, [this] {
            // Relations are asked for again only when the song count differs from the one recorded
            // at the last relate().
            if (m_appeared && m_library->songs().size() != m_songCount) relate();
        });
    }
    if (m_pictures)
        m_connections << connect(m_pictures, &ArtistImageStore::artistsChanged, this,
                                 [this] { rebuild(false); });
    if (m_relations)
        // Any newer set (a Last.fm entry, new play counts, a rescan) redraws the map from it.
        m_connections << connect(m_relations, &RelatedArtists::changed, this, [this] {
            // Before appear() nothing is built, since appear() asks for the set itself.
            if (!m_appeared) return;
            m_set = m_relations->current();
            rebuild(false);
        });
    emit storesChanged();
    // When the page is already open, the map is redrawn at once from the new stores, without
    // animation.
    if (m_appeared) rebuild(false);
}

void MixviewController::setWidth(double w) {
    if (m_width == w) return;
    m_width = w;
    emit sizeChanged();
    // A resize re-places the tiles without the moving animation; while either size is 0, no tile
    // is placed.
    rebuild(false);
}

void MixviewController::setHeight(double h) {
    if (m_height == h) return;
    m_height = h;
    emit sizeChanged();
    rebuild(false);
}

void MixviewController::appear() {
    // Runs once per controller; later calls do nothing.
    if (m_appeared) return;
    m_appeared = true;
    m_seed = m_app ? m_app->mixview() : std::nullopt;
    relate();
    rebuild(false);
    setShown(true);
    // A close asked for before the page came on screen still closes it.
    if (m_app && m_app->mixviewLeaving()) {
        // Marked so that the mixviewChanged for the same leave does not gather a second time.
        m_wasLeaving = true;
        gather();
    }
}

void MixviewController::relate() {
    // The count is recorded even without a relations source, so songsChanged compares against the
    // state at the last request.
    if (m_library) m_songCount = m_library->songs().size();
    if (!m_relations) return;
    m_relations->whenReady(this, [this](std::shared_ptr<const ArtistRelations> set) {
        m_set = std::move(set);
        rebuild(false);
    });
}

void MixviewController::seedChanged() {
    if (!m_app) return;
    const bool leavingNow = m_app->mixviewLeaving();
    // Only the first notice of a leave gathers; repeats while still leaving are ignored.
    if (leavingNow && !m_wasLeaving) {
        m_wasLeaving = true;
        if (m_appeared) gather();
    } else if (!leavingNow) {
        m_wasLeaving = false;
        // Opened again while the tiles were flying home: they come back out.
        if (m_leaving && m_app->mixview()) {
            setLeaving(false);
            setShown(true);
        }
    }
    const std::optional<MixSeed> seed = m_app->mixview();
    // Closed: the map stays as it was while the page fades away.
    if (!seed || seed == m_seed) return;
    m_seed = seed;
    setHovered(QString());
    rebuild(true);
}

void MixviewController::rebuild(bool moving) {
    // Requires the page on screen, a seed and a library. Without a relation set the cluster stays
    // empty and no tile is placed.
    if (!m_appeared || !m_seed || !m_library) return;
    std::optional<MixCluster> cluster;
    if (m_set) {
        const std::shared_ptr<const ArtistRelations> set = m_set;
        const MixCluster::Related related = [set](const QString& name, qsizetype limit) {
            return set->related(name, limit);
        };
        const MixCluster::HasPicture hasPicture = [this](const QString& name) {
            return m_pictures && m_pictures->has(name);
        };
        cluster = MixCluster::build(*m_seed, *m_library, related, hasPicture);
        // The seed check: a centre the library no longer has (after a rescan) closes the page.
        if (!cluster) {
            if (m_app) m_app->closeMixview();
            return;
        }
    }
    std::vector<MixLayout::Placed> placed;
    // A zero width or height places nothing, so every row is flagged as dropping.
    if (cluster && m_width > 0 && m_height > 0)
        placed = MixLayout::place(*cluster, QSizeF(m_width, m_height), [this](const QString& name) {
            return m_pictures && m_pictures->has(name);
        });
    // moving is updated before the model, so it already holds when the rows change.
    if (m_moving != moving) {
        m_moving = moving;
        emit movingChanged();
    }
    m_tiles->update(placed);
}

void MixviewController::gather() {
    if (!m_app) return;
    // With reduced motion the tiles do not fly home; the app closes the page at once.
    if (m_reduceMotion) {
        m_app->closeMixview();
        return;
    }
    setLeaving(true);
    setHovered(QString());
    // shown turns false on the next pass of the event loop, and only if a reopening has not
    // cleared leaving meanwhile.
    m_later(0, this, [this] {
        if (m_leaving) setShown(false);
    });
    // The app outlives the page: the state is cleared even if the page went first.
    QPointer<AppModel> app = m_app;
    // Runs 294 ms later in the app's context, and is skipped if the app is gone or Mixview is no
    // longer leaving.
    m_later(MixTiming::closeAfterMs, m_app, [app] {
        if (app && app->mixviewLeaving()) app->closeMixview();
    });
}

void MixviewController::setShown(bool shown) {
    if (m_shown == shown) return;
    m_shown = shown;
    emit shownChanged();
}

void MixviewController::setLeaving(bool leaving) {
    if (m_leaving == leaving) return;
    m_leaving = leaving;
    emit leavingChanged();
}

void MixviewController::setHovered(const QString& id) {
    if (m_hovered == id) return;
    m_hovered = id;
    m_tiles->setHovered(id);
    emit hoveredChanged();
}

const MixTileModel::Row* MixviewController::row(const QString& id) const {
    const int at = m_tiles->indexOf(id);
    if (at < 0) return nullptr;
    const MixTileModel::Row& r = m_tiles->rows()[at];
    // Dropping rows count as absent, so clicks, keys and menus on a tile leaving the map do
    // nothing.
    return r.dropping ? nullptr : &r;
}

void MixviewController::play(const MixItem& item) {
    if (!m_player) return;
    // Only albums and artists play; a Smart DJ item is ignored here.
    if (item.kind == MixItem::Kind::album) m_player->play(item.album.songs, 0, std::nullopt);
    if (item.kind == MixItem::Kind::artist) m_player->play(item.artist.songs(), 0, std::nullopt);
}

void MixviewController::startSmartDJ(const Artist& artist) {
    if (!m_player) return;
    // Now Playing (which closes Mixview) opens when the mix starts, once the artist relations are built on
    // their worker; a mix that cannot be made leaves Mixview open.
    m_player->smartDJ(QVariant(artist.name), [app = QPointer<AppModel>(m_app)] {
        if (app) app->go(Nav::Page::nowPlaying);
    });
}

void MixviewController::showInCollection(const MixItem& item) {
    if (!m_app) return;
    if (item.kind == MixItem::Kind::album) m_app->show(item.album.artist, item.album.id());
    if (item.kind == MixItem::Kind::artist) m_app->show(item.artist.name, std::nullopt);
}

void MixviewController::open(const QString& id) {
    const MixTileModel::Row* r = row(id);
    if (!r) return;
    // Held by value rather than through `r`, so it does not depend on the row staying put while
    // the calls below run.
    const MixItem item = r->placed.item;
    // Smart DJ starts a mix and the centre plays. Any other tile with a seed is handed to the
    // app's tamskMixview; one without a seed does nothing.
    if (item.kind == MixItem::Kind::smartDJ) {
        startSmartDJ(item.artist);
    } else if (r->placed.centre) {
        play(item);
    } else if (const std::optional<MixSeed> seed = item.seed(); seed && m_app) {
        m_app->tamskMixview(*seed);
    }
}

void MixviewController::runAction(const QString& id, int index) {
    const MixTileModel::Row* r = row(id);
    if (!r) return;
    const MixItem item = r->placed.item;
    // `index` follows the order of MixTileText::actions for the kind; an index outside it does
    // nothing.
    switch (item.kind) {
    case MixItem::Kind::album:
        if (index == 0) play(item);
        if (index == 1 && m_player) m_player->enqueue(item.album.songs);
        if (index == 2) showInCollection(item);
        break;
    case MixItem::Kind::artist:
        if (index == 0) play(item);
        if (index == 1) startSmartDJ(item.artist);
        if (index == 2) showInCollection(item);
        break;
    case MixItem::Kind::smartDJ:
        if (index == 0) startSmartDJ(item.artist);
        break;
    }
}

void MixviewController::showArtist(const QString& id) {
    const MixTileModel::Row* r = row(id);
    // Only a centre album carries the artist link; anything else is ignored.
    if (!r || !r->placed.centre || r->placed.item.kind != MixItem::Kind::album || !m_app) return;
    m_app->tamskMixview(MixSeed::artist(r->placed.item.album.artist));
}

void MixviewController::hover(const QString& id, bool on) {
    if (on) setHovered(id);
    // A tile left after another was entered keeps the newer one.
    else if (m_hovered == id)
        setHovered(QString());
}

void MixviewController::focus(const QString& id, bool on) {
    // As with hover, losing focus clears it only if no other tile has taken it since.
    if (on)
        m_tiles->setFocused(id);
    else if (m_tiles->focused() == id)
        m_tiles->setFocused(QString());
}

void MixviewController::requestClose() {
    if (m_app) m_app->requestMixviewClose();
}

void MixviewController::backdropClicked(int button) {
    if (button == Qt::LeftButton) requestClose();
}

void MixviewController::back() {
    if (m_app) m_app->back();
}

void MixviewController::toggle() {
    if (m_player) m_player->toggle();
}

bool MixviewController::key(int key, int modifiers) {
    // Any modifier but the keypad one refuses the key, so Shift+Space is not taken.
    if (Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier) return false;
    switch (key) {
    case Qt::Key_Space:
        toggle();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        back();
        return true;
    case Qt::Key_Escape:
        requestClose();
        return true;
    default:
        return false;
    }
}

bool MixviewController::tileKey(const QString& id, int key, int modifiers, QQuickItem* under) {
    if (!row(id)) return false;
    // The menu key is checked before the modifier rule, since Shift+F10 carries Shift and would be
    // refused otherwise.
    if (menuKey(key, modifiers)) {
        openKeyMenu(id, under);
        return true;
    }
    if (Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier) return false;
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    open(id);
    return true;
}

bool MixviewController::menuKey(int key, int modifiers) {
    return RightClickCatcher::isMenuKey(key, Qt::KeyboardModifiers(modifiers));
}

void MixviewController::exitEnded(const QString& id) {
    // A tile that came back onto the map before its exit ended is kept by remove().
    m_tiles->remove(id);
}

QString MixviewController::menuTile() const {
    // A hovered id is used only while its row is live; otherwise the centre is used, or empty
    // without a map.
    if (!m_hovered.isEmpty() && row(m_hovered)) return m_hovered;
    const MixTileModel::Row* c = m_tiles->centre();
    return c ? c->placed.id() : QString();
}

DropMenuPage MixviewController::menu(const QString& id, bool byKey) const {
    const MixTileModel::Row* r = row(id);
    if (!r) return DropMenuPage();
    const MixItem& item = r->placed.item;
    std::vector<DropMenuItem> rows;
    // Each row holds a guarded pointer, so choosing it after the controller is gone does nothing.
    // The const_cast only lets this const method build it.
    QPointer<MixviewController> self(const_cast<MixviewController*>(this));
    const QList<MixTileText::Action> actions = MixTileText::actions(item);
    for (int i = 0; i < actions.size(); ++i)
        rows.emplace_back(Text::lower(actions[i].label), false, false, [self, id, i] {
            if (self) self->runAction(id, i);
        });
    if (byKey && r->placed.centre && item.kind == MixItem::Kind::album)
        rows.emplace_back(QStringLiteral("mixview of ") + item.album.artist, false, false, [self, id] {
            if (self) self->showArtist(id);
        });
    return DropMenuPage({DropMenuSection{std::nullopt, std::move(rows)}});
}

void MixviewController::openKeyMenu(const QString& id, QQuickItem* under) {
    DropMenuPage page = menu(id, true);
    // An unknown or dropping tile gives an empty page and nothing opens; so does a missing
    // delegate.
    if (page.items().empty() || !under) return;
    if (DropMenu* menus = DropMenu::of(qmlEngine(this)))
        menus->show(std::move(page), DropMenuAnchor::qmlAttachedProperties(under));
}

QEasingCurve MixTimingValues::closeEasing() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The first control point lies on the time axis, so the curve starts flat; the end point (1,
    // 1) completes the move at the end of the duration.
    curve.addCubicBezierSegment(QPointF(0.5, 0), QPointF(0.8, 0.6), QPointF(1, 1));
    return curve;
}

DropMenuPage MixTileMenu::page(const MenuContext&) const {
    // Right-click menus never get the keyboard-only row; without a controller the menu is empty.
    return m_controller ? m_controller->menu(m_tileId, false) : DropMenuPage();
}
