/*
 * Drives the player summary page. It holds the stores, a SyncRun that carries out a copy and
 * reports on it, and the latest SyncPlan, which is worked out on a one-thread pool. Store and
 * setting changes reach replanIfKeyChanged, which builds a text key from the plan's inputs and
 * replans only when that key differs. replan gathers songs on the calling thread, runs
 * SyncPlan::make on the worker and queues the result back to showPlan, where a generation number
 * drops stale plans. startSync hands the plan's going list to the run, and the run's changed
 * signal surfaces as runChanged and, when animated, runEnded.
 */
#include "PlayerSummaryPage.h"

#include "SyncStatus.h"
#include "core/Defaults.h"
#include "core/HandOff.h"
#include "core/SettingKeys.h"
#include "kit/LikesAndPlays.h"
#include "library/LibraryStore.h"
#include "library/PlayerMusic.h"
#include "library/PlaylistStore.h"
#include "playback/Player.h"
#include "shell/AppModel.h"
#include "shell/AppStores.h"

#include <QPointer>
#include <QQmlEngine>

namespace {

// A pocket player's music space per GB of its size.
constexpr qint64 bytesPerGB = 930'000'000;

QString key(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

// The first SyncRun has an empty finish callback; attach replaces it. The single worker thread
// makes plans run one at a time, in the order they were started.
PlayerSummaryPage::PlayerSummaryPage(QObject* parent) : QObject(parent), m_clock(RunClock::system()) {
    m_run = new SyncRun(m_clock, {}, this);
    m_planner.setMaxThreadCount(1);
}

// The clock is injected here, while the other constructor uses the system clock.
PlayerSummaryPage::PlayerSummaryPage(const Stores& stores, std::shared_ptr<RunClock> clock, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)) {
    m_run = new SyncRun(m_clock, {}, this);
    m_planner.setMaxThreadCount(1);
    attach(stores);
}

PlayerSummaryPage::~PlayerSummaryPage() {
    // Leaving the page ends a run under way without writing anything.
    m_run->end();
    // The plan under way hands its result to this page: let it end while the page still stands (what it
    // handed back is dropped with the page).
    m_planner.waitForDone();
}

void PlayerSummaryPage::componentComplete() {
    QQmlEngine* engine = qmlEngine(this);
    AppStores* stores = engine ? AppStores::create(engine, nullptr) : nullptr;
    if (!stores) return;
    attach({stores->defaults, stores->library, stores->playlists, stores->playerMusic, stores->player,
            stores->app});
}

// Replaces the run so its finish callback can write sync.last into these defaults. The QPointer
// makes the callback skip the write if Defaults is gone by then.
void PlayerSummaryPage::attach(const Stores& stores) {
    m_stores = stores;
    delete m_run;
    // The end of a finished run is remembered as seconds since 1970.
    QPointer<Defaults> defaults = stores.defaults;
    m_run = new SyncRun(
        m_clock,
        [defaults](double now) {
            if (defaults) defaults->set(key(SettingKeys::syncLast), now);
        },
        this);
    // The run's change becomes runChanged; an animated change also ends the run on screen through
    // runEnded.
    connect(m_run, &SyncRun::changed, this, [this](bool animated) {
        emit runChanged();
        if (animated) emit runEnded();
    });
    if (stores.defaults)
        connect(stores.defaults, &Defaults::changed, this, &PlayerSummaryPage::settingChanged);
    // Library and pick changes only replan when they alter the plan key.
    if (stores.library)
        connect(stores.library, &LibraryStore::songsChanged, this, &PlayerSummaryPage::replanIfKeyChanged);
    if (stores.picks)
        connect(stores.picks, &PlayerMusic::picksChanged, this, &PlayerSummaryPage::replanIfKeyChanged);
    // The emits let bindings reread from the new stores; replanIfKeyChanged then starts the first
    // plan.
    emit playerChanged();
    emit runChanged();
    replanIfKeyChanged();
}

// Player keys refresh the player lines, and sync.last refreshes the run text. Every key, whatever
// it is, then goes through the key check, which ignores changes that don't affect the plan.
void PlayerSummaryPage::settingChanged(const QString& changed) {
    const auto is = [&](const char* name) { return changed == QLatin1String(name); };
    if (is(SettingKeys::playerName) || is(SettingKeys::playerModel) || is(SettingKeys::playerFinish) ||
        is(SettingKeys::playerCapacity))
        emit playerChanged();
    if (is(SettingKeys::syncLast)) emit runChanged();
    replanIfKeyChanged();
}

ChosenPlayer PlayerSummaryPage::chosen() const {
    return m_stores.defaults ? ChosenPlayer::stored(*m_stores.defaults) : ChosenPlayer();
}

QString PlayerSummaryPage::name() const {
    return m_stores.defaults ? m_stores.defaults->declared(key(SettingKeys::playerName)).toString()
                             : QString();
}

QString PlayerSummaryPage::capacityText() const {
    return QString::number(chosen().capacity()) + QStringLiteral("GB");
}

QString PlayerSummaryPage::statusName() const {
    const ChosenPlayer player = chosen();
    return player.nameText() + QStringLiteral(" \u00B7 ") + player.finish().name;
}

qint64 PlayerSummaryPage::capacityBytes() const {
    return qint64(chosen().capacity()) * bytesPerGB;
}

// Without defaults the key is empty. Otherwise it joins, with spaces, the song count, music
// setting, picks hash, capacity in bytes, when-full rule, conversion flag and quality to 17
// significant digits.
QString PlayerSummaryPage::planKey() const {
    if (!m_stores.defaults) return {};
    const Defaults& d = *m_stores.defaults;
    QStringList ids;
    if (m_stores.picks)
        for (const PlayerPick& pick : m_stores.picks->picks())
            ids.append(pick.id());
    // Equal pick lists give equal hashes within a run of the program, which is all the key needs.
    const size_t picksHash = qHash(ids.join(QChar(1)), 0);
    const double quality = d.declared(key(SettingKeys::syncQuality)).toDouble();
    return QStringList{QString::number(m_stores.library ? m_stores.library->songs().size() : 0),
                       d.declared(key(SettingKeys::syncMusic)).toString(),
                       QString::number(picksHash),
                       QString::number(capacityBytes()),
                       d.declared(key(SettingKeys::syncWhenFull)).toString(),
                       d.declared(key(SettingKeys::syncConvert)).toBool() ? QStringLiteral("true")
                                                                          : QStringLiteral("false"),
                       QString::number(quality, 'g', 17)}
        .join(QLatin1Char(' '));
}

// All four stores are needed. A key built with defaults always contains spaces, so the first call
// after attaching never matches an empty m_key and always plans.
void PlayerSummaryPage::replanIfKeyChanged() {
    if (!m_stores.defaults || !m_stores.library || !m_stores.playlists || !m_stores.picks) return;
    const QString now = planKey();
    if (m_key == now) return;
    m_key = now;
    replan();
}

void PlayerSummaryPage::replan() {
    const Defaults& d = *m_stores.defaults;
    const QString music = d.declared(key(SettingKeys::syncMusic)).toString();
    const LikesAndPlays counts = m_stores.player ? likesAndPlays(*m_stores.player) : LikesAndPlays();
    // What goes on is gathered here, where the stores live; the plan is worked out on a worker from copies.
    const QList<Song> songs =
        SyncPlan::songs(music, *m_stores.library, *m_stores.playlists, *m_stores.picks, counts);
    const qint64 capacity = capacityBytes();
    const QString whenFull = d.declared(key(SettingKeys::syncWhenFull)).toString();
    const bool convert = d.declared(key(SettingKeys::syncConvert)).toBool();
    const double qualitySetting = d.declared(key(SettingKeys::syncQuality)).toDouble();
    // Non-finite settings and magnitudes of 1e15 or more become 0, which keeps the conversion to
    // qint64 in range; 256.7 becomes 256.
    const qint64 quality =
        std::isfinite(qualitySetting) && std::abs(qualitySetting) < 1e15 ? qint64(qualitySetting) : 0;
    // The generation marks the newest plan, and showPlan accepts only that one.
    ++m_planGeneration;
    ++m_plansStarted;
    // Kept for showPlan's list. They always belong to the newest generation, which is the only one
    // showPlan shows.
    m_planQuality = quality;
    m_planMusic = music;
    // A plan still waiting for the worker is overtaken before it starts; one under way is dropped when it
    // comes.
    m_planner.clear();
    m_planner.start(
        handOff([this, generation = m_planGeneration, songs, capacity, whenFull, convert, quality, counts] {
            SyncPlan plan = SyncPlan::make(songs, capacity, whenFull, convert, quality,
                                           [&counts](const Song& s) { return counts.plays(s.url.path()); });
            // Posts the finished plan back to this object's thread, where the stores and signals
            // live.
            QMetaObject::invokeMethod(this, handOff([this, generation, plan = std::move(plan)]() mutable {
                                          showPlan(generation, std::move(plan));
                                      }),
                                      Qt::QueuedConnection);
        }));
}

// Plans from older generations are dropped. m_planApplied records which generation is on show.
void PlayerSummaryPage::showPlan(quint64 generation, SyncPlan plan) {
    if (generation != m_planGeneration) return;
    m_planApplied = generation;
    m_plan = std::move(plan);
    m_planList.show(m_plan, m_planQuality, m_planMusic);
    emit planChanged();
    emit runChanged(); // whether "sync now" is offered, and the summary's counts
}

QString PlayerSummaryPage::heading() const {
    return SyncStatus::heading(m_run->phase());
}

// The last-sync time is shown only while idle. Without defaults it is worked out from 0.
QString PlayerSummaryPage::bigLine() const {
    QString last;
    if (m_run->phase() == SyncRun::Phase::idle)
        last = SyncStatus::when(
            m_stores.defaults ? m_stores.defaults->declared(key(SettingKeys::syncLast)).toDouble() : 0);
    return SyncStatus::bigLine(m_run->phase(), m_run->count(), int(m_run->songs().size()), last);
}

// Dividing by at least 1 keeps an empty run at 0 instead of dividing by zero.
double PlayerSummaryPage::progress() const {
    return double(m_run->count()) / std::max<qsizetype>(m_run->songs().size(), 1);
}

// The song being copied is the one just counted: with 3 counted, songs[2]. An index past the end
// gives null.
const Song* PlayerSummaryPage::currentSong() const {
    if (!showsSong()) return nullptr;
    const qsizetype i = m_run->count() - 1;
    return i < m_run->songs().size() ? &m_run->songs().at(i) : nullptr;
}

QString PlayerSummaryPage::songTitle() const {
    const Song* s = currentSong();
    return s ? s->title : QString();
}

QString PlayerSummaryPage::songArtist() const {
    const Song* s = currentSong();
    return s ? s->artist : QString();
}

QUrl PlayerSummaryPage::songFile() const {
    const Song* s = currentSong();
    return s ? s->url.toUrl() : QUrl();
}

QString PlayerSummaryPage::doneSummary() const {
    return SyncStatus::doneSummary(m_run->songs(), m_plan);
}

// Ignored while copying. Before the first plan is shown, m_plan is still the default-constructed
// plan.
void PlayerSummaryPage::startSync() {
    if (isCopying()) return;
    m_run->start(m_plan.going);
}

void PlayerSummaryPage::stopSync() {
    m_run->stop();
}

// Does nothing without the app model.
void PlayerSummaryPage::openSettings() {
    if (m_stores.app) m_stores.app->go(Nav::Page::playerSettings);
}
