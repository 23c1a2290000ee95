#include "ArtworkImageProvider.h"

#include "ArtworkCache.h"
#include "FutureImageResponse.h"

QQuickImageResponse* ArtworkImageProvider::requestImageResponse(const QString& id,
                                                                const QSize& requestedSize) {
    const auto request = ArtworkCache::parseId(id);
    if (!request)
        return new FutureImageResponse(QtFuture::makeReadyFuture(QImage()), QString::fromLatin1(failure));
    // The cache decodes the picture at the asked size on its own workers and answers with the very picture
    // it keeps, so the texture shares its pixels instead of holding a copy.
    QFuture<QImage> picture = request->kind == ArtworkCache::Request::Kind::cover
                                  ? m_cache.image(request->urls.first(), requestedSize)
                                  : m_cache.mosaic(request->urls, requestedSize);
    return new FutureImageResponse(std::move(picture), QString::fromLatin1(failure));
}

QImage HeldArtworkProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage picture;
    if (const auto request = ArtworkCache::parseId(id))
        picture = m_cache.heldOrLoaded(*request, requestedSize);
    if (size) *size = picture.size();
    return picture;
}
