#include "SongBlock.h"

#include "shell/artwork/ArtworkCache.h"
#include "shell/look/Motion.h"

#include <QFutureWatcher>
#include <QQmlEngine>
#include <QTimer>
#include <utility>

SongBlock::SongBlock(QObject* parent) : QObject(parent) {
    setSleep([this](int ms, std::function<void()> then) { QTimer::singleShot(ms, this, std::move(then)); });
    m_load = [this](const FileUrl& cover, const QSize& size, std::function<void()> done) {
        ArtworkCache* cache = ArtworkCache::create(qmlEngine(this), nullptr);
        if (!cache) {
            done();
            return;
        }
        // The playing song's cover goes before every other picture the page waits for (the wall's). Done
        // also when the load gave nothing (the cache going away): the card must not wait for ever.
        const QFuture<QImage> picture = cache->image(cover, size, ArtworkCache::playingPriority);
        if (picture.isFinished()) {
            done();
            return;
        }
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
            watcher->deleteLater();
            done();
        });
        watcher->setFuture(picture);
    };
}

void SongBlock::setPictureSize(const QSizeF& size) {
    const QSize pixels = size.toSize();
    if (m_pictureSize == pixels) return;
    m_pictureSize = pixels;
    emit pictureSizeChanged();
    if (!m_pictureSize.isEmpty() && m_awaitingSize) std::exchange(m_awaitingSize, {})();
}

void SongBlock::setCoverReady(bool ready) {
    if (m_coverReady == ready) return;
    m_coverReady = ready;
    emit coverReadyChanged();
}

void SongBlock::prepare(const QUrl& cover, std::function<void()> then) {
    const quint64 run = ++m_coverRun;
    m_awaitingSize = {};
    std::weak_ptr<bool> alive = m_alive;
    auto done = [this, alive, run, then = std::move(then)] {
        if (auto a = alive.lock(); a && *a && run == m_coverRun) then();
    };
    if (!cover.isLocalFile()) {
        done();
        return;
    }
    auto load = [this, cover, done = std::move(done)] {
        m_load(FileUrl::fromPath(cover.toLocalFile()), m_pictureSize, done);
    };
    if (m_pictureSize.isEmpty())
        m_awaitingSize = std::move(load);
    else
        load();
}

SongBlock::~SongBlock() {
    *m_alive = false;
}

void SongBlock::setSleep(CardTurn::Sleep sleep) {
    std::weak_ptr<bool> alive = m_alive;
    auto guarded = [sleep = std::move(sleep), alive](int ms, std::function<void()> then) {
        sleep(ms, [alive, then = std::move(then)] {
            if (auto a = alive.lock(); a && *a) then();
        });
    };
    m_turn = std::make_unique<CardTurn>(
        guarded,
        [this](double degrees, int ms, const QEasingCurve& easing) { setAngle(degrees, ms, easing); },
        turnInMs, Motion::springMs(springResponse, springDamping),
        Motion::springCurve<springResponse, springDamping>());
}

void SongBlock::setSource(NowPlayingController* source) {
    if (m_source == source) return;
    if (m_source) disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) connect(m_source, &NowPlayingController::songChanged, this, &SongBlock::update);
    emit sourceChanged();
    update();
}

void SongBlock::setReduceMotion(bool reduce) {
    if (m_reduceMotion == reduce) return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
}

void SongBlock::update() {
    if (!m_source || !m_source->song()) return; // the block goes away with the song; it keeps the last
    const Song song = *m_source->song();
    const QUrl cover = m_source->cover();
    const Song old = m_song;
    const bool first = !m_hasSong;
    m_hasSong = true;
    m_song = song;
    emit songChanged();
    if (first || old.artist != song.artist) emit artistKeyChanged();
    if (first || old.url != song.url) emit songKeyChanged();
    if (first) {
        // The card waits for its picture before it comes in.
        show(cover);
        prepare(cover, [this] { setCoverReady(true); });
        emit albumKeyChanged();
        return;
    }
    if (old.albumID() == song.albumID()) return; // another song of the album keeps the drawn cover
    emit albumKeyChanged();
    // The card turns once the new cover is at hand, so it turns to the picture, never to a placeholder
    // waiting for it; a song that changes again meanwhile takes over.
    prepare(cover, [this, cover] {
        if (m_reduceMotion) {
            show(cover);
            return;
        }
        m_turn->turn([this, cover] { show(cover); });
    });
}

void SongBlock::show(const QUrl& cover) {
    if (m_shownCover == cover) return;
    m_shownCover = cover;
    emit shownCoverChanged();
}

void SongBlock::setAngle(double degrees, int ms, const QEasingCurve& easing) {
    m_angle = degrees;
    m_angleMs = ms;
    m_angleEasing = easing;
    emit angleChanged();
}
