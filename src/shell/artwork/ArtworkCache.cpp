#include "ArtworkCache.h"

#include "library/Song.h"
#include "shell/EngineSlot.h"

#include "core/FileNames.h"

#include <QQmlEngine>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {
constexpr EngineSlot<ArtworkCache> cacheSlot("veltoArtworkCache");

QFuture<QImage> ready(const QImage& picture) {
    return QtFuture::makeReadyFuture(picture);
}

} // namespace

ArtworkCache::ArtworkCache(EmbeddedPictures embedded, qint64 budgetBytes, QObject* parent)
    : QObject(parent), m_embedded(std::move(embedded)),
      m_decode(
          [](const QByteArray& bytes, const QSize& drawn) { return CoverPicture::decode(bytes, drawn); }),
      m_store(budgetBytes), m_loads(m_pool, [this](const ArtworkLoadQueue::Job& job) { return run(job); }) {
    const int cores = std::max(2, QThread::idealThreadCount());
    m_loads.setWorkers(decodersFor(cores));
    // The pool keeps threads beyond the decoders for colour analysis and mosaics, which would otherwise
    // wait behind a long queue.
    m_pool.setMaxThreadCount(std::max(cores, m_loads.workers() + 1));
}

int ArtworkCache::decodersFor(int cores) {
    return std::max(2, cores / 2);
}

ArtworkCache::~ArtworkCache() = default;

qint64 ArtworkCache::budgetFor(const QSize& screenPixels) {
    const qint64 w = std::max(0, screenPixels.width());
    const qint64 h = std::max(0, screenPixels.height());
    const qint64 wall = w * w * 152 / 144;
    const qint64 grids = 3 * w * h;
    return std::max(defaultBudget, (wall + grids) * 4 * 5 / 4);
}

QSize ArtworkCache::stepFor(const QSize& requested) {
    if (requested.width() <= 0 && requested.height() <= 0) return {};
    auto up = [](int side) { return std::max(1, (side + sizeStep - 1) / sizeStep) * sizeStep; };
    // A frame that names only one side is taken as a square of it.
    const int w = requested.width() > 0 ? requested.width() : requested.height();
    const int h = requested.height() > 0 ? requested.height() : requested.width();
    return {up(w), up(h)};
}

void ArtworkCache::setDecoders(int count) {
    m_loads.setWorkers(count);
    m_pool.setMaxThreadCount(std::max(m_pool.maxThreadCount(), m_loads.workers() + 1));
}

QImage ArtworkCache::cached(const QString& key, const QSize& size) const {
    QMutexLocker lock(&m_cacheLock);
    const ArtworkStore::Held* held = m_store.find(key, stepFor(size).isEmpty() ? QSize() : size);
    return held ? held->picture : QImage();
}

qint64 ArtworkCache::heldBytes() const {
    QMutexLocker lock(&m_cacheLock);
    return m_store.heldBytes();
}

void ArtworkCache::store(const QString& key, const QSize& step, const QImage& picture) {
    QMutexLocker lock(&m_cacheLock);
    storeLocked(key, step, picture);
}

void ArtworkCache::storeLocked(const QString& key, const QSize& step, const QImage& picture) {
    // A mosaic is known by its parts only while one of its pictures is held.
    for (const QString& emptied : m_store.put(key, step, picture))
        m_mosaicParts.remove(emptied);
}

QImage ArtworkCache::heldFor(const QString& key, const QSize& step) const {
    QMutexLocker lock(&m_cacheLock);
    const ArtworkStore::Held* held = m_store.find(key, step);
    return held && (!step.isEmpty() || held->natural()) ? held->picture : QImage();
}

QFuture<QImage> ArtworkCache::image(const FileUrl& url, const QSize& size, int priority) {
    if (url.isEmpty()) return ready({});
    return joinOrStart(url.path(), stepFor(size), priority);
}

QFuture<QImage> ArtworkCache::joinOrStart(const QString& key, const QSize& step, int priority) {
    for (;;) {
        // The ticket is taken before looking: a load that ends after it kept its picture where this look may
        // have missed it, and the queue then sends us back rather than start a second load.
        const ArtworkLoadQueue::Ticket ticket = m_loads.ticket();
        if (QImage held = heldFor(key, step); !held.isNull()) return ready(held);
        if (std::optional<QFuture<QImage>> joined = m_loads.join(ticket, key, step, priority)) return *joined;
    }
}

std::optional<QImage> ArtworkCache::run(const ArtworkLoadQueue::Job& job) {
    int generation;
    {
        QMutexLocker lock(&m_cacheLock);
        generation = m_generations.value(job.key());
    }
    const std::optional<QImage> picture = load(job);
    if (picture && !picture->isNull()) {
        // Kept before the load leaves the queue, so a request arriving in between finds it; not kept when the
        // address was forgotten while it was read (the file changed under the load).
        QMutexLocker lock(&m_cacheLock);
        if (m_generations.value(job.key()) == generation) storeLocked(job.key(), job.step(), *picture);
    }
    return picture;
}

std::optional<QImage> ArtworkCache::decodeIfWanted(const ArtworkLoadQueue::Job& job,
                                                   const QByteArray& bytes) {
    // The bytes are read; the decode is the costly part, and is skipped for a cell already gone.
    if (!job.wanted()) return std::nullopt;
    return m_decode(bytes, job.step());
}

std::optional<QImage> ArtworkCache::load(const ArtworkLoadQueue::Job& job) {
    if (!job.wanted()) return std::nullopt;
    // A chosen cover is the picture itself; when it is damaged there is no cover, not some other one.
    if (CoverPicture::isPictureFile(job.key())) return decodeIfWanted(job, CoverPicture::readFile(job.key()));
    return loadSong(job);
}

std::optional<QImage> ArtworkCache::loadSong(const ArtworkLoadQueue::Job& job) {
    const QString& path = job.key();
    if (m_embedded) {
        for (const QByteArray& bytes : m_embedded(path)) {
            const std::optional<QImage> picture = decodeIfWanted(job, bytes);
            if (!picture || !picture->isNull()) return picture;
        }
    }
    // The first cover file in the folder's own listing order decides, whether or not it decodes. The folder
    // is read by its bytes: its name, like the song's, need not be UTF-8, which Qt's listing cannot name.
    const QByteArray song = FileNames::bytes(path);
    const qsizetype slash = song.lastIndexOf('/');
    if (slash < 0) return QImage();
    const QByteArray folder = slash == 0 ? QByteArray("/") : song.left(slash);
    DIR* listing = ::opendir(folder.constData());
    if (!listing) return QImage();
    const std::unique_ptr<DIR, int (*)(DIR*)> closing(listing, &::closedir);
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (!CoverPicture::isFolderPictureName(FileNames::text(name))) continue;
        const QByteArray file = song.left(slash + 1) + name;
        struct stat st;
        if (entry->d_type == DT_DIR ||
            (entry->d_type != DT_REG && ::stat(file.constData(), &st) == 0 && S_ISDIR(st.st_mode)))
            continue;
        return decodeIfWanted(job, CoverPicture::readFile(FileNames::text(file)));
    }
    return QImage();
}

QFuture<QImage> ArtworkCache::analysisPicture(const FileUrl& url) {
    if (QImage held = cached(url.path()); !held.isNull()) return ready(held);
    return image(url, QSize(analysisSide, analysisSide));
}

QFuture<std::optional<CoverGradient>> ArtworkCache::gradient(const FileUrl& url) {
    {
        QMutexLocker lock(&m_cacheLock);
        if (auto it = m_gradients.constFind(url.path()); it != m_gradients.constEnd())
            return QtFuture::makeReadyFuture(std::optional<CoverGradient>(*it));
    }
    const QString key = url.path();
    return analysisPicture(url).then(&m_pool,
                                     [this, key](const QImage& picture) -> std::optional<CoverGradient> {
                                         if (picture.isNull()) return std::nullopt;
                                         auto colours = CoverPicture::gradient(picture);
                                         if (colours) {
                                             QMutexLocker lock(&m_cacheLock);
                                             m_gradients.insert(key, *colours);
                                         }
                                         return colours;
                                     });
}

QFuture<std::optional<double>> ArtworkCache::hue(const FileUrl& url) {
    {
        QMutexLocker lock(&m_cacheLock);
        if (auto it = m_hues.constFind(url.path()); it != m_hues.constEnd())
            return QtFuture::makeReadyFuture(*it < 0 ? std::optional<double>() : std::optional<double>(*it));
    }
    const QString key = url.path();
    return analysisPicture(url).then(&m_pool, [this, key](const QImage& picture) -> std::optional<double> {
        if (picture.isNull()) return std::nullopt;
        const std::optional<double> h = CoverPicture::hue(picture);
        QMutexLocker lock(&m_cacheLock);
        // A picture with no dominant hue is remembered as −1 so it is not analysed again.
        m_hues.insert(key, h.value_or(-1));
        return h;
    });
}

QString ArtworkCache::mosaicKey(const QList<FileUrl>& urls) {
    QStringList paths;
    paths.reserve(urls.size());
    for (const FileUrl& u : urls)
        paths << u.path();
    const QString joined = paths.join(keySeparator);
    // Every character that is not a letter, mark or digit of any script is escaped, byte by byte, so the key
    // holds no separator or slash of its own whatever the paths contain.
    QString escaped;
    escaped.reserve(joined.size() * 2);
    for (char32_t cp : joined.toUcs4()) {
        const QString ch = QString::fromUcs4(&cp, 1);
        if (QChar::isLetterOrNumber(cp) || QChar::isMark(cp)) {
            escaped += ch;
        } else {
            for (uchar byte : ch.toUtf8())
                escaped += QStringLiteral("%%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return QStringLiteral("mosaic:") + escaped;
}

namespace {
QSize mosaicStep(const QSize& size) {
    const QSize step = ArtworkCache::stepFor(size);
    if (step.isEmpty()) return {600, 600};
    const int side = std::max(step.width(), step.height());
    return {side, side};
}
} // namespace

QFuture<QImage> ArtworkCache::mosaic(const QList<FileUrl>& urls, const QSize& size) {
    if (urls.isEmpty()) return ready({});
    if (urls.size() < 4) return image(urls.first(), size);
    const QString key = mosaicKey(urls);
    const QSize step = mosaicStep(size);
    if (QImage held = cached(key, step); !held.isNull()) return ready(held);
    const int half = (step.width() + 1) / 2;
    QList<QFuture<QImage>> four;
    for (int i = 0; i < 4; ++i)
        four << image(urls[i], QSize(half, half));
    QStringList parts;
    for (const FileUrl& u : urls)
        parts << u.path();
    return QtFuture::whenAll(four.begin(), four.end())
        .then(&m_pool, [this, key, parts, step](const QList<QFuture<QImage>>& done) {
            QList<QImage> pictures;
            for (const QFuture<QImage>& f : done)
                pictures << (f.resultCount() > 0 ? f.result() : QImage());
            // One missing cover and the list shows its first album's cover alone.
            for (const QImage& p : pictures)
                if (p.isNull()) return pictures.first();
            QImage made = CoverPicture::mosaic(pictures, step.width());
            store(key, step, made);
            QMutexLocker lock(&m_cacheLock);
            m_mosaicParts.insert(key, parts);
            return made;
        });
}

QImage ArtworkCache::cachedMosaic(const QList<FileUrl>& urls, const QSize& size) const {
    if (urls.isEmpty()) return {};
    if (urls.size() < 4) return cached(urls.first().path(), size);
    return cached(mosaicKey(urls), size.isEmpty() ? QSize() : mosaicStep(size));
}

void ArtworkCache::forget(const FileUrl& url) {
    const QString key = url.path();
    m_loads.forget(key);
    {
        // Raising the generation also keeps loads still running from storing what they read.
        QMutexLocker cacheLock(&m_cacheLock);
        QStringList gone{key};
        for (auto it = m_mosaicParts.begin(); it != m_mosaicParts.end();) {
            if (it.value().contains(key)) {
                gone << it.key();
                it = m_mosaicParts.erase(it);
            } else {
                ++it;
            }
        }
        for (const QString& k : gone)
            m_store.drop(k);
        m_gradients.remove(key);
        m_hues.remove(key);
        ++m_generations[key];
    }
    QMetaObject::invokeMethod(this, [this] {
        ++m_revision;
        emit revisionChanged();
    });
}

int ArtworkCache::generation(const QString& key) const {
    QMutexLocker lock(&m_cacheLock);
    return m_generations.value(key);
}

QImage ArtworkCache::loadNow(const FileUrl& url, const QSize& size) {
    const QString key = url.path();
    if (url.isEmpty() || m_loads.missed(key)) return {};
    // The caller waits right here, so the load is wanted until it ends.
    const ArtworkLoadQueue::Job job(key, stepFor(size));
    const std::optional<QImage> picture = load(job);
    if (!picture || picture->isNull()) return {};
    store(key, job.step(), *picture);
    return *picture;
}

void ArtworkCache::exposeTo(QQmlEngine& engine, ArtworkCache* cache) {
    cacheSlot.install(engine, cache);
}

ArtworkCache* ArtworkCache::create(QQmlEngine* qml, QJSEngine*) {
    return cacheSlot.installed(qml);
}
