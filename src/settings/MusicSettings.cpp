/*
 * Backs the Music settings page with figures and state read from a LibraryStore and a LastFMStore.
 * It re-emits their change signals as its own, so QML bindings on the counts, the folder, scanning
 * and the Last.fm status refresh. The SettingsController page holds the key draft and the editing
 * flag. Each setter drops its old connections before connecting anew and emits every affected
 * signal. Any of the three objects may be null, in which case counts read 0 and Last.fm reads as
 * not connected.
 */
#include "MusicSettings.h"

#include "SettingsController.h"

#include "core/Text.h"
#include "library/LibraryStore.h"
#include "playback/LastFMStore.h"
#include "shell/look/Theme.h"

#include <QLocale>

MusicSettings::MusicSettings(QObject* parent) : QObject(parent) {}

void MusicSettings::setLibrary(LibraryStore* library) {
    if (library == m_library) return;
    // Old connections are dropped first, so signals from a replaced library stop arriving.
    for (const auto& c : std::as_const(m_libraryConnections))
        disconnect(c);
    m_libraryConnections.clear();
    m_library = library;
    if (library) {
        for (auto signal : {&LibraryStore::songsChanged, &LibraryStore::albumsChanged,
                            &LibraryStore::artistsChanged, &LibraryStore::duplicatesChanged})
            m_libraryConnections.append(connect(library, signal, this, &MusicSettings::collectionChanged));
        // Artist changes also change how many artists count as looked up.
        m_libraryConnections.append(
            connect(library, &LibraryStore::artistsChanged, this, &MusicSettings::recount));
        m_libraryConnections.append(
            connect(library, &LibraryStore::folderChanged, this, &MusicSettings::folderChanged));
        m_libraryConnections.append(
            connect(library, &LibraryStore::scanningChanged, this, &MusicSettings::scanningChanged));
    }
    // Everything derived from the library may have changed, so it is all recounted and announced.
    recount();
    emit libraryChanged();
    emit collectionChanged();
    emit folderChanged();
    emit scanningChanged();
}

void MusicSettings::setLastFM(LastFMStore* lastFM) {
    if (lastFM == m_lastFM) return;
    for (const auto& c : std::as_const(m_lastFMConnections))
        disconnect(c);
    m_lastFMConnections.clear();
    m_lastFM = lastFM;
    if (lastFM) {
        m_lastFMConnections.append(
            connect(lastFM, &LastFMStore::artistsChanged, this, &MusicSettings::recount));
        // A new key changes both the connected state and the status text.
        m_lastFMConnections.append(connect(lastFM, &LastFMStore::keyChanged, this, [this] {
            emit lastFMStateChanged();
            emit statusChanged();
        }));
        for (auto signal : {&LastFMStore::statusChanged, &LastFMStore::troubleChanged})
            m_lastFMConnections.append(connect(lastFM, signal, this, &MusicSettings::statusChanged));
    }
    recount();
    emit lastFMChanged();
    emit lastFMStateChanged();
    emit statusChanged();
}

void MusicSettings::setPage(SettingsController* page) {
    if (page == m_page) return;
    for (const auto& c : std::as_const(m_pageConnections))
        disconnect(c);
    m_pageConnections.clear();
    m_page = page;
    if (page) {
        // The draft and the editing flag decide connected and canSave.
        for (auto signal : {&SettingsController::keyDraftChanged, &SettingsController::editingKeyChanged})
            m_pageConnections.append(connect(page, signal, this, &MusicSettings::lastFMStateChanged));
    }
    emit pageChanged();
    emit lastFMStateChanged();
}

QString MusicSettings::figure(qint64 n) {
    // Grouped for the current locale: 12345 reads as "12,345" in English.
    return QLocale().toString(n);
}

QString MusicSettings::duplicatesText(qint64 n) {
    // Zero or fewer duplicates show no note at all.
    if (n <= 0) return {};
    return QString::number(n) +
           QStringLiteral(" more files are second copies of songs already here, and are left out.");
}

QString MusicSettings::songs() const {
    return figure(m_library ? m_library->songs().size() : 0);
}

QString MusicSettings::albums() const {
    return figure(m_library ? m_library->albums().size() : 0);
}

QString MusicSettings::artists() const {
    return figure(m_library ? m_library->artists().size() : 0);
}

QString MusicSettings::onDisk() const {
    return Theme::formatSize(m_library ? m_library->totalBytes() : 0);
}

QString MusicSettings::duplicatesNote() const {
    return duplicatesText(m_library ? m_library->duplicates().size() : 0);
}

QString MusicSettings::folderPath() const {
    return m_library ? m_library->folder().path() : QString();
}

bool MusicSettings::scanning() const {
    return m_library && m_library->scanning();
}

bool MusicSettings::connected() const {
    // While the key is being edited, the page reads as not connected even with a saved key.
    return m_lastFM && m_lastFM->hasKey() && !(m_page && m_page->editingKey());
}

bool MusicSettings::canSave() const {
    return m_page && !Text::trimmed(m_page->keyDraft()).isEmpty();
}

MusicSettings::Status MusicSettings::lastFMStatus(bool hasKey, bool trouble, const QString& status,
                                                  qsizetype lookedUp, qsizetype total) {
    // Checked in order. No key comes first. Trouble with a status shows that status alone, marked
    // off. A status without trouble follows "Connected, ", even when it is empty but not null.
    // With a null status, 3 of 10 gives "Connected. 3 of 10 artists looked up.".
    if (!hasKey) return {QStringLiteral("Not connected. Paste a free API key from Last.fm to start."), false};
    if (trouble && !status.isNull()) return {status, false};
    if (!status.isNull()) return {QStringLiteral("Connected, ") + status, true};
    return {QStringLiteral("Connected. %1 of %2 artists looked up.").arg(lookedUp).arg(total), true};
}

QVariantMap MusicSettings::status() const {
    const Status s = m_lastFM ? lastFMStatus(m_lastFM->hasKey(), m_lastFM->trouble(), m_lastFM->status(),
                                             m_lookedUp, m_library ? m_library->artists().size() : 0)
                              : lastFMStatus(false, false, {}, 0, 0);
    return {{QStringLiteral("text"), s.text}, {QStringLiteral("on"), s.on}};
}

void MusicSettings::recount() {
    qsizetype n = 0;
    if (m_library && m_lastFM) {
        const LastFMArtists& cached = m_lastFM->artists();
        for (const Artist& artist : m_library->artists())
            if (cached.contains(Text::lower(artist.name))) ++n;
    }
    // statusChanged fires only when the count moves.
    if (n == m_lookedUp) return;
    m_lookedUp = n;
    emit statusChanged();
}

QStringList MusicSettings::artistNames() const {
    QStringList names;
    if (!m_library) return names;
    names.reserve(m_library->artists().size());
    for (const Artist& artist : m_library->artists())
        names.append(artist.name);
    return names;
}

void MusicSettings::scan() {
    if (m_library) m_library->scan();
}

void MusicSettings::setWatching(bool on) {
    if (m_library) m_library->setWatching(on);
}

void MusicSettings::saveKey() {
    if (!m_page || !m_lastFM) return;
    // Surrounding whitespace is trimmed from the key, and a blank draft saves nothing.
    const QString key = Text::trimmed(m_page->keyDraft());
    if (key.isEmpty()) return;
    m_lastFM->setKey(key);
    // After saving, the draft is cleared, editing ends and every library artist is looked up with
    // the new key.
    m_page->setKeyDraft(QString());
    m_page->setEditingKey(false);
    lookUp();
}

void MusicSettings::changeKey() {
    if (!m_page || !m_lastFM) return;
    // Editing starts from the key that is currently saved.
    m_page->setKeyDraft(m_lastFM->key());
    m_page->setEditingKey(true);
}

void MusicSettings::cancelKey() {
    if (m_page) m_page->setEditingKey(false);
}

void MusicSettings::lookUp() {
    if (m_lastFM) m_lastFM->refresh(artistNames(), true);
}

void MusicSettings::forget() {
    if (m_lastFM) m_lastFM->forget();
}
