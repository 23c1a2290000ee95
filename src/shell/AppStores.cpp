#include "AppStores.h"

#include "artwork/PlaylistCover.h"
#include "shell/EngineSlot.h"

#include <QPointer>

namespace {
constexpr EngineSlot<AppStores> slot("_velto_stores");
}

void AppStores::installIn(QQmlEngine& engine) {
    slot.install(engine, this);
}

AppStores* AppStores::create(QQmlEngine* engine, QJSEngine*) {
    // Without the application (a view loaded on its own), an empty set: every store is null.
    return slot.installedOr(engine, [](QQmlEngine& e) { return new AppStores(&e); });
}

void AppStores::startSmartDJ(const QString& artist) {
    if (!player) return;
    // The mix waits for the artist relations, built on a worker: Now Playing would show the song before.
    player->smartDJ(QVariant(artist), [nav = QPointer<AppModel>(app)] {
        if (nav) nav->go(Nav::Page::nowPlaying);
    });
}

QList<QUrl> AppStores::playlistCoverURLs(const QStringList& paths) const {
    if (!library) return {};
    QList<Song> songs;
    for (const QString& path : paths)
        if (std::optional<Song> song = library->song(path)) songs.append(std::move(*song));
    const LibraryStore* store = library;
    const QList<FileUrl> urls =
        PlaylistCover::urls(songs, [store](const QString& id) -> std::optional<FileUrl> {
            const std::optional<Album> album = store->album(id);
            if (!album || album->songs.isEmpty()) return std::nullopt;
            return store->artworkURL(album->songs.first());
        });
    QList<QUrl> out;
    for (const FileUrl& url : urls)
        out.append(url.toUrl());
    return out;
}
