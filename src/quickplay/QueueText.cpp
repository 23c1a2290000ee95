/*
 * Makes the Up Next panel's texts and saves the queue as a playlist. A smart DJ artist name, when
 * set, replaces the title, symbol and playlist name. `save(Player*)` finds the playlist store
 * through the QML engine's AppStores and passes the player, store, today and the user's locale to
 * the overload that does the work.
 */
#include "QueueText.h"

#include "core/DayAndMonth.h"
#include "kit/PlaylistActions.h"

#include "library/PlaylistStore.h"
#include "playback/Player.h"
#include "shell/AppStores.h"

#include <QQmlEngine>
#include <cmath>

QString QueueText::summary(int songs, double secondsLeft) {
    if (songs <= 0) return QStringLiteral("nothing queued");
    // E.g. 3690 seconds rounds to 62 minutes, giving "1 hr 2 min left"; 89 seconds gives "1 min
    // left".
    const qint64 minutes = std::llround(secondsLeft / 60); // halves away from zero
    const QString time = minutes >= 60
                             ? QStringLiteral("%1 hr %2 min left").arg(minutes / 60).arg(minutes % 60)
                             : QStringLiteral("%1 min left").arg(minutes);
    // One song reads "1 song", any other count "N songs".
    const QString count = songs == 1 ? QStringLiteral("1 song") : QStringLiteral("%1 songs").arg(songs);
    return count + QStringLiteral(" \u00b7 ") + time;
}

QString QueueText::title(const QString& smartDJArtist) {
    return smartDJArtist.isEmpty() ? QStringLiteral("now playing") : smartDJArtist;
}

QString QueueText::symbol(const QString& smartDJArtist) {
    return smartDJArtist.isEmpty() ? QStringLiteral("list.bullet")
                                   : QStringLiteral("dot.radiowaves.left.and.right");
}

QString QueueText::playlistName(const QString& smartDJArtist, const QDate& day, const QString& locale) {
    if (!smartDJArtist.isEmpty()) return smartDJArtist + QStringLiteral(" mix");
    return QStringLiteral("now playing ") + DayAndMonth::text(day, locale, DayAndMonth::Month::short_);
}

QString QueueText::save(Player& player, PlaylistStore& playlists, const QDate& day, const QString& locale) {
    const QList<Song> songs = player.queue();
    // An empty queue saves nothing and returns an empty name.
    if (songs.isEmpty()) return {};
    const QString name = playlistName(player.smartDJArtistName(), day, locale);
    // The name returned is the one PlaylistActions::create reports for the playlist it made.
    return PlaylistActions::create(name, songs, playlists, player).name;
}

QString QueueText::save(Player* player) {
    // `m_engine`, when set, is used before the engine this object lives in; with neither, or
    // without a playlist store, nothing is saved.
    QQmlEngine* engine = m_engine ? m_engine : qmlEngine(this);
    AppStores* stores = engine ? AppStores::create(engine, nullptr) : nullptr;
    if (!player || !stores || !stores->playlists) return {};
    return save(*player, *stores->playlists, QDate::currentDate(), DayAndMonth::userLocale());
}
