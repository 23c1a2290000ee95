/*
 * Works out the library's status line and empty-page texts from a LibraryStore and the shared
 * save-trouble state. Any of the store's four watched signals, or a SaveTrouble change, raises the
 * one `changed` signal. Every property is recomputed on each read through the static functions,
 * which take plain values.
 */
#include "LibraryStatus.h"

#include "core/SaveTrouble.h"

LibraryStatus::LibraryStatus(QObject* parent) : QObject(parent) {
    // Save trouble is watched from construction, before and without any library.
    connect(&SaveTrouble::shared(), &SaveTrouble::changed, this, &LibraryStatus::changed);
}

void LibraryStatus::setLibrary(LibraryStore* library) {
    if (library == m_library) return;
    // Cuts every connection from the old store to this object before wiring the new one, so the
    // old store's signals no longer raise `changed`.
    if (m_library) disconnect(m_library, nullptr, this, nullptr);
    m_library = library;
    if (library) {
        for (auto signal : {&LibraryStore::scanningChanged, &LibraryStore::scanProgressChanged,
                            &LibraryStore::importStatusChanged, &LibraryStore::folderChanged})
            connect(library, signal, this, &LibraryStatus::changed);
    }
    emit libraryChanged();
    emit changed();
}

QString LibraryStatus::statusText(const std::optional<QString>& importStatus, bool scanning,
                                  ScanProgress progress, const std::optional<QString>& saveTrouble) {
    if (importStatus) return *importStatus;
    if (saveTrouble) return cannotSaveText(*saveTrouble);
    if (!scanning) return {};
    // A total below 1 means the scan has not yet counted the songs.
    if (progress.total < 1) return QStringLiteral("looking for songs");
    // Plain digits whatever the locale: "1200", never "1,200" or "1.200".
    return QStringLiteral("reading %1 of %2 songs")
        .arg(QString::number(progress.done), QString::number(progress.total));
}

QString LibraryStatus::emptyTitle(bool scanning) {
    return scanning ? QStringLiteral("reading your music") : QStringLiteral("your music goes here");
}

QString LibraryStatus::emptyExplanation(const QString& folderPath) {
    return QStringLiteral("VELTO looks for songs in ") + folderPath +
           QStringLiteral(", and keeps an eye on it for new ones. You can also drop songs or folders on "
                          "this window to copy them in.");
}

QString LibraryStatus::text() const {
    // Without a library the line stays empty, even while data cannot be saved.
    if (!m_library) return {};
    return statusText(m_library->importStatus(), m_library->scanning(), m_library->scanProgress(),
                      SaveTrouble::shared().reason());
}

QString LibraryStatus::title() const {
    return emptyTitle(m_library && m_library->scanning());
}

QString LibraryStatus::explanation() const {
    return emptyExplanation(m_library ? m_library->folder().path() : QString());
}

bool LibraryStatus::offersButtons() const {
    // Without a library the buttons show; with one, only while it neither scans nor has an import
    // status.
    return !m_library || (!m_library->scanning() && !m_library->importStatus());
}
