/*
 * Turns a sync plan into the sections the plan list draws. `make` builds up to three sections from
 * the plan's going, left and unplayable song lists, each through `part`, which groups the songs
 * with `albums` and gives only the first few groups a row. `SyncPlanListModel::show` replaces its
 * whole section list with `make`'s result, wrapping each section as a QVariant for QML. It sets
 * every field before its one `changed` signal. `PlanSection::rowList` turns the rows into a
 * QVariantList so QML can read them as a property.
 */
#include "SyncPlanSections.h"

#include "shell/look/Theme.h"

#include <QHash>
#include <optional>

// Each row is wrapped with QVariant::fromValue so QML sees a PlanAlbumRow gadget; the list is
// built anew on every read of the property.
QVariantList PlanSection::rowList() const {
    QVariantList out;
    out.reserve(rows.size());
    for (const PlanAlbumRow& row : rows)
        out.append(QVariant::fromValue(row));
    return out;
}

namespace SyncPlanSections {

namespace {

// Singular only for exactly one: 0 gives "0 songs", 1 "1 song", 2 "2 songs".
QString songCount(qsizetype n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" song") : QStringLiteral(" songs"));
}

// `rows` caps how many album groups get a row, and the rest are only counted in `more`; `bytes`,
// when present, joins the heading as a formatted size.
PlanSection part(const QString& title, const QList<Song>& songs, std::optional<qint64> bytes, int rows,
                 const QString& note) {
    PlanSection section;
    section.heading = title + QStringLiteral(" · ") + songCount(songs.size());
    if (bytes) section.heading += QStringLiteral(" · ") + Theme::formatSize(*bytes);
    // The "won't fit" and "can't play" headings take the accent colour; "going on" does not.
    section.accentHeading = title != QLatin1String("going on");
    section.note = note;
    const QList<QList<qsizetype>> groups = albums(songs);
    for (qsizetype g = 0; g < std::min<qsizetype>(rows, groups.size()); ++g) {
        // The group's first song stands for the whole album: its identity, file, album name and
        // album artist fill the row.
        const Song& first = songs[groups[g].first()];
        PlanAlbumRow row;
        row.albumID = first.albumID();
        row.artwork = first.url.toUrl();
        row.album = first.album;
        row.byline = QStringLiteral("/ ") + first.albumArtist;
        row.count = int(groups[g].size());
        row.accessibleName = first.album + QStringLiteral(" by ") + first.albumArtist + QStringLiteral(", ") +
                             songCount(row.count);
        section.rows.append(row);
    }
    // E.g. 10 groups with rows capped at 4 leave 6 hidden and read "and 6 more albums"; 1 hidden
    // reads "and 1 more album"; none leaves `more` empty.
    const qsizetype hidden = groups.size() - section.rows.size();
    if (hidden > 0)
        section.more = QStringLiteral("and ") + QString::number(hidden) +
                       (hidden == 1 ? QStringLiteral(" more album") : QStringLiteral(" more albums"));
    return section;
}

} // namespace

// A hash maps each album identity to its group index, so a song of an album seen earlier, even far
// back in the list, joins that album's first group.
QList<QList<qsizetype>> albums(const QList<Song>& songs) {
    QList<QList<qsizetype>> groups;
    QHash<QString, qsizetype> groupOf;
    // The plan's lists are in album order, so a song mostly names its album exactly as the song before it
    // did: then it joins the same group without making the key again.
    const QString* lastArtist = nullptr;
    const QString* lastAlbum = nullptr;
    qsizetype lastGroup = -1;
    for (qsizetype i = 0; i < songs.size(); ++i) {
        const Song& song = songs[i];
        // The tagged album name, when there is one, is what the shortcut compares; the comparison
        // is exact, so any difference at all falls through to the key lookup, which decides the
        // group.
        const QString& album = song.taggedAlbum ? *song.taggedAlbum : song.album;
        // The first song always takes this branch because `lastArtist` is still null, so
        // `lastGroup` is set before any song is appended.
        if (!lastArtist || song.albumArtist != *lastArtist || album != *lastAlbum) {
            const QString key = song.albumID();
            auto it = groupOf.constFind(key);
            if (it == groupOf.constEnd()) {
                it = groupOf.insert(key, groups.size());
                groups.append(QList<qsizetype>{});
            }
            lastGroup = *it;
            lastArtist = &song.albumArtist;
            lastAlbum = &album;
        }
        // Every song index lands in exactly one group, in list order.
        groups[lastGroup].append(i);
    }
    return groups;
}

QList<PlanSection> make(const SyncPlan& plan, qint64 quality) {
    QList<PlanSection> out;
    if (!plan.going.isEmpty()) {
        // "going on" shows 7 album rows when it is the only section, and 4 when "won't fit" or
        // "can't play" follows with their 2 rows each.
        const int rows = plan.left.isEmpty() && plan.unplayable.isEmpty() ? 7 : 4;
        QString note;
        // The conversion note appears only when some songs are converted, naming their count and
        // the given quality.
        if (!plan.converted.isEmpty())
            note = QString::number(plan.converted.size()) + QStringLiteral(" converted to AAC at ") +
                   QString::number(quality) + QStringLiteral(" kbps");
        out.append(part(QStringLiteral("going on"), plan.going, plan.bytes, rows, note));
    }
    if (!plan.left.isEmpty()) out.append(part(QStringLiteral("won't fit"), plan.left, plan.leftBytes, 2, {}));
    // No size is passed, so the "can't play" heading ends at its song count.
    if (!plan.unplayable.isEmpty())
        out.append(part(QStringLiteral("can't play"), plan.unplayable, std::nullopt, 2,
                        QStringLiteral("Turn on converting in settings to bring these along.")));
    return out;
}

QString emptyText(const QString& music) {
    // Any value other than "choose" gives the general text below.
    if (music == QLatin1String("choose"))
        return QStringLiteral("Nothing chosen yet. Right-click an artist, album or song and choose Add to "
                              "Player, or drag it onto the player at the bottom left.");
    return QStringLiteral("Nothing is set to go on your player.");
}

} // namespace SyncPlanSections

// Starts with the general empty text; `planning` stays true until the first `show`.
SyncPlanListModel::SyncPlanListModel(QObject* parent)
    : QObject(parent), m_emptyText(SyncPlanSections::emptyText({})) {}

void SyncPlanListModel::show(const SyncPlan& plan, qint64 quality, const QString& music) {
    m_sections.clear();
    for (const PlanSection& s : SyncPlanSections::make(plan, quality))
        m_sections.append(QVariant::fromValue(s));
    m_shown = true;
    // Emptiness comes from the plan itself, not from the section list; all four properties change
    // together, so the one signal below covers them.
    m_empty = plan.isEmpty();
    m_emptyText = SyncPlanSections::emptyText(music);
    emit changed();
}
