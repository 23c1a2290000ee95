#pragma once

#include "library/FileUrl.h"

#include <QList>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QQuickImageProvider>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class ArtworkCache;
class QJSEngine;
class QQmlEngine;

// What an artwork image URL names after "image://artwork/" (or "artworkheld/"): one cover, or the mosaic of
// a list of songs' covers. Its text is "<generation>/c/<path>" or "<generation>/m/<path>/<path>/…", each
// path base64url-encoded so that no path can hold a separator of the id's own. The generation counts how
// often the addresses were forgotten by the cache: a re-tagged song gets a new URL, which views showing its
// old picture (the scene graph keeps its copies by URL) then ask for.
struct ArtworkId {
    enum class Kind { cover, mosaic };
    Kind kind = Kind::cover;
    QList<FileUrl> urls;
    int generation = 0;
    // A cover of the playing song: loaded before the others waiting (ArtworkCache::playingPriority).
    bool playing = false;

    QString text() const;
    // None for text that is not an id or names an empty path.
    static std::optional<ArtworkId> parse(const QString& text);
};

// Serves covers and mosaics to QML Image elements ("image://artwork/…", made by ArtworkSources). The
// request is answered off the GUI thread: the cache decodes the picture on its workers at the size the view
// asked for, so the GUI thread only uploads a texture of that size. An Image that goes away before its
// picture comes cancels the request, and a load nobody else waits for is dropped.
class ArtworkImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr auto name = "artwork";
    static constexpr auto heldName = "artworkheld";

    explicit ArtworkImageProvider(ArtworkCache& cache) : m_cache(cache) {}
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    ArtworkCache& m_cache;
};

// The synchronous twin for pictures the cache already holds at the asked size ("image://artworkheld/…", from
// ArtworkSources::forSize): an Image that loads through it synchronously draws the cover in its first frame
// instead of a placeholder. A picture dropped from the cache in between is loaded on the spot, the only
// load on the GUI thread, so the view never stays on its placeholder.
class HeldArtworkProvider : public QQuickImageProvider {
public:
    explicit HeldArtworkProvider(ArtworkCache& cache)
        : QQuickImageProvider(QQuickImageProvider::Image), m_cache(cache) {}
    // The held picture for the size; else a larger one held; else a cover loaded here and now (the view
    // was told the cover is held, and one dropped in between must not leave it on its placeholder); else
    // whatever smaller picture is held.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    ArtworkCache& m_cache;
};

// The image URLs views load covers by, served by the two providers above. An address is a path or a
// "file:" URL. The URLs name no size: `forSize` gives the URL an Image of a given frame loads, which is the
// synchronous provider's when the cache holds a picture for that frame. The revision views pass is the
// cache's, only so that their bindings ask again when it rises.
class ArtworkSources : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The file of the user's own picture of an artist, or none.
    using ArtistPicture = std::function<std::optional<QString>(const QString& artistName)>;

    explicit ArtworkSources(ArtworkCache& cache, ArtistPicture artistPicture = {}, QObject* parent = nullptr);

    Q_INVOKABLE QString source(const QVariant& address, int revision = 0) const;
    // The same for the playing song's cover, which is loaded before every other picture waiting.
    Q_INVOKABLE QString playingSource(const QVariant& address, int revision = 0) const;
    Q_INVOKABLE QString mosaicSource(const QVariantList& addresses, int revision = 0) const;
    // The user's own picture of an artist, served like a chosen cover; empty when the artist has none.
    Q_INVOKABLE QString artistSource(const QString& name, int revision = 0) const;
    Q_INVOKABLE QString forSize(const QString& source, int width, int height) const;

    static std::optional<FileUrl> addressFrom(const QVariant& value);

    // Installs the cache, the URLs made with `artistPicture` and the two providers in an engine.
    static void exposeTo(QQmlEngine& engine, ArtworkCache* cache, ArtistPicture artistPicture = {});
    static ArtworkSources* create(QQmlEngine* qml, QJSEngine*);

private:
    ArtworkCache& m_cache;
    ArtistPicture m_artistPicture;
};
