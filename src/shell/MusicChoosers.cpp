#include "MusicChoosers.h"

#include "library/FolderWalk.h"
#include "library/LibraryScanner.h"
#include "library/LibraryStore.h"

#include <QFileInfo>

MusicChoosers::MusicChoosers(LibraryStore& library, QObject* parent) : QObject(parent), m_library(library) {
    connect(&library, &LibraryStore::folderChanged, this, &MusicChoosers::chooseFolderStartChanged);
}

QString MusicChoosers::addMusicMessage() const {
    return QStringLiteral("Choose songs or folders to copy into ") +
           QFileInfo(m_library.folder().path()).fileName() + QLatin1Char('.');
}

QString MusicChoosers::audioFilesFilter() {
    QStringList globs;
    for (const QString& extension : LibraryScanner::playableInOrder())
        globs << QStringLiteral("*.") + extension;
    return audioFilesName() + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString MusicChoosers::coverChooseMessage(const Album& album) {
    return QStringLiteral("Choose a cover for ") + album.title + QLatin1Char('.');
}

void MusicChoosers::askDesktop(const PortalFileChooser::Request& request,
                               std::function<void(const QList<QUrl>&)> chosen,
                               std::function<void()> windowDialog, const QString& noChooser) {
    if (!m_chooser) {
        // The process's shared session connection, opened here on the GUI thread at the user's first Add
        // Music…, Choose Music Folder… or cover choice if nothing opened it before: making it waits for the
        // bus to answer. Only a user's command comes here, after the first frame, and the chooser it asks
        // for is the bus's to show.
        m_chooser = new PortalFileChooser(QDBusConnection::sessionBus(), this);
        connect(m_chooser, &PortalFileChooser::chosen, this, [this](const QList<QUrl>& urls) {
            if (m_chosen) m_chosen(urls);
        });
    }
    m_chosen = std::move(chosen);
    switch (askChooser(*m_chooser, request)) {
    case ChooserRoute::portal:
        break;
    case ChooserRoute::windowDialog:
        windowDialog();
        break;
    case ChooserRoute::nowhere:
        m_library.showPassingStatus(noChooser);
        break;
    }
}

void MusicChoosers::chooseMusic(bool folder) {
    PortalFileChooser::Request request;
    request.title = addMusicMessage();
    request.acceptLabel = addMusicButton();
    request.folder = folder;
    request.multiple = !folder;
    request.filterName = audioFilesName();
    QStringList patterns;
    // Globs match case as written, and a song named "TRACK.MP3" is a song too.
    for (const QString& extension : LibraryScanner::playable())
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    patterns.sort();
    request.patterns = patterns;
    askDesktop(
        request, [this](const QList<QUrl>& urls) { m_library.bringIn(urls); },
        [this, folder] { emit chooserFallback(folder); }, noChooserText());
}

QUrl MusicChoosers::chooseFolderStart() const {
    return chooserStartFolder(m_library.folder().path());
}

void MusicChoosers::chooseFolder() {
    PortalFileChooser::Request request;
    request.title = chooseFolderTitle();
    request.acceptLabel = chooseFolderButton();
    request.folder = true;
    request.currentFolder = m_library.folder().path();
    askDesktop(
        request,
        [this](const QList<QUrl>& urls) {
            if (!urls.isEmpty()) m_library.useFolder(urls.first());
        },
        [this] { emit chooseFolderRequested(); }, noChooserText(QString()));
}
