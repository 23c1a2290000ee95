/*
 * Lists the library artists related to one chosen artist, as a model for a row of tiles. A key
 * made from the artist, the song count and the Last.fm artist count decides when to look them up
 * again; refresh does nothing while the key is unchanged. A relation set is kept on a
 * KeptRelations child of the relations store, stamped with the two counts, so another artist with
 * the same counts reuses it at once. Otherwise the set is awaited through whenReady, and a ticket
 * drops answers for lookups that have since been replaced.
 */
#include "ArtistSimilar.h"

#include "core/Text.h"
#include "library/LibraryStore.h"
#include "playback/LastFMStore.h"
#include "playback/RelatedArtists.h"

#include <algorithm>

namespace {

// The set the similar-artists lists last used, with the counts it was taken for. It hangs on the relations
// store it came from, so that every artist page of that store shares it and it goes with the store.
class KeptRelations : public QObject {
public:
    using QObject::QObject;
    std::shared_ptr<const ArtistRelations> set;
    QString counts;

    // Reuses the store's existing direct child or makes one parented to the store, so it is
    // deleted along with that store.
    static KeptRelations* of(RelatedArtists* store) {
        auto* kept = store->findChild<KeptRelations*>(QString(), Qt::FindDirectChildrenOnly);
        return kept ? kept : new KeptRelations(store);
    }
};

} // namespace

ArtistSimilar::ArtistSimilar(QObject* parent) : QAbstractListModel(parent) {}

// Clearing the stored key forces refresh to look up again even though the key itself has not
// changed.
void ArtistSimilar::setRelations(RelatedArtists* relations) {
    if (m_relations == relations) return;
    m_relations = relations;
    m_key.clear();
    emit storesChanged();
    refresh();
}

void ArtistSimilar::setLibrary(LibraryStore* library) {
    if (m_library == library) return;
    m_library = library;
    connectStores();
}

void ArtistSimilar::setLastFM(LastFMStore* lastFM) {
    if (m_lastFM == lastFM) return;
    m_lastFM = lastFM;
    connectStores();
}

// Every earlier connection is dropped before reconnecting. Both signals call refresh, which
// returns early unless a count in the key moved.
void ArtistSimilar::connectStores() {
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (m_library)
        m_connections.append(connect(m_library, &LibraryStore::songsChanged, this, &ArtistSimilar::refresh));
    if (m_lastFM)
        m_connections.append(connect(m_lastFM, &LastFMStore::artistsChanged, this, &ArtistSimilar::refresh));
    emit storesChanged();
    refresh();
}

void ArtistSimilar::setArtist(const QString& name) {
    if (m_artist == name) return;
    m_artist = name;
    emit artistChanged();
    refresh();
}

// For example "abba|1200|340": the lower-cased artist, then the library's songs, then Last.fm's
// artists, with 0 for a missing store.
QString ArtistSimilar::key() const {
    return Text::lower(m_artist) + QLatin1Char('|') +
           QString::number(m_library ? m_library->songs().size() : 0) + QLatin1Char('|') +
           QString::number(m_lastFM ? m_lastFM->artists().size() : 0);
}

QString ArtistSimilar::titleFor(const QList<ArtistRelations::Related>& related) {
    for (const ArtistRelations::Related& r : related)
        if (r.score >= 0.6) return QStringLiteral("similar in your collection");
    return QStringLiteral("more in your collection");
}

double ArtistSimilar::revealX(double left, double right, double contentX, double width, double first,
                              double last) {
    const double clear = width * (1 - fadeOut);
    double x = contentX;
    // The right edge is checked first and the left edge second, so a tile wider than the clear
    // area shows from its left edge. For example, width 500 leaves 440 clear; a tile from 600 to
    // 760 at contentX 0 moves the row to 772 − 440 = 332.
    if (right + room > x + clear) x = right + room - clear;
    if (left - room < x) x = left - room;
    return std::clamp(x, first, std::max(first, last));
}

void ArtistSimilar::refresh() {
    if (!m_relations || !m_library || m_artist.isEmpty()) return;
    const QString key = this->key();
    if (key == m_key) return;
    m_key = key;
    // The ticket moves on before the cached path too, so a callback still pending for an older key
    // is ignored.
    const quint64 ticket = ++m_ticket;
    // Everything from the first '|', e.g. "|1200|340", so a kept set matches any artist with the
    // same counts.
    const QString counts = key.mid(key.indexOf(QLatin1Char('|')));
    KeptRelations* kept = KeptRelations::of(m_relations);
    if (kept->set && kept->counts == counts) {
        show(*kept->set);
        return;
    }
    // Guarded by a QPointer in case the store, and with it the kept set, is deleted before the
    // callback runs.
    QPointer<KeptRelations> keep(kept);
    m_relations->whenReady(this, [this, ticket, keep, counts](std::shared_ptr<const ArtistRelations> set) {
        // The set is kept even when its ticket is stale, so the next page with these counts can
        // use it.
        if (keep) {
            keep->set = set;
            keep->counts = counts;
        }
        // The page moved on to another artist, or the counts changed, while the set was built.
        if (ticket != m_ticket || !set) return;
        show(*set);
    });
}

void ArtistSimilar::show(const ArtistRelations& relations) {
    beginResetModel();
    // At most `limit` entries, computed for the current artist from the shared set.
    m_related = relations.related(m_artist, limit);
    endResetModel();
    emit listChanged();
}

// Rows out of range and unknown roles give an empty QVariant; an artist without artwork gives an
// empty path.
QVariant ArtistSimilar::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= m_related.size()) return {};
    const ArtistRelations::Related& r = m_related.at(index.row());
    switch (role) {
    case NameRole:
        return r.artist.name;
    case KeyRole:
        return Text::lower(r.artist.name);
    case ReasonRole:
        return r.reason;
    case ScoreRole:
        return r.score;
    case ArtworkRole: {
        const std::optional<FileUrl> url = r.artist.artworkURL();
        return url ? url->path() : QString();
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ArtistSimilar::roleNames() const {
    return {{NameRole, "name"},
            {KeyRole, "key"},
            {ReasonRole, "reason"},
            {ScoreRole, "score"},
            {ArtworkRole, "artwork"}};
}
