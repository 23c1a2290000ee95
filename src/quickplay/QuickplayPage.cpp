/*
 * Lays out and drives the Quickplay page, which has two halves: the collection (pins, new and
 * history columns) and the Smart DJ artists, with one half in front. QuickplayLayout places the
 * halves for the page's size, and QuickColumns cuts each column into tile slots for the QML to
 * draw. QuickplayPage keeps the front half, the keyboard cursor over tile ids and the pointer
 * state, and turns keys and tile ids into player and app actions. Tile ids are strings with a kind
 * prefix ("album:", "artist:", "playlist:", "dj:"), and the same strings serve the cursor, open,
 * play and pins. Every action needs the model to be set.
 */
#include "QuickplayPage.h"

#include "QuickplayModel.h"
#include "core/Defaults.h"
#include "core/SettingKeys.h"
#include "core/Text.h"
#include "kit/DropMenu.h"
#include "library/LibraryStore.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/look/Motion.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

using QuickplayView::Half;

namespace {

// While fewer Smart DJ artists than this are listed, the Smart DJ half ends with a "dj:add" tile.
constexpr int maxSmartDJ = 5;

Half other(Half half) {
    return half == Half::collection ? Half::smartDJ : Half::collection;
}

// The swap's spring runs until its swing is below a thousandth of the way.
double travelSeconds() {
    // omega = 2π / 0.42 ≈ 14.96, and damping × omega ≈ 12.27, so the time is ln 1000 / 12.27 ≈
    // 0.563 s, giving swapMs 563.
    const double omega = 2 * M_PI / QuickplayPage::travelResponse;
    return std::log(1000.0) / (QuickplayPage::travelDamping * omega);
}

qreal travelEase(qreal progress) {
    // The swing left at the end is below a thousandth, but the half must come to rest at its exact size
    // and place.
    if (progress >= 1) return 1;
    // Maps the curve's 0–1 progress onto time along the spring, so the easing lasts exactly
    // travelSeconds().
    return Motion::springAt(progress * travelSeconds(), QuickplayPage::travelResponse,
                            QuickplayPage::travelDamping);
}

} // namespace

double QuickplayLayout::scaleFor(double w, double h) {
    // The smaller of the width and height ratios wins, clamped to [1, 2]. w=1060, h=410 gives 1;
    // w=1960, h=700 gives 2; a wider but short area stays limited by its height.
    return std::clamp(std::min((w - 160) / 900, (h - 120) / 290), 1.0, 2.0);
}

QuickplayLayout QuickplayLayout::of(double w, double h, Half front) {
    QuickplayLayout out;
    out.scale = scaleFor(w, h);
    const QuickplayMetrics m{out.scale};
    const double hF = m.height(front);
    const double hB = m.height(other(front));
    // Centres the front half, the 36-unit gap and half the back half's height (the back is drawn
    // at half size), lifts the block by 12, and never lets it go above 0.
    out.top = std::max(0.0, (h - hF - 36 * out.scale - hB / 2) / 2 - 12);
    out.backTop = out.top + hF + 36 * out.scale;
    const double tileRow = std::round(132 * out.scale);
    out.titleSize = tileRow * 0.55;
    // The title rises 0.8 of a tile row above the front half, then drops by 12.
    out.titleY = out.top + 12 - 0.8 * tileRow;
    out.titleBox = 32 * out.scale + 5 * std::round(176 * out.scale);
    return out;
}

namespace QuickColumns {

QList<ColumnCut> cuts(int column) {
    // A column's cuts repeat in order in mosaic(); an unknown column number uses the third
    // column's cuts.
    switch (column) {
    case 0:
        return {ColumnCut::pair, ColumnCut::big, ColumnCut::pair};
    case 1:
        return {ColumnCut::big, ColumnCut::wide, ColumnCut::pair, ColumnCut::medium, ColumnCut::pair};
    default:
        return {ColumnCut::big, ColumnCut::pair, ColumnCut::medium, ColumnCut::wide, ColumnCut::pair};
    }
}

QList<ColumnCut> outlineCuts(int column) {
    if (column == 0) return {ColumnCut::pair, ColumnCut::pair, ColumnCut::big};
    return {ColumnCut::big, ColumnCut::pair};
}

QString title(int column) {
    static const QString titles[] = {QStringLiteral("pins"), QStringLiteral("new"),
                                     QStringLiteral("history")};
    // Out-of-range columns clamp to the nearest title: -1 gives "pins" and 7 gives "history".
    return titles[std::clamp(column, 0, 2)];
}

QString hint(int column) {
    switch (column) {
    case 0:
        return QStringLiteral(
            "To add things to Quickplay, right-click an album or artist and choose Pin to Quickplay.");
    case 1:
        return QStringLiteral("Albums and artists you add show up here until you play them.");
    default:
        return QStringLiteral("Albums you play show up here.");
    }
}

int wave(int column) {
    static const int waves[] = {1, 5, 10};
    return waves[std::clamp(column, 0, 2)];
}

// Each chunk is a vertical stack of tiles at x. The next chunk starts after the widest tile of
// this one plus the gap. A count of zero or less gives no slots.
QList<ColumnSlot> mosaic(int count, const QList<ColumnCut>& cuts, const QuickplayMetrics& m) {
    QList<ColumnSlot> out;
    if (cuts.isEmpty()) return out;
    double x = 0;
    int taken = 0;
    for (int k = 0; taken < count; ++k) {
        const ColumnCut cut = cuts.at(k % cuts.size());
        // The last chunk may hold fewer tiles than its cut allows, so only the places actually
        // used are laid out.
        const int n = std::min(QuickplayMetrics::items(cut), count - taken);
        double y = 0, width = 0;
        for (int place = 0; place < n; ++place) {
            const QSizeF size = m.tileSize(cut, place);
            out.append({QRectF(QPointF(x, y), size), k, place});
            y += size.height() + m.gap();
            width = std::max(width, size.width());
        }
        x += width + m.gap();
        taken += n;
    }
    return out;
}

// Unlike mosaic(), this takes no count: it lays out every place of each cut once.
QList<ColumnSlot> outlines(const QList<ColumnCut>& cuts, const QuickplayMetrics& m) {
    QList<ColumnSlot> out;
    double x = 0;
    for (int k = 0; k < cuts.size(); ++k) {
        double y = 0, width = 0;
        for (int place = 0; place < QuickplayMetrics::items(cuts[k]); ++place) {
            const QSizeF size = m.tileSize(cuts[k], place);
            out.append({QRectF(QPointF(x, y), size), k, place});
            y += size.height() + m.gap();
            width = std::max(width, size.width());
        }
        x += width + m.gap();
    }
    return out;
}

// With contentX 0, view 300, content 1000 and span [400, 500], the right edge forces x to 200.
// With contentX 200 and span [50, 100], the left edge forces x to 50. When the span is wider than
// the view, the left edge wins, and the result is always kept within the content.
double scrollToShow(double contentX, double viewWidth, double contentWidth, double left, double right) {
    double x = contentX;
    if (right > x + viewWidth) x = right - viewWidth;
    if (left < x) x = left;
    return std::clamp(x, 0.0, std::max(0.0, contentWidth - viewWidth));
}

} // namespace QuickColumns

QuickplayPage::QuickplayPage(QObject* parent) : QObject(parent) {}

void QuickplayPage::setModel(QuickplayModel* model) {
    if (model == m_model) return;
    m_model = model;
    // Drops the link to the previous model before linking the new one.
    disconnect(m_rebuilt);
    auto follow = [this] {
        // The empty flag is re-checked after every rebuild, because the library's songs change
        // through the model's rebuilds.
        const bool empty = !m_model || !m_model->library() || m_model->library()->songs().isEmpty();
        if (empty == m_empty) return;
        m_empty = empty;
        emit emptyChanged();
    };
    if (model) m_rebuilt = connect(model, &QuickplayModel::rebuilt, this, follow);
    // Run once now so that the empty flag is right before the first rebuild.
    follow();
    emit modelChanged();
}

void QuickplayPage::setDefaults(Defaults* defaults) {
    if (defaults == m_defaults) return;
    m_defaults = defaults;
    // Only the exact raw value brings Smart DJ to the front; anything else, or nothing, is the collection.
    const Half front =
        defaults && defaults->declared(SettingKeys::quickplayFront).toString() == QLatin1String("smartDJ")
            ? Half::smartDJ
            : Half::collection;
    emit defaultsChanged();
    // The front set from the settings changes without frontChanging or an arrival, and it is not
    // written back. The layout depends on the front, so that signal is emitted too.
    if (front != m_front) {
        m_front = front;
        emit frontChanged();
        emit layoutChanged();
    }
}

void QuickplayPage::setWidth(double w) {
    if (w == m_width) return;
    m_width = w;
    emit layoutChanged();
}

void QuickplayPage::setHeight(double h) {
    if (h == m_height) return;
    m_height = h;
    emit layoutChanged();
}

void QuickplayPage::setCursor(const QString& id) {
    if (id == m_cursor) return;
    m_cursor = id;
    emit cursorChanged();
    // marked is derived from the cursor, so it changes with it.
    emit markedChanged();
}

void QuickplayPage::setFrontFocused(bool focused) {
    if (focused == m_frontFocused) return;
    m_frontFocused = focused;
    emit markedChanged();
}

void QuickplayPage::setAddingSmartDJ(bool on) {
    if (on == m_adding) return;
    m_adding = on;
    emit addingSmartDJChanged();
}

int QuickplayPage::swapMs() const {
    // 200 ms under reduced motion; otherwise the spring's settle time, about 563 ms.
    return m_reduceMotion ? reducedSwapMs : int(std::lround(travelSeconds() * 1000));
}

QEasingCurve QuickplayPage::swap() const {
    if (m_reduceMotion) return Motion::easeInOutCurve();
    QEasingCurve curve;
    // The spring curve can overshoot before it settles, unlike the reduced-motion ease.
    curve.setCustomType(travelEase);
    return curve;
}

// Collection ids follow content.collection() order. Smart DJ ids are "dj:" plus the lower-cased
// name, then "dj:add" while there are fewer than five; three artists give four ids.
QStringList QuickplayPage::tilesOf(Half half) const {
    QStringList out;
    if (!m_model) return out;
    const QuickplayContent& content = m_model->content();
    if (half == Half::collection) {
        for (const QuickItem& item : content.collection())
            out.append(item.id());
        return out;
    }
    for (const Artist& artist : content.smartDJ)
        out.append(QStringLiteral("dj:") + Text::lower(artist.name));
    if (content.smartDJ.size() < maxSmartDJ) out.append(QStringLiteral("dj:add"));
    return out;
}

QStringList QuickplayPage::tiles() const {
    return tilesOf(m_front);
}

void QuickplayPage::step(int delta) {
    const QStringList ids = tiles();
    if (ids.isEmpty()) return;
    const qsizetype at = ids.indexOf(m_cursor);
    // A cursor that is empty, or that names a tile gone since a rebuild, lands on the first tile
    // instead of stepping.
    if (m_cursor.isEmpty() || at < 0) {
        setCursor(ids.first());
        return;
    }
    // Steps stop at the ends with no wrapping: delta -1 on the first tile stays there.
    setCursor(ids.at(std::clamp<qsizetype>(at + delta, 0, ids.size() - 1)));
}

void QuickplayPage::bringForward(Half half) {
    if (half == m_front) return;
    emit frontChanging();
    m_front = half;
    // Stores the choice so that setDefaults brings this half to the front next time.
    if (m_defaults) m_defaults->set(SettingKeys::quickplayFront, QuickplayView::rawValue(half));
    if (!m_reduceMotion) {
        // Bumps the arrival count of the half coming forward, so the QML can play its arrival; no
        // arrival is bumped under reduced motion.
        ++m_arrivals[half == Half::collection ? 0 : 1];
        emit arrivalsChanged();
    }
    // The cursor moves only if the keyboard has been in use; a pointer-only user keeps an empty
    // cursor.
    if (!m_cursor.isEmpty()) {
        // The content as it is now: a rebuild may be waiting on the event loop.
        if (m_model) m_model->refresh();
        const QStringList ids = tiles();
        setCursor(ids.isEmpty() ? QString() : ids.first());
    }
    emit frontChanged();
    emit layoutChanged();
}

void QuickplayPage::watchPointer(QQuickItem* view) {
    // Only the first view is watched; later calls are ignored.
    if (!view || m_view) return;
    m_view = view;
    // A pointer at rest does not count as pointing until it moves.
    setPointing(false);
    // When the view moves to another window, the filter moves with it.
    const auto follow = [this](QQuickWindow* window) {
        if (m_window) m_window->removeEventFilter(this);
        m_window = window;
        if (window) window->installEventFilter(this);
    };
    follow(view->window());
    connect(view, &QQuickItem::windowChanged, this, follow);
}

bool QuickplayPage::eventFilter(QObject* watched, QEvent* event) {
    // A move that the window is sent; the page coming to stand under a resting pointer sends none.
    if (watched == m_window && event->type() == QEvent::MouseMove) setPointing(true);
    // The move still reaches the window; the filter only observes it.
    return QObject::eventFilter(watched, event);
}

void QuickplayPage::setPointing(bool pointing) {
    if (m_pointing == pointing) return;
    m_pointing = pointing;
    emit pointingChanged();
}

bool QuickplayPage::key(int key, int modifiers) {
    // The empty-library view takes no keys, so they go to other handlers.
    if (m_empty) return false;
    // The keyboard takes over: the tile under a resting pointer goes dark until the pointer moves again.
    if (m_window) setPointing(false);
    // Menu shortcuts keep their arrows: only Shift may be held.
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!plain) return false;
        step(key == Qt::Key_Left ? -1 : 1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!plain) return false;
        bringForward(other(m_front));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return opens the cursor only while it is still one of the front half's tiles.
        return !m_cursor.isEmpty() && tiles().contains(m_cursor) && open(m_cursor);
    default:
        return false;
    }
}

// Only pins and new items are searched, so history ids return null here.
const QuickItem* QuickplayPage::item(const QString& id) const {
    if (!m_model) return nullptr;
    const QuickplayContent& content = m_model->content();
    for (const auto* list : {&content.pins, &content.newItems})
        for (const QuickItem& item : *list)
            if (item.id() == id) return &item;
    return nullptr;
}

bool QuickplayPage::open(const QString& id) {
    if (!m_model) return false;
    // The add tile asks the QML for the add flow instead of playing anything.
    if (id == QLatin1String("dj:add")) {
        setAddingSmartDJ(true);
        return true;
    }
    if (id.startsWith(QLatin1String("dj:"))) {
        // Smart DJ ids carry the lower-cased name, so they are matched the same way; an unknown
        // one is not taken.
        for (const Artist& artist : m_model->content().smartDJ)
            if (QStringLiteral("dj:") + Text::lower(artist.name) == id) {
                startSmartDJ(artist.name);
                return true;
            }
        return false;
    }
    if (id.startsWith(QLatin1String("artist:"))) {
        // Artist tiles open the artist's page rather than playing; only pinned or new artists are
        // found.
        const QuickItem* found = item(id);
        if (!found) return false;
        showArtist(found->asArtist()->name);
        return true;
    }
    // Anything else must be a collection tile to be played.
    if (!tilesOf(Half::collection).contains(id)) return false;
    play(id);
    return true;
}

namespace {

// History albums are checked first, by "album:" plus the album id, then pins and new items. An
// artist's songs run album by album in library order. An unknown id gives an empty list.
QList<Song> songsOf(const QuickplayContent& content, const QString& id) {
    for (const Album& album : content.history)
        if (QStringLiteral("album:") + album.id() == id) return album.songs;
    for (const auto* list : {&content.pins, &content.newItems})
        for (const QuickItem& item : *list) {
            if (item.id() != id) continue;
            if (const Album* album = item.asAlbum()) return album->songs;
            if (const auto* playlist = item.asPlaylist()) return playlist->songs;
            if (const Artist* artist = item.asArtist()) {
                QList<Song> songs;
                for (const Album& album : artist->albums)
                    songs += album.songs;
                return songs;
            }
        }
    return {};
}

} // namespace

void QuickplayPage::play(const QString& id, bool shuffled) {
    if (!m_model || !m_model->player()) return;
    QList<Song> songs = songsOf(m_model->content(), id);
    if (songs.isEmpty()) return;
    // The list is shuffled in place with the global generator, and play starts at its first song.
    if (shuffled) std::shuffle(songs.begin(), songs.end(), *QRandomGenerator::global());
    m_model->player()->play(songs, 0, std::nullopt);
}

void QuickplayPage::enqueue(const QString& id) {
    if (!m_model || !m_model->player()) return;
    const QList<Song> songs = songsOf(m_model->content(), id);
    if (!songs.isEmpty()) m_model->player()->enqueue(songs);
}

void QuickplayPage::showArtist(const QString& name) {
    if (m_model && m_model->app()) m_model->app()->show(name, std::nullopt);
}

void QuickplayPage::startSmartDJ(const QString& name) {
    if (!m_model || !m_model->player() || !m_model->app()) return;
    // The mix starts once the artist relations are built on their worker: Now Playing opens then, showing
    // the mix. A mix that cannot be made leaves the page as it is.
    m_model->player()->smartDJ(QVariant(name), [app = QPointer<AppModel>(m_model->app())] {
        if (app) app->go(Nav::Page::nowPlaying);
    });
}

QString QuickplayPage::pinOf(const QString& id) const {
    const qsizetype colon = id.indexOf(QLatin1Char(':'));
    if (colon < 0) return {};
    const QString kind = id.left(colon);
    // Smart DJ ids carry the lower-cased name, so the pin is stored under that lower-cased name.
    if (kind == QLatin1String("dj")) return Pin::artist(id.mid(colon + 1)).stored();
    if (kind == QLatin1String("artist")) {
        // Pins keep the artist's name as the library spells it.
        if (const QuickItem* found = item(id)) return Pin::artist(found->asArtist()->name).stored();
        // The id's own text is used when the artist is not among the pins or new items.
        return Pin::artist(id.mid(colon + 1)).stored();
    }
    // Album and playlist ids are already in stored pin form; ids with any other kind, or with no
    // colon, give an empty pin.
    if (kind == QLatin1String("album") || kind == QLatin1String("playlist")) return id;
    return {};
}

bool QuickplayPage::pinned(const QString& id) const {
    return m_model && m_model->app() && m_model->app()->isPinned(pinOf(id));
}

void QuickplayPage::togglePin(const QString& id) {
    const QString stored = pinOf(id);
    // An id with no pin form is ignored.
    if (m_model && m_model->app() && !stored.isEmpty()) m_model->app()->togglePin(stored);
}

void QuickplayPage::toggleSmartDJ(const QString& name) {
    if (m_model && m_model->app()) m_model->app()->toggleSmartDJ(name);
}

void QuickplayPage::addSmartDJ(const QString& name) {
    if (m_model && m_model->app() && m_model->library())
        m_model->app()->addSmartDJ(name, *m_model->library());
}

// Artists already kept for Smart DJ are left out, comparing lower-cased names. When no list has
// been kept yet, every library artist is offered.
QStringList QuickplayPage::addChoices() const {
    QStringList out;
    if (!m_model || !m_model->library() || !m_model->app()) return out;
    const std::optional<QStringList>& kept = m_model->app()->smartDJArtists();
    QSet<QString> taken;
    if (kept)
        for (const QString& name : *kept)
            taken.insert(Text::lower(name));
    for (const Artist& artist : m_model->library()->artists())
        if (!taken.contains(Text::lower(artist.name))) out.append(artist.name);
    return out;
}

DropMenuPage QuickplayPage::addMenu() const {
    DropMenuSection section{QStringLiteral("add an artist"), {}};
    // The menu's actions run later, so each holds a QPointer to the page and does nothing if the
    // page is gone. The const_cast is only there to build that pointer.
    QPointer<QuickplayPage> self(const_cast<QuickplayPage*>(this));
    for (const QString& name : addChoices())
        section.items.emplace_back(name, false, false, [self, name] {
            if (self) self->addSmartDJ(name);
        });
    return DropMenuPage({section});
}

void QuickplayPage::openAddMenu(QQuickItem* anchor) {
    // The adding flag is cleared first, so it resets even when no menu can be shown.
    setAddingSmartDJ(false);
    QQmlEngine* engine = anchor ? qmlEngine(anchor) : nullptr;
    DropMenu* menus = engine ? DropMenu::of(engine) : nullptr;
    // Without a QML engine or a DropMenu for it, nothing is shown.
    if (menus) menus->show(addMenu(), DropMenuAnchor::qmlAttachedProperties(anchor));
}

bool QuickplayPage::seedSmartDJ() {
    // A library without songs is never seeded, and the call reports false.
    if (!m_model || !m_model->library() || m_model->library()->songs().isEmpty()) return false;
    return m_model->seedSmartDJ();
}

namespace {

// Each slot becomes a map for QML; its place is left out.
QVariantList slotList(const QList<ColumnSlot>& placed) {
    QVariantList out;
    for (const ColumnSlot& s : placed)
        out.append(QVariantMap{{QStringLiteral("x"), s.rect.x()},
                               {QStringLiteral("y"), s.rect.y()},
                               {QStringLiteral("width"), s.rect.width()},
                               {QStringLiteral("height"), s.rect.height()},
                               {QStringLiteral("chunk"), s.chunk}});
    return out;
}

} // namespace

QVariantList QuickplayPage::columnSlots(int column, int count, double scale) {
    return slotList(QuickColumns::mosaic(count, QuickColumns::cuts(column), QuickplayMetrics{scale}));
}

QVariantList QuickplayPage::outlineSlots(int column, double scale) {
    return slotList(QuickColumns::outlines(QuickColumns::outlineCuts(column), QuickplayMetrics{scale}));
}
