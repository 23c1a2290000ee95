/*
 * Serves the cover wall's tiles to QML. Layout roles come from the shared WallTables and picture
 * roles from the WallDealer's onWall list. A single-shot timer drives the wall: each timeout runs
 * step(), which flips as many tiles as WallSchedule::step returns, then rearms with the schedule's
 * next wait. Setting the library or pictures replaces the dealer with sources that read those
 * stores. While QML is still building the object, dealing and scheduling wait for
 * componentComplete.
 */
#include "CoverWallModel.h"

#include "library/ArtistImageStore.h"
#include "library/LibraryStore.h"

#include <algorithm>
#include <cmath>

namespace {
// The albums source returns a const reference, so a missing library needs a list that outlives
// every call; a function-local static does.
const QList<Album>& noAlbums() {
    static const QList<Album> none;
    return none;
}
} // namespace

// The dealer is made here, outside any building phase, so m_dealer is never null when data() or
// setAlbumArtist dereference it unchecked.
CoverWallModel::CoverWallModel(QObject* parent) : QAbstractListModel(parent) {
    m_timer.setSingleShot(true);
    // Single-shot, so every wait is drawn anew from the schedule instead of repeating a fixed
    // interval.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        step();
        scheduleNext();
    });
    rebuildDealer();
}

CoverWallModel::~CoverWallModel() = default;

void CoverWallModel::componentComplete() {
    m_building = false;
    rebuildDealer();
    // Only a running flag set while building starts the timer here; setRunning left it for this
    // moment.
    if (m_running) scheduleNext();
}

int CoverWallModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : WallTables::tiles;
}

QVariant CoverWallModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= WallTables::tiles) return {};
    const int n = index.row();
    const WallTables& t = WallTables::shared();
    switch (role) {
    // Layout roles need no dealer, so every tile answers them even before anything is dealt.
    case SpanRole:
        return t.spans[size_t(n)];
    case AxisXRole:
        // Tiles 0, 3, 6 and so on report true.
        return n % 3 == 0;
    case IntroDelayRole:
        return t.introDelays[size_t(n)];
    case SeenRole:
        // With rowsSeen 4, a tile whose table row is 0 to 3 is seen and one in row 4 is not.
        return t.rows[size_t(n)] < m_rowsSeen;
    default:
        break;
    }
    const QList<WallItem>& wall = m_dealer->onWall();
    // Tiles not dealt yet give empty strings for the string roles, so their bindings never receive
    // undefined.
    if (n >= wall.size())
        return role == ItemIdRole || role == PictureOfRole ? QVariant(QString()) : QVariant();
    const WallItem& item = wall[n];
    switch (role) {
    case ItemIdRole:
        return item.id;
    case UrlRole:
        return item.url ? item.url->toUrl() : QUrl();
    case PictureOfRole:
        return item.pictureOf;
    default:
        return {};
    }
}

QHash<int, QByteArray> CoverWallModel::roleNames() const {
    return {{ItemIdRole, "itemId"}, {UrlRole, "url"},     {PictureOfRole, "pictureOf"},
            {SpanRole, "span"},     {AxisXRole, "axisX"}, {IntroDelayRole, "introDelay"},
            {SeenRole, "seen"}};
}

int CoverWallModel::rowsIn(double shownHeight, double wallWidth, double spacing) {
    const int all = WallTables::shared().rowCount;
    const double cell = (wallWidth - (WallTables::columns - 1) * spacing) / WallTables::columns;
    // A wall without width or an infinite height counts every row. Otherwise, with a cell of 100
    // and spacing 10, a shown height of 250 gives ceil(250 / 110) = 3 rows.
    if (!(cell > 0) || !std::isfinite(shownHeight)) return all;
    return std::clamp(int(std::ceil(std::max(0.0, shownHeight) / (cell + spacing))), 0, all);
}

void CoverWallModel::setRowsSeen(int rows) {
    rows = std::clamp(rows, 0, WallTables::shared().rowCount);
    if (rows == m_rowsSeen) return;
    m_rowsSeen = rows;
    // Seen depends on each tile's row, so every tile is refreshed.
    emit dataChanged(index(0), index(WallTables::tiles - 1), {SeenRole});
    emit rowsSeenChanged();
}

void CoverWallModel::setSources(WallDealer::Sources sources) {
    // The artist is carried over to the new dealer; the reset covers every tile's content at once.
    const std::optional<QString> artist = m_dealer ? m_dealer->albumArtist() : std::nullopt;
    beginResetModel();
    m_dealer = std::make_unique<WallDealer>(std::move(sources), m_random);
    m_dealer->setAlbumArtist(artist);
    endResetModel();
}

void CoverWallModel::rebuildDealer() {
    if (m_building) return;
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    // Held as QPointers so the sources fall back to empty results once a store is deleted.
    QPointer<LibraryStore> library = m_library;
    QPointer<ArtistImageStore> pictures = m_pictures;
    setSources({
        [library]() -> const QList<Album>& { return library ? library->albums() : noAlbums(); },
        [library](const QString& name) { return library ? library->artist(name) : std::nullopt; },
        [pictures](const QString& name) { return pictures ? pictures->image(name) : QImage(); },
    });
    // The pools are made again only when what they are made of changes.
    if (m_library)
        m_connections << connect(m_library, &LibraryStore::albumsChanged, this,
                                 [this] { m_dealer->forgetPools(); });
    if (m_pictures)
        m_connections << connect(m_pictures, &ArtistImageStore::artistsChanged, this,
                                 &CoverWallModel::picturesMoved);
    // A fresh dealer is dealt at once when its wall is empty.
    fillIfEmpty();
}

void CoverWallModel::setLibrary(LibraryStore* library) {
    if (m_library == library) return;
    m_library = library;
    rebuildDealer();
    emit libraryChanged();
}

void CoverWallModel::setPictures(ArtistImageStore* pictures) {
    if (m_pictures == pictures) return;
    m_pictures = pictures;
    rebuildDealer();
    emit picturesChanged();
}

QVariant CoverWallModel::albumArtistValue() const {
    const std::optional<QString>& name = m_dealer->albumArtist();
    return name ? QVariant(*name) : QVariant();
}

void CoverWallModel::setAlbumArtistValue(const QVariant& value) {
    setAlbumArtist(value.isValid() && !value.isNull() ? std::optional(value.toString()) : std::nullopt);
}

void CoverWallModel::setAlbumArtist(const std::optional<QString>& name) {
    if (name == m_dealer->albumArtist()) return;
    m_dealer->setAlbumArtist(name);
    // The artist the wall is made with is no change: the first deal leans toward it, without a ripple.
    if (m_building) {
        emit albumArtistChanged();
        return;
    }
    // Another artist: its deck starts again and the wall ripples toward it, after the opening pause.
    m_dealer->clearArtistDeck();
    m_schedule.restart();
    if (m_running) {
        // Stopped first so the wait from the restarted schedule replaces the pending one.
        m_timer.stop();
        scheduleNext();
    }
    emit albumArtistChanged();
}

void CoverWallModel::picturesMoved() {
    // New pictures may change which items exist, so the pools and the artist deck are both made
    // again before a ripple is raised.
    m_dealer->forgetPools();
    m_dealer->clearArtistDeck();
    m_schedule.raiseRipple(8);
}

void CoverWallModel::setRunning(bool running) {
    if (m_running == running) return;
    m_running = running;
    if (m_building) {
        emit runningChanged();
        return;
    }
    if (running) {
        fillIfEmpty();
        scheduleNext();
    } else {
        m_timer.stop();
    }
    emit runningChanged();
}

void CoverWallModel::fillIfEmpty() {
    if (!m_dealer->onWall().isEmpty()) return;
    // The whole range is signalled only when a fill actually placed tiles.
    if (m_dealer->fill()) emit dataChanged(index(0), index(WallTables::tiles - 1));
}

void CoverWallModel::scheduleNext() {
    if (!m_running) return;
    // For example, a wait of 1.2345 seconds becomes 1235 ms.
    m_timer.start(int(std::lround(m_schedule.nextWait() * 1000)));
}

int CoverWallModel::step() {
    int flipped = 0;
    for (int i = m_schedule.step(); i > 0; --i) {
        // Checked before each flip so that a flip giving no tile can still be told apart from a
        // first fill.
        const bool wasFull = m_dealer->onWall().size() == WallTables::tiles;
        const std::optional<int> tile = m_dealer->flipOne();
        if (tile) {
            ++flipped;
            emit dataChanged(index(*tile), index(*tile));
        } else if (!wasFull && m_dealer->onWall().size() == WallTables::tiles) {
            // An empty library filled at last.
            emit dataChanged(index(0), index(WallTables::tiles - 1));
        }
    }
    // The count is used by tests that step the schedule by hand.
    return flipped;
}
