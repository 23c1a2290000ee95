/*
 * RootModel ties the main window's root to the settings, library, player, accent and appearance
 * stores, and to the Last.fm store. The constructor works out the scheme at once and reacts to
 * setting keys as Defaults reports them. shown() runs the start scan on every call, but only the
 * first call turns on m_following and connects the artist, queue, index and song signals, so
 * accent and Last.fm work waits until the window appears. updateScheme and updateAccent each
 * compare against a cached value (m_dark, m_accentKey) and return early when nothing changed.
 */
#include "RootModel.h"

#include "AppModel.h"
#include "core/Defaults.h"
#include "library/LibraryStore.h"
#include "look/Accent.h"
#include "look/AccentStore.h"
#include "look/ControlsPalette.h"
#include "platform/portal/SystemAppearance.h"
#include "playback/LastFMStore.h"
#include "playback/Player.h"

#include "core/SettingKeys.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// Defaults::changed reports keys as QStrings, so each key is converted once here rather than on
// every change.
const QString accentSetting = QString::fromLatin1(SettingKeys::accent);
const QString appearanceSetting = QString::fromLatin1(SettingKeys::appearance);
const QString modelSetting = QString::fromLatin1(SettingKeys::playerModel);
const QString finishSetting = QString::fromLatin1(SettingKeys::playerFinish);
} // namespace

RootModel::RootModel(Defaults& defaults, AppModel& app, LibraryStore& library, Player& player,
                     LastFMStore& lastFM, AccentStore& accent, SystemAppearance& appearance,
                     PlayerLookup playerLookup, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_app(app), m_library(library), m_player(player),
      m_lastFM(lastFM), m_accent(accent), m_appearance(appearance), m_playerLookup(std::move(playerLookup)) {
    // m_dark starts false, so a dark result emits darkChanged here, before anything outside can be
    // connected.
    updateScheme();
    connect(&appearance, &SystemAppearance::isDarkChanged, this, &RootModel::updateScheme);
    connect(&defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == appearanceSetting) updateScheme();
        if (key == modelSetting || key == finishSetting) emit chosenPlayerChanged();
        // Before shown() the accent is not followed; shown() computes it then, so a change made
        // before that is not lost.
        if (m_following && (key == accentSetting || key == modelSetting || key == finishSetting))
            updateAccent();
    });
    connect(&library, &LibraryStore::folderChanged, this, &RootModel::dropSentenceChanged);
}

bool RootModel::isDarkScheme(const QString& appearance, bool systemIsDark) {
    return AppearanceChoice::isDark(appearance, systemIsDark);
}

void RootModel::updateScheme() {
    const bool dark = isDarkScheme(m_defaults.declared(appearanceSetting).toString(), m_appearance.isDark());
    // Repeated appearance signals with the same outcome emit nothing.
    if (dark == m_dark) return;
    m_dark = dark;
    emit darkChanged();
}

void RootModel::dressControls(QQuickWindow* window) {
    if (!window) return;
    ControlsPalette::dress(window, m_dark);
    // Asked again as each of Qt's dialogs is first made in the window; it follows the scheme once.
    if (window->property("_velto_dressed").toBool()) return;
    window->setProperty("_velto_dressed", true);
    connect(this, &RootModel::darkChanged, window,
            [this, window] { ControlsPalette::dress(window, m_dark); });
}

QString RootModel::dropSentence() const {
    return QStringLiteral("VELTO copies songs into ") + QFileInfo(m_library.folder().path()).fileName() +
           QStringLiteral(", sorted by artist and album, and skips any it already has.");
}

PlayerLook RootModel::chosenPlayer() const {
    return m_playerLookup ? m_playerLookup(m_defaults) : PlayerLook{};
}

void RootModel::shown() {
    m_library.scanAtStart();
    // Later calls still rescan but connect nothing a second time.
    if (m_following) return;
    m_following = true;
    refreshLastFM();
    updateAccent();
    connect(&m_library, &LibraryStore::artistsChanged, this, &RootModel::refreshLastFM);
    for (auto signal : {&Player::queueChanged, &Player::indexChanged})
        connect(&m_player, signal, this, &RootModel::updateAccent);
    connect(&m_library, &LibraryStore::songsChanged, this, &RootModel::remapQueue);
}

void RootModel::refreshLastFM() {
    const qsizetype count = m_library.artists().size();
    // m_artistCount starts at -1, so the first call always refreshes, even with zero artists;
    // after that only a change in the number of artists sends names.
    if (count == m_artistCount) return;
    m_artistCount = count;
    QStringList names;
    names.reserve(count);
    for (const Artist& a : m_library.artists())
        names.append(a.name);
    m_lastFM.refresh(names, false);
}

QString RootModel::accentKey() const {
    const std::optional<Song> current = m_player.current();
    const QString cover = current ? m_library.artworkURL(*current).path() : QString();
    // With no song playing, the cover part is empty and the key ends in a space.
    return m_defaults.declared(accentSetting).toString() + QLatin1Char(' ') +
           m_defaults.declared(modelSetting).toString() + QLatin1Char(' ') +
           m_defaults.declared(finishSetting).toString() + QLatin1Char(' ') + cover;
}

void RootModel::updateAccent() {
    const QString key = accentKey();
    // Queue or index changes that keep the same cover and settings cost only this comparison.
    if (key == m_accentKey) return;
    m_accentKey = key;
    const std::optional<Song> current = m_player.current();
    const QUrl cover = current ? m_library.artworkURL(*current).toUrl() : QUrl();
    const AccentChoice choice =
        AccentChoices::fromRaw(m_defaults.stringValue(accentSetting)).value_or(AccentChoice::magenta);
    m_accent.update(choice, chosenPlayer().top, cover);
}

std::optional<QList<Song>>
RootModel::remapped(const QList<Song>& queue,
                    const std::function<std::optional<Song>(const QString&)>& lookup) {
    QList<Song> out = queue;
    bool changed = false;
    for (Song& song : out) {
        // A path the library lacks, or whose song is equal, keeps the queued value: in a queue of
        // three where only one song has newer tags, that one is replaced and the list is returned.
        if (auto newer = lookup(song.path()); newer && !(*newer == song)) {
            song = *newer;
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    return out;
}

void RootModel::remapQueue() {
    auto next = remapped(m_player.queue(), [this](const QString& path) { return m_library.song(path); });
    // Nothing changed, so the player's queue is not replaced and nothing is announced again.
    if (!next) return;
    m_player.setQueue(*next);
    m_player.updateNowPlaying();
}

bool RootModel::carriesFiles(const QList<QUrl>& urls) {
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void RootModel::drop(const QList<QUrl>& urls) {
    // The drop panel closes even when no local file is among the URLs.
    setDropping(false);
    QList<QUrl> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) files.append(url);
    if (!files.isEmpty()) m_library.bringIn(files);
}

bool RootModel::space(bool editingText) {
    // Returning false leaves the key to the text field being edited.
    if (editingText) return false;
    m_player.toggle();
    return true;
}

void RootModel::escape() {
    m_app.back();
}

void RootModel::setDropping(bool on) {
    if (m_dropping == on) return;
    m_dropping = on;
    emit droppingChanged();
}
