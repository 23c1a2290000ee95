/*
 * Turns cover addresses into image URLs for QML and answers those URLs from the cache. An id is a
 * generation, a kind letter (c cover, p playing cover, m mosaic) and each path's bytes, joined by
 * slashes; ArtworkSources builds ids and ArtworkId::parse reads them back. The loading provider
 * asks the cache for a future at a priority, while the held provider answers at once from what is
 * held. forSize moves a source to the held provider when the cache already covers the drawn size,
 * so a view that already has the picture does not wait for it.
 */
#include "ArtworkImageProvider.h"

#include "ArtworkCache.h"
#include "FutureImageResponse.h"
#include "shell/EngineSlot.h"

#include <QQmlEngine>
#include <QQmlError>
#include <QUrl>

namespace {
constexpr EngineSlot<ArtworkSources> sourcesSlot("veltoArtworkSources");

// A path's own bytes, which name the file whether or not they are UTF-8.
QString encodePart(const QByteArray& path) {
    // The URL-safe alphabet without padding never yields a slash, so each path stays one part when
    // parse splits on '/'.
    return QString::fromLatin1(path.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Any character outside the URL-safe alphabet rejects the part, and with it the whole id.
std::optional<QByteArray> decodePart(QStringView part) {
    auto result = QByteArray::fromBase64Encoding(
        part.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result) return std::nullopt;
    return std::move(*result);
}

// What the cache holds for an id at a size, or null (never loads).
QImage heldFor(const ArtworkCache& cache, const ArtworkId& id, const QSize& size) {
    if (id.urls.isEmpty()) return {};
    return id.kind == ArtworkId::Kind::cover ? cache.cached(id.urls.first(), size)
                                             : cache.cachedMosaic(id.urls, size);
}

QString urlOf(const char* provider, const ArtworkId& id) {
    return QStringLiteral("image://%1/").arg(QLatin1String(provider)) + id.text();
}

} // namespace

QString ArtworkId::text() const {
    // The generation leads so a forgotten address gets a new URL; generation 2 with one playing
    // cover gives "2/p/" followed by that path's encoded bytes.
    QStringList parts{QString::number(generation), kind == Kind::mosaic ? QStringLiteral("m")
                                                   : playing            ? QStringLiteral("p")
                                                                        : QStringLiteral("c")};
    for (const FileUrl& u : urls)
        parts << encodePart(u.utf8);
    return parts.join(QLatin1Char('/'));
}

std::optional<ArtworkId> ArtworkId::parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    // An id needs a generation, a kind and at least one path.
    if (parts.size() < 3) return std::nullopt;
    ArtworkId id;
    // A generation that is not a number reads as 0.
    id.generation = parts[0].toInt();
    if (parts[1] == QLatin1String("c") || parts[1] == QLatin1String("p")) {
        // A cover names exactly one path; a mosaic takes any count of one or more.
        if (parts.size() != 3) return std::nullopt;
        id.kind = Kind::cover;
        id.playing = parts[1] == QLatin1String("p");
    } else if (parts[1] == QLatin1String("m")) {
        id.kind = Kind::mosaic;
    } else {
        return std::nullopt;
    }
    for (qsizetype i = 2; i < parts.size(); ++i) {
        auto path = decodePart(parts[i]);
        // An empty path is rejected as well as an undecodable one.
        if (!path || path->isEmpty()) return std::nullopt;
        id.urls << FileUrl{std::move(*path)};
    }
    return id;
}

QQuickImageResponse* ArtworkImageProvider::requestImageResponse(const QString& id,
                                                                const QSize& requestedSize) {
    const auto request = ArtworkId::parse(id);
    // An unreadable id is answered with a null picture rather than left without a response.
    if (!request) return new FutureImageResponse(QtFuture::makeReadyFuture(QImage()));
    // The cache decodes the picture at the asked size on its own workers and answers with the very picture
    // it keeps, so the texture shares its pixels instead of holding a copy.
    QFuture<QImage> picture =
        request->kind == ArtworkId::Kind::cover
            ? m_cache.image(request->urls.first(), requestedSize,
                            request->playing ? ArtworkCache::playingPriority : ArtworkCache::usualPriority)
            : m_cache.mosaic(request->urls, requestedSize);
    return new FutureImageResponse(std::move(picture));
}

QImage HeldArtworkProvider::requestImage(const QString& text, QSize* size, const QSize& requestedSize) {
    QImage picture;
    if (const auto id = ArtworkId::parse(text); id && !id->urls.isEmpty()) {
        picture = heldFor(m_cache, *id, requestedSize);
        // With nothing held at the asked size, the largest held picture is weighed. Only a single
        // cover is loaded on the spot, blocking, when that picture is smaller than asked; a mosaic
        // never is. If the load gives nothing, the smaller held picture is shown: asked 256×256
        // with 224×224 held, loadNow runs, and on a null result the 224 picture is returned.
        if (picture.isNull()) {
            const bool cover = id->kind == ArtworkId::Kind::cover;
            const QImage largest = cover ? m_cache.cached(id->urls.first()) : m_cache.cachedMosaic(id->urls);
            const bool covers = !largest.isNull() &&
                                (requestedSize.isEmpty() || (largest.width() >= requestedSize.width() &&
                                                             largest.height() >= requestedSize.height()));
            if (!covers && cover) picture = m_cache.loadNow(id->urls.first(), requestedSize);
            if (picture.isNull()) picture = largest;
        }
    }
    // The size reported is that of the picture returned, which may differ from the one asked for.
    if (size) *size = picture.size();
    return picture;
}

ArtworkSources::ArtworkSources(ArtworkCache& cache, ArtistPicture artistPicture, QObject* parent)
    : QObject(parent), m_cache(cache), m_artistPicture(std::move(artistPicture)) {}

std::optional<FileUrl> ArtworkSources::addressFrom(const QVariant& value) {
    // Read by FileUrl, which keeps a name's bytes when they are no UTF-8.
    std::optional<FileUrl> file;
    // A string beginning with "file:" is read as a URL; any other string is read as a plain path.
    if (value.metaType() == QMetaType::fromType<QUrl>()) {
        file = FileUrl::fromUrl(value.toUrl());
    } else {
        const QString text = value.toString();
        file =
            text.startsWith(QLatin1String("file:")) ? FileUrl::fromUrl(QUrl(text)) : FileUrl::fromPath(text);
    }
    // Only absolute addresses are accepted.
    if (!file || !file->utf8.startsWith('/')) return std::nullopt;
    return file;
}

QString ArtworkSources::source(const QVariant& address, int) const {
    const auto url = addressFrom(address);
    if (!url) return {};
    return urlOf(ArtworkImageProvider::name,
                 {ArtworkId::Kind::cover, {*url}, m_cache.generation(url->path())});
}

QString ArtworkSources::playingSource(const QVariant& address, int) const {
    const auto url = addressFrom(address);
    if (!url) return {};
    ArtworkId id{ArtworkId::Kind::cover, {*url}, m_cache.generation(url->path())};
    id.playing = true;
    return urlOf(ArtworkImageProvider::name, id);
}

QString ArtworkSources::mosaicSource(const QVariantList& addresses, int) const {
    // A mosaic's generation is the sum of its parts' generations, so forgetting any part changes
    // its URL: parts at 1 and 0 give 1, and forgetting the second makes it 2. Addresses that do
    // not resolve are left out.
    ArtworkId id{ArtworkId::Kind::mosaic, {}, 0};
    for (const QVariant& a : addresses) {
        if (auto u = addressFrom(a)) {
            id.urls << *u;
            id.generation += m_cache.generation(u->path());
        }
    }
    return id.urls.isEmpty() ? QString() : urlOf(ArtworkImageProvider::name, id);
}

QString ArtworkSources::artistSource(const QString& name, int revision) const {
    // With no lookup given, or no name, there is no artist picture.
    if (!m_artistPicture || name.isEmpty()) return {};
    const auto path = m_artistPicture(name);
    return path ? source(*path, revision) : QString();
}

QString ArtworkSources::forSize(const QString& source, int width, int height) const {
    static const QString loading =
        QStringLiteral("image://%1/").arg(QLatin1String(ArtworkImageProvider::name));
    // Only loading-provider sources with a positive size are considered; any other source comes
    // back unchanged.
    if (!source.startsWith(loading) || width <= 0 || height <= 0) return source;
    const QString id = source.mid(loading.size());
    const auto parsed = ArtworkId::parse(id);
    // The source switches to the held provider only when a held picture already covers the size;
    // otherwise the loading one stays.
    if (!parsed || heldFor(m_cache, *parsed, QSize(width, height)).isNull()) return source;
    return QStringLiteral("image://%1/").arg(QLatin1String(ArtworkImageProvider::heldName)) + id;
}

void ArtworkSources::exposeTo(QQmlEngine& engine, ArtworkCache* cache, ArtistPicture artistPicture) {
    ArtworkCache::exposeTo(engine, cache);
    // The engine parents the sources object, and it reaches the cache through the reference it
    // keeps.
    sourcesSlot.install(engine, new ArtworkSources(*cache, std::move(artistPicture), &engine));
    engine.addImageProvider(ArtworkImageProvider::name, new ArtworkImageProvider(*cache));
    engine.addImageProvider(ArtworkImageProvider::heldName, new HeldArtworkProvider(*cache));
}

ArtworkSources* ArtworkSources::create(QQmlEngine* qml, QJSEngine*) {
    return sourcesSlot.installed(qml);
}
