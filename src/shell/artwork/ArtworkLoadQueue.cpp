#include "ArtworkLoadQueue.h"

#include <algorithm>

// One load of an address at one size, and the callers waiting on it, each with a future of its own
// (guarded by the queue's lock).
struct ArtworkLoadQueue::Load {
    QString key;
    QSize step;
    int priority = 0;
    std::vector<QPromise<QImage>> promises;
    bool started = false;
};

namespace {
QFuture<QImage> ready(const QImage& picture) {
    return QtFuture::makeReadyFuture(picture);
}
} // namespace

ArtworkLoadQueue::Job::Job(QString key, QSize step) : m_key(std::move(key)), m_step(step) {}

ArtworkLoadQueue::Job::Job(ArtworkLoadQueue& queue, std::shared_ptr<Load> load)
    : m_queue(&queue), m_load(std::move(load)), m_key(m_load->key), m_step(m_load->step) {}

bool ArtworkLoadQueue::Job::wanted() const {
    return !m_queue || !m_queue->abandoned(m_load);
}

ArtworkLoadQueue::ArtworkLoadQueue(QThreadPool& pool, Run run) : m_pool(pool), m_run(std::move(run)) {}

ArtworkLoadQueue::~ArtworkLoadQueue() {
    std::vector<std::shared_ptr<Load>> dropped;
    {
        std::lock_guard lock(m_lock);
        dropped.swap(m_queue);
        m_loading.clear();
    }
    for (const auto& load : dropped)
        answer(*load, std::nullopt);
    std::unique_lock lock(m_lock);
    m_idle.wait(lock, [this] { return m_workers == 0; });
}

QString ArtworkLoadQueue::loadKey(const QString& key, const QSize& step) {
    return QStringLiteral("%1x%2 ").arg(step.width()).arg(step.height()) + key;
}

void ArtworkLoadQueue::setWorkers(int count) {
    std::lock_guard lock(m_lock);
    m_maxWorkers = std::max(1, count);
}

int ArtworkLoadQueue::workers() const {
    std::lock_guard lock(m_lock);
    return m_maxWorkers;
}

bool ArtworkLoadQueue::missed(const QString& key) const {
    std::lock_guard lock(m_lock);
    return m_misses.contains(key);
}

std::optional<QFuture<QImage>> ArtworkLoadQueue::join(const Ticket& ticket, const QString& key,
                                                      const QSize& step, int priority) {
    std::vector<std::shared_ptr<Load>> dropped;
    QFuture<QImage> future;
    {
        std::lock_guard lock(m_lock);
        if (m_misses.contains(key)) return ready({});
        // Every caller gets a future of its own. A QFuture holds a single continuation: one future handed to
        // several callers that each chain work on it (the image provider, the tint, a mosaic) keeps only the
        // last chain, and the others end cancelled, showing no cover. Each can also withdraw on its own.
        const QString lk = loadKey(key, step);
        if (auto it = m_loading.constFind(lk); it != m_loading.constEnd()) {
            const std::shared_ptr<Load>& load = *it;
            future = wait(*load);
            load->priority = std::max(load->priority, priority);
            // Asked again: it is among the newest requests now.
            if (!load->started) {
                auto at = std::find(m_queue.begin(), m_queue.end(), load);
                if (at != m_queue.end()) std::rotate(at, at + 1, m_queue.end());
            }
            return future;
        }
        // A load that ended after the caller looked kept its picture before it left: the caller finds it
        // when it looks again.
        if (m_ended.load(std::memory_order_relaxed) != ticket.ended) return std::nullopt;
        auto load = std::make_shared<Load>();
        load->key = key;
        load->step = step;
        load->priority = priority;
        future = wait(*load);
        m_loading.insert(lk, load);
        m_queue.push_back(load);
        // A fling leaves a trail of withdrawn requests behind the ones still wanted: sweep them out now and
        // then, so the queue stays about as long as what is on screen.
        if (m_queue.size() >= m_sweepAt) {
            dropAbandonedLocked(dropped);
            m_sweepAt = std::max<size_t>(64, m_queue.size() * 2);
        }
        if (m_workers < m_maxWorkers) {
            ++m_workers;
            m_pool.start([this] { work(); });
        }
    }
    for (const auto& load : dropped)
        answer(*load, std::nullopt);
    return future;
}

void ArtworkLoadQueue::forget(const QString& key) {
    std::lock_guard lock(m_lock);
    m_misses.remove(key);
    for (auto it = m_loading.begin(); it != m_loading.end();) {
        if ((*it)->key == key)
            it = m_loading.erase(it);
        else
            ++it;
    }
}

QFuture<QImage> ArtworkLoadQueue::wait(Load& load) {
    QPromise<QImage>& promise = load.promises.emplace_back();
    promise.start();
    return promise.future();
}

bool ArtworkLoadQueue::abandonedLocked(const std::shared_ptr<Load>& load) {
    for (const QPromise<QImage>& promise : load->promises)
        if (!promise.isCanceled()) return false;
    // Nobody waits: a caller arriving from now on starts a load of its own.
    const QString lk = loadKey(load->key, load->step);
    if (auto it = m_loading.find(lk); it != m_loading.end() && *it == load) m_loading.erase(it);
    return true;
}

bool ArtworkLoadQueue::abandoned(const std::shared_ptr<Load>& load) {
    std::lock_guard lock(m_lock);
    return abandonedLocked(load);
}

void ArtworkLoadQueue::dropAbandonedLocked(std::vector<std::shared_ptr<Load>>& dropped) {
    auto kept = std::stable_partition(m_queue.begin(), m_queue.end(),
                                      [this](const auto& load) { return !abandonedLocked(load); });
    dropped.insert(dropped.end(), kept, m_queue.end());
    m_queue.erase(kept, m_queue.end());
}

void ArtworkLoadQueue::answer(Load& load, const std::optional<QImage>& picture) {
    // Taken out under no lock: finishing a promise may run its continuations right here.
    std::vector<QPromise<QImage>> promises;
    promises.swap(load.promises);
    // Without a picture the promises are let go unfinished, which cancels them: a continuation is not run
    // on a future that has no result.
    if (!picture) return;
    for (QPromise<QImage>& promise : promises) {
        promise.addResult(*picture);
        promise.finish();
    }
}

void ArtworkLoadQueue::work() {
    for (;;) {
        std::shared_ptr<Load> next;
        std::vector<std::shared_ptr<Load>> dropped;
        {
            std::lock_guard lock(m_lock);
            // The most urgent first, and among those the newest: what the view asked for last is what it
            // shows now. Loads nobody waits for any more are dropped on the way.
            auto best = m_queue.end();
            for (auto it = m_queue.end(); it != m_queue.begin();) {
                --it;
                if (abandonedLocked(*it)) {
                    dropped.push_back(std::move(*it));
                    continue;
                }
                if (best == m_queue.end() || (*it)->priority > (*best)->priority) best = it;
            }
            if (best != m_queue.end()) next = std::move(*best);
            std::erase(m_queue, nullptr);
            if (next) {
                next->started = true;
            } else if (--m_workers == 0) {
                m_idle.notify_all();
            }
        }
        for (const auto& load : dropped)
            answer(*load, std::nullopt);
        if (!next) return;
        finish(next, m_run(Job(*this, next)));
    }
}

void ArtworkLoadQueue::finish(const std::shared_ptr<Load>& load, const std::optional<QImage>& picture) {
    {
        std::lock_guard lock(m_lock);
        // Forgotten while it ran (the file changed under the load), or left by all its callers: its miss
        // does not stay, but those who asked before still get what was read.
        const QString lk = loadKey(load->key, load->step);
        if (auto it = m_loading.find(lk); picture && it != m_loading.end() && *it == load) {
            if (picture->isNull()) m_misses.insert(load->key);
            m_loading.erase(it);
            m_ended.fetch_add(1, std::memory_order_release);
        }
    }
    answer(*load, picture);
}
