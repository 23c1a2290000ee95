/*
 * Keeps the collection page's sections in one static table and hands it out in two forms: the full
 * rows for C++ callers such as the command table, and a list of maps of section, title and view
 * for QML.
 */
#include "CollectionSections.h"

#include <QVariantMap>

const QList<CollectionSectionRow>& CollectionSections::rows() {
    const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Built once, on the first call, then shared by reference; each shortcut is Ctrl+Alt with the
    // section's place in the order, 1 to 4.
    static const QList<CollectionSectionRow> table{
        {CollectionTamsk::artists, QStringLiteral("artists"), QStringLiteral("ArtistBrowser"),
         QStringLiteral("artists"), QStringLiteral("Artists"), QKeySequence(ctrlAlt | Qt::Key_1)},
        {CollectionTamsk::albums, QStringLiteral("albums"), QStringLiteral("AlbumWall"),
         QStringLiteral("albums"), QStringLiteral("Albums"), QKeySequence(ctrlAlt | Qt::Key_2)},
        {CollectionTamsk::songs, QStringLiteral("songs"), QStringLiteral("AllSongs"), QStringLiteral("songs"),
         QStringLiteral("Songs"), QKeySequence(ctrlAlt | Qt::Key_3)},
        {CollectionTamsk::playlists, QStringLiteral("playlists"), QStringLiteral("PlaylistBrowser"),
         QStringLiteral("playlists"), QStringLiteral("Playlists"), QKeySequence(ctrlAlt | Qt::Key_4)},
    };
    return table;
}

QVariantList CollectionSections::rowList() {
    QVariantList out;
    for (const CollectionSectionRow& r : rows())
        out.append(QVariantMap{{QStringLiteral("section"), int(r.section)},
                               {QStringLiteral("title"), r.title},
                               {QStringLiteral("view"), r.view}});
    return out;
}
