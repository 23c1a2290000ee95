/*
 * Keeps the small player's wording of the playing song in step with a PlayingSong. The setters
 * hand the player or library on with the song's signal blocked, then run update once themselves.
 * Update emits changed only when a worded value differs.
 */
#include "MiniPlayerModel.h"

#include "core/Text.h"

MiniPlayerModel::MiniPlayerModel(QObject* parent) : QObject(parent) {
    connect(&m_song, &PlayingSong::changed, this, &MiniPlayerModel::update);
}

void MiniPlayerModel::setPlayer(Player* player) {
    if (m_song.player() == player) return;
    // Blocked so the song's change signal does not run update inside setPlayer; it runs once
    // below, after sourceChanged.
    const QSignalBlocker quiet(m_song);
    m_song.setPlayer(player);
    emit sourceChanged();
    update();
}

void MiniPlayerModel::setLibrary(LibraryStore* library) {
    if (m_song.library() == library) return;
    const QSignalBlocker quiet(m_song);
    m_song.setLibrary(library);
    emit sourceChanged();
    update();
}

void MiniPlayerModel::setWindows(WindowOpener* windows) {
    if (m_windows == windows) return;
    m_windows = windows;
    emit sourceChanged();
}

void MiniPlayerModel::update() {
    const bool present = m_song.present();
    const QString title = present ? Text::lower(m_song.title()) : nothingPlaying();
    // A song without an artist keeps the line too.
    const QString artist = present && !m_song.artist().isEmpty() ? m_song.artist() : noArtist();
    const QUrl cover = m_song.artwork();
    // A new song whose lines and cover word the same emits nothing.
    if (present == m_present && title == m_title && artist == m_artist && cover == m_cover) return;
    m_present = present;
    m_title = title;
    m_artist = artist;
    m_cover = cover;
    emit changed();
}

bool MiniPlayerModel::key(int key, int modifiers) {
    // Any modifier but the keypad flag refuses the key, so Shift+Space is left to others.
    if (modifiers & ~Qt::KeypadModifier) return false;
    if (key != Qt::Key_Space || !player()) return false;
    player()->toggle();
    return true;
}

bool MiniPlayerModel::openFullWindow() {
    return m_windows && m_windows->open(mainWindow());
}
