#pragma once

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QPromise>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The loads of the artwork cache. An address is loaded once at one size however many callers ask for it
// while it runs, and each caller gets a future of its own that it may cancel on its own. Loads run on a
// pool's threads, a few at once, the most urgent first and, among equally urgent ones, the newest request
// first: the playing song's cover goes before a wall of others, and a view scrolled through many covers has
// the ones it stopped on loaded before those it passed. A load every caller left is dropped before it starts,
// and a running one can ask whether it is still wanted before its costly part. An address whose load gave no
// picture is a miss, answered at once until it is forgotten.
//
// One lock guards the queue, the running loads and the misses; it is never held while waiting, nor while
// calling out of this class. The cache keeps its pictures behind a lock of its own, and the two never nest:
//  - A caller takes a ticket before it looks for a held picture, and hands it to `join`. When a load ended
//    in between (and so kept its picture where the caller had already looked), `join` starts nothing and
//    sends the caller back to look again.
//  - A job keeps the picture it found before it returns; only then does its load leave the running ones
//    here. A caller arriving in between finds the picture or joins the load, and never starts a second one.
class ArtworkLoadQueue {
public:
    struct Load;

    // One load, as the thread that runs it sees it.
    class Job {
    public:
        // A load its caller runs itself, outside the queue: wanted until it ends.
        Job(QString key, QSize step);
        const QString& key() const { return m_key; }
        // Empty: the picture as large as it is.
        const QSize& step() const { return m_step; }
        // Whether a caller still waits; once none does, the load leaves the running ones, and a caller who
        // asks from then on starts a load of its own.
        bool wanted() const;

    private:
        friend class ArtworkLoadQueue;
        Job(ArtworkLoadQueue& queue, std::shared_ptr<Load> load);
        ArtworkLoadQueue* m_queue = nullptr;
        std::shared_ptr<Load> m_load;
        QString m_key;
        QSize m_step;
    };

    // Reads and decodes the picture of a job, and keeps it where callers look for held pictures before
    // returning it: a null picture when the address has none, nothing when the job was no longer wanted
    // before it was decoded. Called on the pool's threads.
    using Run = std::function<std::optional<QImage>(const Job& job)>;

    // What a caller knew of ended loads when it looked for a held picture.
    struct Ticket {
        quint64 ended = 0;
    };

    ArtworkLoadQueue(QThreadPool& pool, Run run);
    // The loads not started are dropped (their futures end cancelled), and the running ones are waited for:
    // they reach back into the queue when they end.
    ~ArtworkLoadQueue();
    ArtworkLoadQueue(const ArtworkLoadQueue&) = delete;
    ArtworkLoadQueue& operator=(const ArtworkLoadQueue&) = delete;

    Ticket ticket() const { return {m_ended.load(std::memory_order_acquire)}; }
    // The picture of a key at a step: by the load that runs for it, else by a new load; a null picture at
    // once for a miss. None when a load ended since the ticket was taken: look for a held picture again.
    // A load waiting to start takes the highest `priority` any of its callers gave.
    std::optional<QFuture<QImage>> join(const Ticket& ticket, const QString& key, const QSize& step,
                                        int priority = 0);
    bool missed(const QString& key) const;
    // The file of a key changed: its miss is dropped, and its running loads leave without leaving a miss
    // (those who asked before still get what was read), so the next caller loads it afresh.
    void forget(const QString& key);

    // How many loads may run at once (at least one).
    void setWorkers(int count);
    int workers() const;

private:
    static QString loadKey(const QString& key, const QSize& step);
    static QFuture<QImage> wait(Load& load);
    static void answer(Load& load, const std::optional<QImage>& picture);
    // Whether every caller of a load has cancelled; such a load leaves the running ones (m_lock held).
    bool abandonedLocked(const std::shared_ptr<Load>& load);
    bool abandoned(const std::shared_ptr<Load>& load);
    void dropAbandonedLocked(std::vector<std::shared_ptr<Load>>& dropped);
    void work();
    void finish(const std::shared_ptr<Load>& load, const std::optional<QImage>& picture);

    QThreadPool& m_pool;
    const Run m_run;

    mutable std::mutex m_lock;
    QSet<QString> m_misses;
    QHash<QString, std::shared_ptr<Load>> m_loading; // by loadKey
    std::vector<std::shared_ptr<Load>> m_queue;      // loads not started, newest last
    size_t m_sweepAt = 64; // the queue length at which abandoned loads are swept out
    int m_workers = 0;
    int m_maxWorkers = 2;
    std::condition_variable m_idle; // the last worker left
    // Loads that ended and left the running ones; raised under m_lock, read without it.
    std::atomic<quint64> m_ended{0};
};
