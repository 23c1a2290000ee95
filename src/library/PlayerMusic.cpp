/*
 * Keeps the user's player picks, loaded once at construction and saved whole after each add,
 * remove or clear. Add drops picks whose id is already taken, appends the rest, emits
 * picksChanged, saves, then posts a notice worded after the declared sync setting. songs() expands
 * each pick through the stores into one list with no repeated path.
 */
#include "PlayerMusic.h"

#include "core/SettingKeys.h"

#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"

#include <QSet>

namespace {

const QString syncMusicKey = QString::fromLatin1(SettingKeys::syncMusic);

// Wraps the name in curly double quotes, as every notice here shows names.
QString quoted(const QString& name) {
    return QChar(0x201C) + name + QChar(0x201D);
}

} // namespace

PlayerMusic::PlayerMusic(Defaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_file(filePath()) {
    // Made after another one, it reads what that one wrote. One bad pick spoils the whole file, which is
    // then set aside, so the first save cannot overwrite it.
    JsonFile::waitForWrites();
    // When nothing could be loaded, the list stays empty.
    if (auto loaded = JsonFile::loadArray<PlayerPick>(m_file.path())) m_picks = std::move(*loaded);
}

QString PlayerMusic::filePath() {
    return DataFolder::file(QStringLiteral("player-music.json"));
}

void PlayerMusic::save() const {
    // On the stores' writer; a failed write is held by JsonFile and tried again later.
    m_file.saveArray(m_picks);
}

QString PlayerMusic::addedNotice(const QList<PlayerPick>& fresh) const {
    // One new pick is named; more are counted, e.g. three give "3 picks".
    const QString what = fresh.size() == 1 ? quoted(fresh.first().name)
                                           : QString::number(fresh.size()) + QStringLiteral(" picks");
    const QString setting = m_defaults.declared(syncMusicKey).toString();
    // "choose" and "none" get their own wording; any other value, or none set, reads as syncing
    // everything.
    if (setting == QLatin1String("choose")) return what + QStringLiteral(" will go on your player");
    if (setting == QLatin1String("none"))
        return QStringLiteral("added ") + what +
               QStringLiteral(" for your player, which is set to sync nothing");
    return QStringLiteral("added ") + what +
           QStringLiteral(" for your player, which gets everything for now");
}

void PlayerMusic::add(const QList<PlayerPick>& picks, const Notify& notify) {
    // Seeded with the ids already held and grown as each new pick is accepted, so a pick repeated
    // within `picks` is appended once; ids lower-case all keys except song paths, so "Abba" and
    // "ABBA" count as one artist.
    QSet<QString> taken;
    for (const PlayerPick& p : m_picks)
        taken.insert(p.id());
    QList<PlayerPick> fresh;
    for (const PlayerPick& p : picks) {
        const QString id = p.id();
        if (taken.contains(id)) continue;
        taken.insert(id);
        fresh.append(p);
    }
    if (fresh.isEmpty()) {
        // Worded after how many were given, not how many were new (none).
        if (notify)
            notify(picks.size() == 1
                       ? quoted(picks.first().name) + QStringLiteral(" is already on your player")
                       : QStringLiteral("those are already on your player"));
        return;
    }
    // The list is complete before the signal and the save, so listeners and the file both see the
    // new picks.
    m_picks.append(fresh);
    emit picksChanged();
    save();
    if (notify) notify(addedNotice(fresh));
}

void PlayerMusic::remove(const PlayerPick& pick, const Notify& notify) {
    // The signal goes out only when something was actually removed; the save and the notice happen
    // either way.
    if (m_picks.removeAll(pick) > 0) emit picksChanged();
    save();
    if (notify) notify(quoted(pick.name) + QStringLiteral(" won't go on your player"));
}

void PlayerMusic::clear() {
    // Recorded before clearing, so the signal fires only when there was something to take off.
    const bool had = !m_picks.isEmpty();
    m_picks.clear();
    if (had) emit picksChanged();
    save();
}

QList<Song> PlayerMusic::songs(const LibraryStore& library, const PlaylistStore& playlists,
                               const LikesAndPlays& player) const {
    QList<Song> out;
    QSet<QString> seen;
    for (const PlayerPick& pick : m_picks)
        for (Song& s : pick.songs(library, playlists, player)) {
            // Keyed by path text: an artist pick followed by a pick of one of its songs gives that
            // song once, at the artist's place.
            if (seen.contains(s.url.path())) continue;
            seen.insert(s.url.path());
            out.append(std::move(s));
        }
    return out;
}
