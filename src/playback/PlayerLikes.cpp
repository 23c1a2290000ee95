// What the player remembers of listening: likes, play counts and the history, read from the settings when
// the player is made and stored at each change.
#include "Player.h"

#include "PlayerKeys.h"
#include "core/Defaults.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace {

// A stored list of texts; anything else (missing, not a list, a list holding something else) is none.
QStringList textList(const QJsonValue& value) {
    if (!value.isArray()) return {};
    QStringList texts;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString()) return {};
        texts.append(item.toString());
    }
    return texts;
}

// A play count: a whole number from 0 to the largest int.
std::optional<int> count(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number || number < 0 ||
        number > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(number);
}
} // namespace

void Player::readStoredState() {
    m_historyPaths = textList(m_defaults.value(PlayerKeys::history));
    const QStringList likes = textList(m_defaults.value(PlayerKeys::likes));
    m_likes = QSet<QString>(likes.begin(), likes.end());
    // A count of the wrong type costs only its own entry, not everyone's counts.
    const QJsonValue counts = m_defaults.value(PlayerKeys::playCounts);
    if (counts.isObject()) {
        const QJsonObject object = counts.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (auto stored = count(it.value())) {
                m_playCounts.insert(it.key(), *stored);
                m_storedCounts.insert(it.key(), *stored);
            }
        }
    }
    const QJsonValue repeat = m_defaults.value(PlayerKeys::repeatAll);
    m_repeatAll = repeat.isBool() && repeat.toBool();
    const QJsonValue volume = m_defaults.value(volumeKey);
    // Like a volume given over the system's media controls, a stored one must be a volume: anything outside
    // 0 … 1 (a hand-edited 1e308) reads as missing.
    const double stored = volume.isDouble() ? volume.toDouble() : defaultVolume;
    m_volume = stored >= 0 && stored <= 1 ? stored : defaultVolume;
}

// MARK: likes, counts, history

bool Player::isLiked(const std::optional<Song>& song) const {
    return song && m_likes.contains(song->path());
}

void Player::toggleLike(const std::optional<Song>& song) {
    if (!song) return;
    if (!m_likes.remove(song->path())) m_likes.insert(song->path());
    storeLikes();
    emit likesChanged();
}

int Player::like(const QList<Song>& songs) {
    int added = 0;
    for (const Song& song : songs) {
        if (m_likes.contains(song.path())) continue;
        m_likes.insert(song.path());
        ++added;
    }
    if (added > 0) {
        storeLikes();
        emit likesChanged();
    }
    return added;
}

void Player::storeLikes() {
    m_defaults.set(PlayerKeys::likes, QJsonArray::fromStringList(likedPaths()));
}

int Player::plays(const std::optional<Song>& song) const {
    return song ? m_playCounts.value(song->path()) : 0;
}

void Player::countPlay(const QString& path) {
    // The highest count there is stays there rather than wrapping round to a negative one.
    int& counted = m_playCounts[path];
    if (counted < std::numeric_limits<int>::max()) ++counted;
    const int count = counted;
    // The stored object follows the counts one entry at a time. Made anew from every count at each song, it
    // cost more than a frame at a few thousand counted songs (each insertion into the sorted object moves
    // the entries after it).
    m_storedCounts.insert(path, count);
    m_defaults.set(PlayerKeys::playCounts, m_storedCounts);
    emit playCountsChanged();

    m_historyPaths.removeAll(path);
    m_historyPaths.prepend(path);
    if (m_historyPaths.size() > historyLimit) m_historyPaths.resize(historyLimit);
    m_defaults.set(PlayerKeys::history, QJsonArray::fromStringList(m_historyPaths));
    emit historyPathsChanged();
}

void Player::clearHistory() {
    m_historyPaths.clear();
    m_defaults.set(PlayerKeys::history, QJsonArray());
    emit historyPathsChanged();
    m_log.setListens({});
    m_log.save();
}
