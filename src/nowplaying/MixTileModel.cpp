/*
 * Turns the placed tiles of a Mixview map into a list model for QML, along with the text, card
 * geometry and timing values the tiles show. update() merges each new placement into the rows by
 * item id: new ids are appended and absent ones are flagged as dropping. remove() later deletes a
 * flagged row once its exit ends. data() derives every role on demand from the row and from state
 * that all rows share: the current centre, the placed count, and the hovered and focused ids.
 */
#include "MixTileModel.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace MixTileText {

// Singular is chosen only for exactly 1, and separately for each count, so (1, 0) gives "1 album ·
// 0 songs".
QString countLine(qsizetype albums, qsizetype songs) {
    const QString a = albums == 1 ? QStringLiteral("1 album") : QStringLiteral("%1 albums").arg(albums);
    const QString s = songs == 1 ? QStringLiteral("1 song") : QStringLiteral("%1 songs").arg(songs);
    return a + QStringLiteral(" \u00b7 ") + s;
}

std::pair<QString, QString> names(const MixItem& item) {
    switch (item.kind) {
    case MixItem::Kind::album:
        return {item.album.artist, item.album.title};
    // The second name is the count line, with songs summed over every album of the artist: albums
    // of 10 and 31 songs give "2 albums · 41 songs".
    case MixItem::Kind::artist: {
        qsizetype songs = 0;
        for (const Album& album : item.artist.albums)
            songs += album.songs.size();
        return {item.artist.name, countLine(item.artist.albums.size(), songs)};
    }
    case MixItem::Kind::smartDJ:
        return {item.artist.name, QString()};
    }
    return {};
}

QString label(const MixItem& item) {
    switch (item.kind) {
    case MixItem::Kind::album:
        return item.album.title + QStringLiteral(" by ") + item.album.artist + QStringLiteral(", ") +
               item.relation;
    case MixItem::Kind::artist:
        return item.artist.name + QStringLiteral(", ") + item.relation;
    case MixItem::Kind::smartDJ:
        return QStringLiteral("Smart DJ mix from ") + item.artist.name;
    }
    return {};
}

// Only a tile off the centre whose item yields a seed is described as moving; every other tile is
// described as playing.
QString hint(const MixItem& item, bool centre) {
    if (!centre && item.seed()) return QStringLiteral("Moves it to the middle");
    return QStringLiteral("Plays it");
}

QStringList cardLines(const MixItem& item) {
    switch (item.kind) {
    case MixItem::Kind::album:
        return {item.album.artist, item.album.title};
    case MixItem::Kind::artist:
        return {item.artist.name};
    case MixItem::Kind::smartDJ:
        return {QStringLiteral("Smart DJ")};
    }
    return {};
}

// The order here is the index that MixviewController::runAction switches on, so a reordering must
// be mirrored there.
QList<Action> actions(const MixItem& item) {
    const QString show = QStringLiteral("Show in Collection");
    switch (item.kind) {
    case MixItem::Kind::album:
        return {{QStringLiteral("play.fill"), QStringLiteral("Play")},
                {QStringLiteral("plus"), QStringLiteral("Add to Now Playing")},
                {QStringLiteral("arrow.up.right"), show}};
    case MixItem::Kind::artist:
        return {{QStringLiteral("play.fill"), QStringLiteral("Play All")},
                {QStringLiteral("dot.radiowaves.left.and.right"), QStringLiteral("Smart DJ")},
                {QStringLiteral("arrow.up.right"), show}};
    case MixItem::Kind::smartDJ:
        return {{QStringLiteral("play.fill"), QStringLiteral("Smart DJ")}};
    }
    return {};
}

// A leftward card reaches cardOverlap into the tile from the left, so a card 100 wide gives x = 24
// − 100 = −76. Otherwise it starts cardOverlap inside the right edge: x = 80 − 24 = 56 for a tile
// 80 wide. Either way its top sits at y = −22.
QPointF cardAt(bool leftward, double tileWidth, double cardWidth) {
    const double x = leftward ? cardOverlap - cardWidth : tileWidth - cardOverlap;
    return {x, -cardRise};
}

double cardWidth(const QStringList& lines, const QString& relation, const QFont& lineFont,
                 const QFont& relationFont) {
    // The relation seeds the maximum, so an empty list of lines still measures the relation. A
    // widest advance of 93.2 becomes 94 + 20 = 114, while anything past 200 is capped at 220.
    double widest = QFontMetricsF(relationFont).horizontalAdvance(relation);
    const QFontMetricsF metrics(lineFont);
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Whole pixels, rounded up: a line exactly as wide as its room is not cut short.
    return std::min(cardMaxWidth, std::ceil(widest) + 20);
}

// A tile 100 high gets a symbol of 42.
double symbolSize(double tileHeight) {
    return 0.42 * tileHeight;
}

} // namespace MixTileText

namespace MixTiming {
// Tiles leave the centre one after another by beat: beat 0 at 0.08, beat 2 at 0.08 + 2 × 0.035 =
// 0.15.
double entryDelay(int beat) {
    return entryBase + entryStep * beat;
}
// With 4 tiles each step is 0.15 / 3 = 0.05, so beat 3 leaves at 0 and beat 0 at 0.15. The max
// keeps a lone tile from dividing by zero, giving it 0.
double closeDelay(int beat, int count) {
    return closeSpread / std::max(count - 1, 1) * (count - 1 - beat);
}
} // namespace MixTiming

int MixTileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

// Dropping rows are left out, so the closing stagger counts only tiles still on the map.
int MixTileModel::placedCount() const {
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row& r) { return !r.dropping; }));
}

// A centre that is dropping off the map is skipped, so it no longer steers the other tiles'
// offsets.
const MixTileModel::Row* MixTileModel::centre() const {
    for (const Row& row : m_rows)
        if (row.placed.centre && !row.dropping) return &row;
    return nullptr;
}

int MixTileModel::indexOf(const QString& id) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].placed.id() == id) return i;
    return -1;
}

// Stacking order from the top is the hovered tile, then the focused one, the centre, items without
// a seed, and finally seeded tiles. An empty hovered or focused id matches nothing.
int MixTileModel::zOf(const Row& row) const {
    if (!m_hovered.isEmpty() && row.placed.id() == m_hovered) return 10;
    if (!m_focused.isEmpty() && row.placed.id() == m_focused) return 9;
    if (row.placed.centre) return 5;
    if (!row.placed.item.seed()) return 2;
    return 1;
}

QVariant MixTileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row& row = m_rows[index.row()];
    const MixLayout::Placed& p = row.placed;
    const MixItem& item = p.item;
    switch (role) {
    case TileIdRole:
        return p.id();
    case KindRole:
        return item.kind == MixItem::Kind::album    ? QStringLiteral("album")
               : item.kind == MixItem::Kind::artist ? QStringLiteral("artist")
                                                    : QStringLiteral("smartDJ");
    case CentreRole:
        return p.centre;
    case TileXRole:
        // Placements hold a tile's middle, while the view wants its top-left corner: at (300, 200)
        // with size 120 × 80 this gives (240, 160).
        return p.at.x() - p.size.width() / 2;
    case TileYRole:
        return p.at.y() - p.size.height() / 2;
    case TileWidthRole:
        return p.size.width();
    case TileHeightRole:
        return p.size.height();
    case BeatRole:
        return p.beat;
    case LeftwardRole:
        return p.leftward;
    case TileZRole:
        return zOf(row);
    case EntryDelayRole:
        return MixTiming::entryDelay(p.beat);
    case CloseDelayRole:
        // Recounted on each call, because a tile dropping off the map changes every other tile's
        // closing delay.
        return MixTiming::closeDelay(p.beat, placedCount());
    case OffsetXRole:
    case OffsetYRole: {
        // From the tile to the centre's middle: where the tile starts its entry and ends its closing.
        const Row* c = centre();
        // With no centre on the map the target is the tile itself, so both offsets are 0.
        const QPointF to = c ? c->placed.at : p.at;
        return role == OffsetXRole ? to.x() - p.at.x() : to.y() - p.at.y();
    }
    case DroppingRole:
        return row.dropping;
    case CoverRole:
        return item.kind != MixItem::Kind::smartDJ && item.cover ? item.cover->toString() : QString();
    case PictureRole:
        // The artist name is given as the picture key only when the callback is set and says yes;
        // otherwise the role is empty.
        return item.kind == MixItem::Kind::artist && m_hasPicture && m_hasPicture(item.artist.name)
                   ? item.artist.name
                   : QString();
    case FirstNameRole:
        return MixTileText::names(item).first;
    case SecondNameRole:
        return MixTileText::names(item).second;
    case LabelRole:
        return MixTileText::label(item);
    case HintRole:
        return MixTileText::hint(item, p.centre);
    case HoverHintRole:
        return p.centre ? QStringLiteral("Play") : QString();
    case RelationRole:
        return item.relation;
    case CardLinesRole:
        return MixTileText::cardLines(item);
    case ShowArtistRole:
        return p.centre && item.kind == MixItem::Kind::album;
    case ActionSymbolsRole:
    // Both roles walk the same action list, so symbols and labels line up index by index.
    case ActionLabelsRole: {
        QStringList out;
        for (const MixTileText::Action& a : MixTileText::actions(item))
            out.append(role == ActionSymbolsRole ? a.symbol : a.label);
        return out;
    }
    case SeedlessRole:
        return !item.seed().has_value();
    }
    return {};
}

QHash<int, QByteArray> MixTileModel::roleNames() const {
    return {{TileIdRole, "tileId"},
            {KindRole, "kind"},
            {CentreRole, "centre"},
            {TileXRole, "tileX"},
            {TileYRole, "tileY"},
            {TileWidthRole, "tileWidth"},
            {TileHeightRole, "tileHeight"},
            {BeatRole, "beat"},
            {LeftwardRole, "leftward"},
            {TileZRole, "tileZ"},
            {EntryDelayRole, "entryDelay"},
            {CloseDelayRole, "closeDelay"},
            {OffsetXRole, "offsetX"},
            {OffsetYRole, "offsetY"},
            {DroppingRole, "dropping"},
            {CoverRole, "cover"},
            {PictureRole, "picture"},
            {FirstNameRole, "firstName"},
            {SecondNameRole, "secondName"},
            {LabelRole, "label"},
            {HintRole, "hint"},
            {HoverHintRole, "hoverHint"},
            {RelationRole, "relation"},
            {CardLinesRole, "cardLines"},
            {ShowArtistRole, "showArtist"},
            {ActionSymbolsRole, "actionSymbols"},
            {ActionLabelsRole, "actionLabels"},
            {SeedlessRole, "seedless"}};
}

void MixTileModel::update(const std::vector<MixLayout::Placed>& placed) {
    // The ids of the new map, kept so that every row whose id is absent can be flagged afterwards.
    QSet<QString> ids;
    for (const MixLayout::Placed& p : placed) {
        ids.insert(p.id());
        const int at = indexOf(p.id());
        if (at < 0) {
            // New ids go at the end, so existing rows keep their index and their delegate.
            beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
            m_rows.append({p, false});
            endInsertRows();
        } else {
            // An existing row is overwritten and unflagged, so a tile that had started dropping
            // returns to the map. An id given twice ends as one row holding the later entry.
            m_rows[at] = {p, false};
        }
    }
    for (Row& row : m_rows)
        if (!ids.contains(row.placed.id())) row.dropping = true;
    // The centre and the count move every tile's offsets and closing delays: all rows are told.
    if (!m_rows.isEmpty()) emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

void MixTileModel::remove(const QString& id) {
    const int at = indexOf(id);
    // Only a row still flagged goes; if its id came back on the map before the exit ended, the row
    // stays.
    if (at < 0 || !m_rows[at].dropping) return;
    beginRemoveRows({}, at, at);
    m_rows.removeAt(at);
    endRemoveRows();
}

void MixTileModel::setHovered(const QString& id) {
    if (m_hovered == id) return;
    m_hovered = id;
    // The hovered id reaches data() only through zOf, so only the stacking role is re-announced.
    if (!m_rows.isEmpty()) emit dataChanged(index(0), index(int(m_rows.size()) - 1), {TileZRole});
}

void MixTileModel::setFocused(const QString& id) {
    if (m_focused == id) return;
    m_focused = id;
    // As with the hovered id, the focused id affects only zOf.
    if (!m_rows.isEmpty()) emit dataChanged(index(0), index(int(m_rows.size()) - 1), {TileZRole});
}
