/*
 * Backs the player settings page by reading each setting from the Defaults store every time it is
 * asked for, and writing it straight back through that store. The page itself keeps only the
 * stores it was handed, the chosen-music model and the last total size of the music that would be
 * synced. Stores come either through the constructor or, when the page is created from QML,
 * through componentComplete; attach then connects their signals. A change to a watched setting key
 * re-emits settingsChanged. A change to the library, picks, playlists, likes, play counts or
 * sync.music reruns recount, which emits musicBytesChanged only when the total moves.
 */
#include "PlayerSettingsPage.h"

#include "SyncPlan.h"
#include "core/Defaults.h"
#include "core/SettingKeys.h"
#include "kit/LikesAndPlays.h"
#include "kit/SettingsPage.h"
#include "library/LibraryStore.h"
#include "library/PlayerMusic.h"
#include "library/PlaylistStore.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/AppStores.h"
#include "shell/look/Theme.h"

#include <QQmlEngine>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// A pocket player's music space per GB of its size; the summary page counts the same.
constexpr qint64 bytesPerGB = 930'000'000;

} // namespace

namespace {
// In list order.
constexpr SettingsPage::Entry table[] = {
    {"sync", "what goes on it", "PlayerSyncRows"},
    {"when syncing", "automatic, full", "PlayerWhenRows"},
    {"conversion", "formats, quality", "PlayerConversionRows"},
    {"player", "model, colour, name", "PlayerModelRows"},
};
} // namespace

// Until stores are attached, every read returns an undefined value and every write is dropped.
PlayerSettingsPage::PlayerSettingsPage(QObject* parent) : SettingsPage(table, parent) {}

PlayerSettingsPage::PlayerSettingsPage(const Stores& stores, QObject* parent) : SettingsPage(table, parent) {
    attach(stores);
}

// Asks AppStores::create for the stores through the engine this object belongs to. With no engine,
// or no stores returned, the page stays detached.
void PlayerSettingsPage::componentComplete() {
    QQmlEngine* engine = qmlEngine(this);
    AppStores* stores = engine ? AppStores::create(engine, nullptr) : nullptr;
    if (!stores) return;
    attach({stores->defaults, stores->library, stores->playlists, stores->playerMusic, stores->player,
            stores->app});
}

// Null members of stores are skipped, so a partial set still works, just with fewer updates. The
// emits after the connections make bindings reread values that now come from the new defaults.
void PlayerSettingsPage::attach(const Stores& stores) {
    m_stores = stores;
    if (stores.defaults)
        connect(stores.defaults, &Defaults::changed, this, &PlayerSettingsPage::settingChanged);
    if (stores.library)
        connect(stores.library, &LibraryStore::songsChanged, this, &PlayerSettingsPage::recount);
    // The picks and playlists decide which songs go on under the "choose" setting, so both trigger
    // a recount.
    if (stores.picks) connect(stores.picks, &PlayerMusic::picksChanged, this, &PlayerSettingsPage::recount);
    if (stores.playlists)
        connect(stores.playlists, &PlaylistStore::playlistsChanged, this, &PlayerSettingsPage::recount);
    // The automatic playlists among the picks ("liked", "most played") follow the likes and play counts.
    if (stores.player) {
        connect(stores.player, &Player::likesChanged, this, &PlayerSettingsPage::recount);
        connect(stores.player, &Player::playCountsChanged, this, &PlayerSettingsPage::recount);
    }
    // showsBar depends only on the app's sample player flag, so it has its own signal.
    if (stores.app)
        connect(stores.app, &AppModel::samplePlayerChanged, this, &PlayerSettingsPage::showsBarChanged);
    // The chosen-music model gets the library, playlists, picks and player, but not defaults or
    // app.
    m_chosenMusic.attach({stores.library, stores.playlists, stores.picks, stores.player});
    emit settingsChanged();
    emit showsBarChanged();
    // Runs last because it reads music() through m_stores.defaults, which must already be set.
    recount();
}

void PlayerSettingsPage::settingChanged(const QString& changed) {
    // Built once, on the first call. Keys outside this set, such as other pages' settings, raise
    // no signal here.
    static const QSet<QString> keys = [] {
        QSet<QString> out;
        for (const char* key :
             {SettingKeys::syncMusic, SettingKeys::syncAuto, SettingKeys::syncRemoveDeleted,
              SettingKeys::syncWhenFull, SettingKeys::syncConvert, SettingKeys::syncQuality,
              SettingKeys::syncKeepCopies, SettingKeys::playerName, SettingKeys::playerModel,
              SettingKeys::playerFinish, SettingKeys::playerCapacity})
            out.insert(QString::fromLatin1(key));
        return out;
    }();
    if (!keys.contains(changed)) return;
    emit settingsChanged();
    // Of these keys, only sync.music is read by recount, so the other keys never change the byte
    // total.
    if (changed == QLatin1String(SettingKeys::syncMusic)) recount();
}

// Needs defaults, library, playlists and picks; if any is missing the total is 0. The player is
// optional, and without it an empty LikesAndPlays is passed. Negative song sizes count as zero:
// songs of 5,000,000 and -1 bytes sum to 5,000,000.
void PlayerSettingsPage::recount() {
    qint64 bytes = 0;
    if (m_stores.defaults && m_stores.library && m_stores.playlists && m_stores.picks) {
        const LikesAndPlays counts = m_stores.player ? likesAndPlays(*m_stores.player) : LikesAndPlays();
        for (const Song& song :
             SyncPlan::songs(music(), *m_stores.library, *m_stores.playlists, *m_stores.picks, counts))
            bytes += std::max<qint64>(0, song.bytes);
    }
    // Emits nothing when the total is unchanged, so repeated store signals don't churn the bar.
    if (bytes == m_musicBytes) return;
    m_musicBytes = bytes;
    emit musicBytesChanged();
}

// Without defaults this gives an undefined QJsonValue, so the getters return an empty string,
// false or 0.
QJsonValue PlayerSettingsPage::read(const char* key) const {
    return m_stores.defaults ? m_stores.defaults->declared(QString::fromLatin1(key)) : QJsonValue();
}

// Does nothing without defaults.
void PlayerSettingsPage::write(const char* key, const QJsonValue& value) {
    if (m_stores.defaults) m_stores.defaults->set(QString::fromLatin1(key), value);
}

QString PlayerSettingsPage::music() const {
    return read(SettingKeys::syncMusic).toString();
}
void PlayerSettingsPage::setMusic(const QString& value) {
    write(SettingKeys::syncMusic, value);
}
bool PlayerSettingsPage::autoSync() const {
    return read(SettingKeys::syncAuto).toBool();
}
void PlayerSettingsPage::setAutoSync(bool on) {
    write(SettingKeys::syncAuto, on);
}
bool PlayerSettingsPage::removeDeleted() const {
    return read(SettingKeys::syncRemoveDeleted).toBool();
}
void PlayerSettingsPage::setRemoveDeleted(bool on) {
    write(SettingKeys::syncRemoveDeleted, on);
}
QString PlayerSettingsPage::whenFull() const {
    return read(SettingKeys::syncWhenFull).toString();
}
void PlayerSettingsPage::setWhenFull(const QString& value) {
    write(SettingKeys::syncWhenFull, value);
}
bool PlayerSettingsPage::convert() const {
    return read(SettingKeys::syncConvert).toBool();
}
void PlayerSettingsPage::setConvert(bool on) {
    write(SettingKeys::syncConvert, on);
}
double PlayerSettingsPage::quality() const {
    return read(SettingKeys::syncQuality).toDouble();
}
// NaN and infinities are dropped. Finite values are truncated toward zero, so 255.9 is stored as
// 255.
void PlayerSettingsPage::setQuality(double kbps) {
    // The segments offer whole numbers only.
    if (std::isfinite(kbps)) write(SettingKeys::syncQuality, qint64(kbps));
}
bool PlayerSettingsPage::keepCopies() const {
    return read(SettingKeys::syncKeepCopies).toBool();
}
void PlayerSettingsPage::setKeepCopies(bool on) {
    write(SettingKeys::syncKeepCopies, on);
}
QString PlayerSettingsPage::name() const {
    return read(SettingKeys::playerName).toString();
}
void PlayerSettingsPage::setName(const QString& name) {
    write(SettingKeys::playerName, name);
}

// With music set to "none" the figure is a dash, whatever bytes were last counted.
QString PlayerSettingsPage::musicFigure() const {
    return music() == QLatin1String("none") ? QStringLiteral("\u2014") : Theme::formatSize(m_musicBytes);
}

// A value outside the three known ones gets an empty help line.
QString PlayerSettingsPage::musicHelp() const {
    const QString m = music();
    if (m == QLatin1String("all")) return QStringLiteral("Every song in your collection.");
    if (m == QLatin1String("choose"))
        return QStringLiteral(
            "Right-click an artist, album or song and choose Add to Player, or drag it onto the "
            "player at the bottom left.");
    if (m == QLatin1String("none")) return QStringLiteral("Music stays on this computer.");
    return {};
}

// Every value other than "stop", including an empty one, gets the least-played text.
QString PlayerSettingsPage::whenFullHelp() const {
    return whenFull() == QLatin1String("stop") ? QStringLiteral("Sync stops and tells you what didn't fit.")
                                               : QStringLiteral("Songs you play least are left off first.");
}

// Exact comparison: only 192, 256 and 320 have text. setQuality stores whole numbers, so a stored
// 256 reads back as 256.0 and matches.
QString PlayerSettingsPage::qualityHelp() const {
    const double q = quality();
    if (q == 192) return QStringLiteral("Fits more songs. Fine for earbuds.");
    if (q == 256) return QStringLiteral("Recommended. Hard to tell from the original.");
    if (q == 320) return QStringLiteral("Best sound, takes the most space.");
    return {};
}

// Without defaults this is a default-constructed ChosenPlayer, and every derived property follows
// from it.
ChosenPlayer PlayerSettingsPage::chosen() const {
    return m_stores.defaults ? ChosenPlayer::stored(*m_stores.defaults) : ChosenPlayer();
}

// Builds one card per Ivra::allModels entry.
QVariantList PlayerSettingsPage::modelCards() const {
    const ChosenPlayer player = chosen();
    QVariantList out;
    for (IvraModel model : Ivra::allModels()) {
        const bool selected = model == player.model();
        // Every model except flash is captioned "ivra hd". Flash lists its capacities joined by a
        // middle dot, so capacities 1, 2 and 4 give "ivra 1 · 2 · 4".
        QString caption = QStringLiteral("ivra hd");
        if (model == IvraModel::flash) {
            QStringList sizes;
            for (int gb : Ivra::capacities(model))
                sizes.append(QString::number(gb));
            caption = QStringLiteral("ivra ") + sizes.join(QStringLiteral(" \u00B7 "));
        }
        // The selected card shows the user's chosen finish; every other card shows its model's
        // signature finish.
        out.append(QVariantMap{{QStringLiteral("model"), Ivra::rawValue(model)},
                               {QStringLiteral("caption"), caption},
                               {QStringLiteral("finish"),
                                QVariant::fromValue(selected ? player.finish() : Ivra::signature(model))},
                               {QStringLiteral("selected"), selected}});
    }
    return out;
}

QVariantList PlayerSettingsPage::swatches() const {
    const ChosenPlayer player = chosen();
    QVariantList out;
    // Selection uses IvraFinish equality against the stored finish.
    for (const IvraFinish& finish : Ivra::finishes(player.model()))
        out.append(QVariantMap{{QStringLiteral("finish"), QVariant::fromValue(finish)},
                               {QStringLiteral("name"), finish.name},
                               {QStringLiteral("selected"), finish == player.finish()}});
    return out;
}

// Uppercases a letter at the start or right after whitespace, and leaves everything else alone.
// "space grey" becomes "Space Grey", but "(red)" stays as it is, because the bracket clears start
// before the r.
QString PlayerSettingsPage::capitalised(const QString& name) {
    QString out = name;
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter()) c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

QString PlayerSettingsPage::colourHelp() const {
    const ChosenPlayer player = chosen();
    const qsizetype count = Ivra::finishes(player.model()).size();
    // Fewer than two finishes, zero included, uses the finish name as stored, without capitalising
    // it.
    if (count < 2) return QStringLiteral("It only came in ") + player.finish().name + QLatin1Char('.');
    return capitalised(player.finish().name) + QStringLiteral(", one of the ") + QString::number(count) +
           QStringLiteral(" colours it came in.");
}

// One option per capacity of the chosen model, such as value 4 with label "4 GB".
QVariantList PlayerSettingsPage::capacityOptions() const {
    QVariantList out;
    for (int gb : Ivra::capacities(chosen().model()))
        out.append(QVariantMap{{QStringLiteral("value"), gb},
                               {QStringLiteral("label"), QString::number(gb) + QStringLiteral(" GB")}});
    return out;
}

QString PlayerSettingsPage::sizeHelp() const {
    return Theme::formatSize(musicSpace()) + QStringLiteral(" of it is free for music and the rest.");
}

bool PlayerSettingsPage::showsBar() const {
    return m_stores.app && m_stores.app->samplePlayer();
}

// Chosen capacity in GB times 930,000,000: 4 GB gives 3,720,000,000 bytes. PlayerSummaryPage uses
// the same factor.
qint64 PlayerSettingsPage::musicSpace() const {
    return qint64(chosen().capacity()) * bytesPerGB;
}

// Unknown raw strings are ignored. Otherwise three keys are written: the model, its signature
// finish and a capacity of 0 rather than a real size.
void PlayerSettingsPage::chooseModel(const QString& raw) {
    const std::optional<IvraModel> model = Ivra::modelFromRaw(raw);
    if (!model) return;
    write(SettingKeys::playerModel, Ivra::rawValue(*model));
    write(SettingKeys::playerFinish, Ivra::signature(*model).name);
    write(SettingKeys::playerCapacity, 0);
}

// The name is written as given, with no check against the chosen model's finishes.
void PlayerSettingsPage::chooseFinish(const QString& name) {
    write(SettingKeys::playerFinish, name);
}

void PlayerSettingsPage::chooseCapacity(int gigabytes) {
    write(SettingKeys::playerCapacity, gigabytes);
}

// Only clears the sample player flag. The stored player settings stay.
void PlayerSettingsPage::forget() {
    if (m_stores.app) m_stores.app->setSamplePlayer(false);
}
