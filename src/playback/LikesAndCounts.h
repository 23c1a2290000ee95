#pragma once

#include "Listen.h"
#include "SmartDJ.h"
#include "library/Song.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>

class Defaults;

// What the player remembers of the listener across runs: the liked songs, how often each song was started
// and the songs started last, all by file path. Read from the settings when made (a value of the wrong type
// costs only itself) and stored at each change.
class LikesAndCounts : public QObject {
    Q_OBJECT
public:
    static constexpr int historyLimit = 60;
    // How many of the songs started last a mix plays seldom.
    static constexpr int recentForTaste = 30;

    explicit LikesAndCounts(Defaults& defaults, QObject* parent = nullptr);

    const QSet<QString>& likes() const { return m_likes; }
    // The liked songs' paths, sorted.
    QStringList likedPaths() const;
    bool isLiked(const std::optional<Song>& song) const;
    void toggleLike(const std::optional<Song>& song);
    // Likes every song of the list not liked yet; the number of paths added.
    int like(const QList<Song>& songs);

    const QHash<QString, int>& playCounts() const { return m_playCounts; }
    int plays(const std::optional<Song>& song) const;
    // The most recently started first, each path once.
    const QStringList& historyPaths() const { return m_historyPaths; }
    // A song started: its count goes up and it moves to the front of the history.
    void countPlay(const QString& path);
    void clearHistory();

    // The listener's taste as it stands now; the skips come from the listens of the log.
    SmartDJ::Taste taste(const QList<Listen>& listens) const;

signals:
    void likesChanged();
    void playCountsChanged();
    void historyPathsChanged();

private:
    void storeLikes();

    Defaults& m_defaults;
    QStringList m_historyPaths;
    QSet<QString> m_likes;
    QHash<QString, int> m_playCounts;
    // The counts as they are stored: the same entries as m_playCounts.
    QJsonObject m_storedCounts;
};
