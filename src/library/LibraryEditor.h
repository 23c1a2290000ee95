#pragma once

#include "Album.h"
#include "LibraryEdits.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// The user's own titles and covers, laid over the tags without touching the music files. Each change is saved
// to "edits.json" at once; the owner is told which songs and albums now show differently, and shows them so
// without a scan. A title that is empty or equal to the tag (letter case counts) takes the edit away.
class LibraryEditor {
public:
    // After each change that shows: the songs (by path) and the albums (by identity) it touches.
    using Changed = std::function<void(const QStringList& songPaths, const QStringList& albumIDs)>;

    // Starts from "edits.json" (empty when it is missing or cannot be read).
    explicit LibraryEditor(Changed changed);

    // What every derivation of the collection lays over the scanned songs.
    const LibraryEdits& edits() const { return m_edits; }

    void rename(const Song& song, const QString& name);
    void rename(const Album& album, const QString& name);
    // Stores the picture as the album's cover; false, with the old cover kept, when it cannot.
    bool setCover(const QUrl& picture, const Album& album);
    void removeCover(const Album& album);
    // The cover chooser's answer: a confirmed local file becomes the cover; a cancel (empty URL) does
    // nothing.
    void coverChosen(const QUrl& picture, const Album& album);

private:
    LibraryEdits m_edits;
    Changed m_changed;
};
