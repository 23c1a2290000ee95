#include "LikesAndCounts.h"

#include "PlayerKeys.h"
#include "core/Defaults.h"

#include <QJsonArray>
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

LikesAndCounts::LikesAndCounts(Defaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {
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
}

QStringList LikesAndCounts::likedPaths() const {
    QStringList paths(m_likes.begin(), m_likes.end());
    paths.sort();
    return paths;
}

bool LikesAndCounts::isLiked(const std::optional<Song>& song) const {
    return song && m_likes.contains(song->path());
}

void LikesAndCounts::toggleLike(const std::optional<Song>& song) {
    if (!song) return;
    if (!m_likes.remove(song->path())) m_likes.insert(song->path());
    storeLikes();
    emit likesChanged();
}

int LikesAndCounts::like(const QList<Song>& songs) {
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

void LikesAndCounts::storeLikes() {
    m_defaults.set(PlayerKeys::likes, QJsonArray::fromStringList(likedPaths()));
}

int LikesAndCounts::plays(const std::optional<Song>& song) const {
    return song ? m_playCounts.value(song->path()) : 0;
}

void LikesAndCounts::countPlay(const QString& path) {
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

void LikesAndCounts::clearHistory() {
    m_historyPaths.clear();
    m_defaults.set(PlayerKeys::history, QJsonArray());
    emit historyPathsChanged();
}

SmartDJ::Taste LikesAndCounts::taste(const QList<Listen>& listens) const {
    SmartDJ::Taste taste{m_likes, m_playCounts, SmartDJ::skips(listens), {}};
    for (const QString& path : m_historyPaths.mid(0, recentForTaste))
        taste.recent.insert(path);
    return taste;
}
