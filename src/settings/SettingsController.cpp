/*
 * Builds the settings page from the section table and keeps one visit's key draft, key-editing
 * flag and accent reading. The accent is read from Defaults and re-signalled when its key changes.
 */
#include "SettingsController.h"

#include "core/Defaults.h"
#include "core/SettingKeys.h"
#include "shell/look/Accent.h"

namespace {
// In list order.
constexpr SettingsPage::Entry table[] = {
    {"music", "folder, new music, last.fm", "MusicRows"},
    {"playback", "pausing, the light", "PlaybackRows"},
    {"theme", "light or dark, accent", "ThemeRows"},
    {"quickplay", "opening screen, smart dj, pins", "QuickplayRows"},
    {"artist pictures", "your own photos", "PictureRows"},
    {"about", "version, files, shortcuts", "AboutRows"},
};
} // namespace

// The table gives each section's title, subtitle and rows component, in list order.
SettingsController::SettingsController(QObject* parent) : SettingsPage(table, parent) {}

void SettingsController::setKeyDraft(const QString& draft) {
    if (draft == m_keyDraft) return;
    m_keyDraft = draft;
    emit keyDraftChanged();
}

void SettingsController::setEditingKey(bool on) {
    if (on == m_editingKey) return;
    m_editingKey = on;
    emit editingKeyChanged();
}

void SettingsController::setDefaults(Defaults* defaults) {
    if (defaults == m_defaults) return;
    // The old store's connection is cut before the swap, so its changes no longer signal here.
    disconnect(m_connection);
    m_defaults = defaults;
    if (defaults)
        m_connection = connect(defaults, &Defaults::changed, this, [this](const QString& key) {
            // Only the accent key matters; other keys are ignored.
            if (key == QLatin1String(SettingKeys::accent)) emit accentChoiceChanged();
        });
    emit defaultsChanged();
    // Emitted unconditionally because the new store may hold another accent.
    emit accentChoiceChanged();
}

QString SettingsController::accentChoice() const {
    const QString stored =
        m_defaults ? m_defaults->declared(QString::fromLatin1(SettingKeys::accent)).toString() : QString();
    // Any value fromRaw rejects becomes magenta.
    return AccentChoices::rawValue(AccentChoices::fromRaw(stored).value_or(AccentChoice::magenta));
}
