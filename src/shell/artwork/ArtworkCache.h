#pragma once

#include "ArtworkLoadQueue.h"
#include "ArtworkStore.h"
#include "CoverPicture.h"
#include "library/FileUrl.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

// The one place covers are found, decoded and kept, and where their colours are worked out. An address is a
// picture file (a chosen cover) or a song file (its embedded picture, else a cover file beside it). Each
// address is loaded once however many callers ask for it at one size at the same time, and an address that
// gave nothing is not tried again until it is forgotten.
//
// Pictures are decoded at the size they are drawn: a caller names the pixels of its frame, the size is
// rounded up to a step (so frames a few pixels apart share one picture) and the picture is decoded shrunk
// to cover that step, and kept so. Only a caller that names no size gets the picture as large as it is.
//
// Every operation may be called from any thread. Loads run on the cache's own workers, the most urgent and
// then the newest request first (ArtworkLoadQueue): the playing song's cover goes before the covers around
// it, and a view scrolled through many covers has the ones it stopped on loaded before those it passed. A
// load whose every caller cancelled its future (a cell that left the view) is dropped without decoding.
// Colour analysis and mosaics run on the cache's pool; the futures it returns can be waited on off the GUI
// thread or continued on a QObject's thread with QFuture::then(context, …), which arrives through that
// thread's event queue.
//
// Decoded pictures are kept within a byte budget, least recently used first out: Linux gives no
// memory-pressure signal to drop them on, and a dropped picture is simply loaded again when next asked for.
class ArtworkCache : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Rises whenever an address is forgotten, so views can ask for their picture again.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    // The bytes of every picture embedded in a song file, in the file's order; empty when there is none or
    // the file cannot be read. Called on worker threads.
    using EmbeddedPictures = std::function<QList<QByteArray>(const QString& songPath)>;
    // Picture bytes to a picture that covers a size (CoverPicture::decode); tests count and hold decodes.
    using Decode = std::function<QImage(const QByteArray& bytes, const QSize& drawn)>;

    static constexpr qint64 defaultBudget = 32ll * 1024 * 1024;
    // Requested sides are rounded up to a multiple of this many pixels.
    static constexpr int sizeStep = 32;
    // The size pictures are analysed for their colours at, when no larger one is held.
    static constexpr int analysisSide = 128;

    explicit ArtworkCache(EmbeddedPictures embedded, qint64 budgetBytes = defaultBudget,
                          QObject* parent = nullptr);
    ~ArtworkCache() override;

    // The budget for a screen of that many pixels: every tile of the Now Playing wall across its width
    // (152 square cells of a twelfth of it), three screenfuls of grid covers (the grid keeps rows beyond
    // its edges), room for the step rounding, and never under the default.
    static qint64 budgetFor(const QSize& screenPixels);
    // A requested size rounded up to the step; an empty size stays empty (the picture as large as it is).
    static QSize stepFor(const QSize& requested);
    // How many loads decode at once on a machine with that many cores: half of them, so a fling leaves the
    // GUI and render threads theirs, but never fewer than two, so that one slow read (a disk spinning up, a
    // file on a network share) cannot hold back every other cover on a small machine.
    static int decodersFor(int cores);

    // How urgently a picture is wanted: of the loads waiting, those of the highest priority start first.
    // The playing song's cover is the one picture the user is looking for; everything else asks at
    // `usualPriority` or, like the wall's entrance, below it in the order it wants its pictures.
    static constexpr int usualPriority = 0;
    static constexpr int playingPriority = 100;

    // The picture of an address covering `size` pixels (empty: as large as it is); a null image when there
    // is none. Cancelling the future withdraws the request.
    QFuture<QImage> image(const FileUrl& url, const QSize& size = {}, int priority = usualPriority);
    // What the cache already holds for an address (a single cover or a mosaic key) that covers `size`
    // without being needlessly larger; with no size, the largest it holds. Never loads.
    QImage cached(const QString& key, const QSize& size = {}) const;
    QImage cached(const FileUrl& url, const QSize& size = {}) const { return cached(url.path(), size); }

    QFuture<std::optional<CoverGradient>> gradient(const FileUrl& url);
    QFuture<std::optional<double>> hue(const FileUrl& url);
    static std::optional<double> hue(const QImage& picture) { return CoverPicture::hue(picture); }

    // The cover of a list of songs' addresses: a 2×2 mosaic when the first four all have pictures, else
    // the first address's picture; null for an empty list. The mosaic is square: the side of `size`
    // rounded up to the step, or 600 pixels with no size.
    QFuture<QImage> mosaic(const QList<FileUrl>& urls, const QSize& size = {});
    QImage cachedMosaic(const QList<FileUrl>& urls, const QSize& size = {}) const;
    static QString mosaicKey(const QList<FileUrl>& urls);

    // A re-tagged song or a replaced cover file: drop what is known of the address (its pictures, colours,
    // a remembered miss and the mosaics made with it) so the next request loads it afresh.
    void forget(const FileUrl& url);
    // How often an address (a path) was forgotten.
    int generation(const QString& key) const;
    // The picture of an address covering `size`, loaded and kept on the calling thread; null when there is
    // none or the address is known to have none. Only for a caller that cannot wait: it blocks.
    QImage loadNow(const FileUrl& url, const QSize& size);

    qint64 budget() const { return m_store.budget(); }
    qint64 heldBytes() const;
    int revision() const { return m_revision; }
    QThreadPool& pool() { return m_pool; }
    void setDecoder(Decode decode) { m_decode = std::move(decode); }
    // How many loads may decode at once (at least one).
    void setDecoders(int count);

    // The instance QML sees is the one the application object made and handed to its engine (with the
    // image URLs and their providers, by ArtworkSources::exposeTo).
    static void exposeTo(QQmlEngine& engine, ArtworkCache* cache);
    static ArtworkCache* create(QQmlEngine* qml, QJSEngine*);

signals:
    void revisionChanged();

private:
    QFuture<QImage> joinOrStart(const QString& key, const QSize& step, int priority = usualPriority);
    // A held picture for a key at a step: one that covers it, or with no step one as large as its file
    // gives; null when there is none.
    QImage heldFor(const QString& key, const QSize& step) const;
    // A queued load: the picture of its address, kept before it is returned unless the address was
    // forgotten while it was read.
    std::optional<QImage> run(const ArtworkLoadQueue::Job& job);
    // The picture of an address at a size, or none when every caller left before it was decoded.
    std::optional<QImage> load(const ArtworkLoadQueue::Job& job);
    std::optional<QImage> loadSong(const ArtworkLoadQueue::Job& job);
    std::optional<QImage> decodeIfWanted(const ArtworkLoadQueue::Job& job, const QByteArray& bytes);
    void store(const QString& key, const QSize& step, const QImage& picture);
    void storeLocked(const QString& key, const QSize& step, const QImage& picture);
    // The picture to analyse an address's colours on: a held one, else one loaded small.
    QFuture<QImage> analysisPicture(const FileUrl& url);

    EmbeddedPictures m_embedded;
    Decode m_decode;

    // The caches, behind their own lock so readers never wait on load bookkeeping; never held together with
    // the load queue's lock. Finding a picture makes it the most recently used, so even readers change the
    // store.
    mutable QMutex m_cacheLock;
    mutable ArtworkStore m_store;
    QHash<QString, QList<QString>> m_mosaicParts;
    QHash<QString, CoverGradient> m_gradients;
    QHash<QString, double> m_hues;
    // How often each address was forgotten: part of its image URL, so views showing an old picture of it
    // (the scene graph keeps its own copies by URL) ask again; and a load that began before the count rose
    // read the file as it was, and keeps nothing.
    QHash<QString, int> m_generations;

    int m_revision = 0;
    // Destroyed in the reverse order: the loads first (the queue drops those not started and waits for the
    // running ones, which keep their pictures here), then the pool, which waits for the colour work and
    // mosaics; both reach back into the caches above.
    QThreadPool m_pool;
    ArtworkLoadQueue m_loads;
};
