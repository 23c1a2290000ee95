#pragma once

#include "library/Album.h"
#include "platform/portal/FileChooser.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

class LibraryStore;

// The window's ways of choosing music, and the texts its choosers show: "Add Music…" (songs or a folder to
// copy into the music folder), "Choose Music Folder…" and the words of the album cover's chooser. Each asks
// the desktop's own chooser through its portal where one runs; else the window's own dialog where Qt can
// show one (chooserFallback, chooseFolderRequested); else a word on the library's status line, since that
// dialog would end the program. The answers go to the library.
class MusicChoosers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QUrl chooseFolderStart READ chooseFolderStart NOTIFY chooseFolderStartChanged)
public:
    explicit MusicChoosers(LibraryStore& library, QObject* parent = nullptr);

    // "Choose Music Folder…": a chooser of one folder, opened in the music folder and confirmed with
    // chooseFolderButton, whose answer goes to LibraryStore::useFolder.
    Q_INVOKABLE void chooseFolder();
    Q_INVOKABLE static QString chooseFolderButton() { return QStringLiteral("Use this folder"); }
    // Where the window's own chooser of the music folder opens: in the music folder, or the nearest folder
    // above it while it is not there.
    QUrl chooseFolderStart() const;
    static QString chooseFolderTitle() { return QStringLiteral("Choose Music Folder"); }

    // "Add Music…": the window shows its file and folder choosers and hands the choice to
    // LibraryStore::bringIn. Every chooser of music (the desktop's and the window's own) is confirmed with
    // addMusicButton and shows the playable files under audioFilesFilter.
    Q_INVOKABLE void addMusic() { emit addMusicRequested(); }
    Q_INVOKABLE static QString addMusicButton() { return QStringLiteral("Add"); }
    static QString audioFilesName() { return QStringLiteral("Audio files"); }
    // "Audio files (*.mp3 *.m4a …)", with every playable extension, as a file dialog's name filter.
    Q_INVOKABLE static QString audioFilesFilter();
    Q_INVOKABLE QString addMusicMessage() const;
    // Where the window's own choosers of Add Music… open: the home folder, above the places new music comes
    // from (the music folder itself is what the songs are copied into).
    Q_INVOKABLE static QUrl addMusicFolder() { return chooserStartFolder(QStandardPaths::HomeLocation); }
    // "songs…" (or, with `folder`, "folder…") of Add Music….
    Q_INVOKABLE void chooseMusic(bool folder);

    static QString noChooserText() {
        return noChooserText(QStringLiteral("drop songs on the window instead"));
    }
    // The word where no chooser can be shown, with what to do instead when there is something.
    static QString noChooserText(const QString& instead) {
        return QStringLiteral("no file chooser here") + (instead.isEmpty() ? QString() : ": " + instead);
    }

    // What the album cover's chooser shows.
    static QString coverChooseButton() { return QStringLiteral("Use Cover"); }
    static QString coverChooseMessage(const Album& album);

signals:
    void addMusicRequested();
    void chooserFallback(bool folder);
    void chooseFolderRequested();
    void chooseFolderStartChanged();

private:
    void askDesktop(const PortalFileChooser::Request& request, std::function<void(const QList<QUrl>&)> chosen,
                    std::function<void()> windowDialog, const QString& noChooser);

    LibraryStore& m_library;
    PortalFileChooser* m_chooser = nullptr;
    // Where the desktop chooser's answer goes: the one question asked of it last.
    std::function<void(const QList<QUrl>&)> m_chosen;
};
