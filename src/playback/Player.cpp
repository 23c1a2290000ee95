// The player's queue and transport: what plays, moving through the queue, the engine's reports and acting on
// the watch on songs that make no progress; then the views' commands, and the desktop's controls and the end
// of the program. Likes and counts, volume and fades, the stall rule and Smart DJ are parts of their own.
#include "Player.h"

#include "PlayerKeys.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "library/LibraryStore.h"
#include "platform/gst/MediaBackend.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

Player::Player(Defaults& defaults, MediaBackend& backend, Random random, QString logPath, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_backend(backend), m_random(std::move(random)),
      m_likesAndCounts(defaults), m_loudness(defaults, backend), m_log(std::move(logPath)),
      m_smartDJ([this](qsizetype bound) { return m_random(bound); }, [this] { return taste(); },
                [this](const QList<Song>& mix, const QString& artist) { play(mix, 0, artist); },
                [this](const LibraryStore& library, const LastFMStore& lastFM) {
                    return std::make_unique<RelatedArtists>(library, m_log, m_likesAndCounts, lastFM);
                }) {
    if (!m_random)
        m_random = [](qsizetype bound) {
            return qsizetype(QRandomGenerator::global()->bounded(quint64(bound)));
        };
    const QJsonValue repeat = m_defaults.value(PlayerKeys::repeatAll);
    m_repeatAll = repeat.isBool() && repeat.toBool();
    m_backend.setTapSink(&m_levels);

    connect(&m_likesAndCounts, &LikesAndCounts::likesChanged, this, &Player::likesChanged);
    connect(&m_likesAndCounts, &LikesAndCounts::playCountsChanged, this, &Player::playCountsChanged);
    connect(&m_likesAndCounts, &LikesAndCounts::historyPathsChanged, this, &Player::historyPathsChanged);
    connect(&m_loudness, &VolumeAndFades::volumeChanged, this, &Player::volumeChanged);
    connect(this, &Player::queueChanged, this, &Player::noticeCurrent);
    connect(this, &Player::indexChanged, this, &Player::noticeCurrent);
    connect(this, &Player::queueChanged, this, &Player::timeLeftChanged);
    connect(this, &Player::indexChanged, this, &Player::timeLeftChanged);
    connect(this, &Player::positionChanged, this, &Player::timeLeftChanged);

    // The position follows the engine four times a second while a song plays.
    m_positionTimer.setInterval(250);
    connect(&m_positionTimer, &QTimer::timeout, this, &Player::observePosition);
    m_stallDeadline.setSingleShot(true);
    m_stallDeadline.setTimerType(Qt::PreciseTimer);
    connect(&m_stallDeadline, &QTimer::timeout, this, &Player::observePosition);
    m_now = Clock::milliseconds;
    connect(&m_backend, &MediaBackend::ready, this, &Player::onStarted);
    connect(&m_backend, &MediaBackend::ended, this, &Player::onEnded);
    connect(&m_backend, &MediaBackend::failed, this, &Player::onFailed);
    connect(&m_backend, &MediaBackend::outputUnavailable, this, [this](const QString& message) {
        qWarning() << "audio output:" << message;
        post(QStringLiteral("no sound output found, playing silently"));
    });
    observeQuit();
}

Player::~Player() {
    // The backend may outlive the player: its streaming thread must stop writing into our levels first.
    m_backend.setTapSink(nullptr);
}

// MARK: queue

void Player::play(const QList<Song>& songs, qsizetype from, std::optional<QString> smartDJ) {
    if (songs.isEmpty()) return;
    // A mix still waiting for its relations would replace this list: it is dropped.
    m_smartDJ.dropWaitingRequest();
    m_queue = songs;
    setIndex(int(std::clamp<qsizetype>(from, 0, songs.size() - 1)));
    setSmartDJArtist(std::move(smartDJ));
    m_smartDJ.letGoOfTheMix();
    if (m_shuffle) shuffleRest(false);
    emit queueReset();
    emit queueChanged();
    load();
}

void Player::playNext(const QList<Song>& songs) {
    if (songs.isEmpty()) return;
    if (m_queue.isEmpty()) {
        play(songs, 0);
        post(QStringLiteral("playing ") + describe(songs));
        return;
    }
    for (qsizetype i = 0; i < songs.size(); ++i)
        m_queue.insert(m_index + 1 + i, songs[i]);
    emit queueInserted(m_index + 1, int(songs.size()));
    emit queueChanged();
    post(QStringLiteral("playing ") + describe(songs) + QStringLiteral(" next"));
}

void Player::enqueue(const QList<Song>& songs) {
    if (songs.isEmpty()) return;
    if (m_queue.isEmpty()) {
        play(songs, 0);
        post(QStringLiteral("playing ") + describe(songs));
        return;
    }
    const int at = int(m_queue.size());
    m_queue.append(songs);
    emit queueInserted(at, int(songs.size()));
    emit queueChanged();
    post(QStringLiteral("added ") + describe(songs) + QStringLiteral(" to now playing"));
}

void Player::jump(int index) {
    if (index < 0 || index >= m_queue.size()) return;
    setIndex(index);
    load();
}

void Player::remove(int index) {
    if (index < 0 || index >= m_queue.size() || index == m_index) return;
    m_queue.removeAt(index);
    emit queueRemoved(index);
    // Keep naming the same song.
    if (index < m_index) setIndex(m_index - 1);
    emit queueChanged();
}

bool Player::continueMix() {
    const QList<Song> songs = m_smartDJ.more(m_queue);
    if (songs.isEmpty()) return false;
    const int at = int(m_queue.size());
    m_queue.append(songs);
    emit queueInserted(at, int(songs.size()));
    emit queueChanged();
    return true;
}

void Player::setQueue(QList<Song> queue) {
    const bool sameLength = queue.size() == m_queue.size();
    m_queue = std::move(queue);
    if (sameLength)
        emit queueReplaced();
    else
        emit queueReset();
    emit queueChanged();
}

void Player::setIndex(int index) {
    if (m_index == index) return;
    m_index = index;
    emit indexChanged();
}

std::optional<Song> Player::current() const {
    if (m_index < 0 || m_index >= m_queue.size()) return std::nullopt;
    return m_queue[m_index];
}

QList<Song> Player::upNext() const {
    if (m_index + 1 >= m_queue.size()) return {};
    return m_queue.mid(m_index + 1);
}

double Player::timeLeft() const {
    const std::optional<Song> song = current();
    if (!song) return 0;
    double left = std::max(0.0, song->duration - m_position);
    for (qsizetype i = m_index + 1; i < m_queue.size(); ++i)
        left += m_queue[i].duration;
    return left;
}

void Player::setSmartDJArtist(std::optional<QString> artist) {
    if (m_smartDJArtist == artist) return;
    m_smartDJArtist = std::move(artist);
    emit smartDJArtistChanged();
}

void Player::setShuffle(bool on) {
    if (m_shuffle == on) return;
    m_shuffle = on;
    // Turning it off keeps the shuffled order; turning it on again shuffles anew.
    if (on) shuffleRest();
    emit shuffleChanged();
}

void Player::shuffleRest(bool announce) {
    const qsizetype first = m_index + 1;
    if (first >= m_queue.size()) return;
    for (qsizetype last = m_queue.size() - 1; last > first; --last) {
        const qsizetype pick = first + m_random(last - first + 1);
        if (pick != last) m_queue.swapItemsAt(pick, last);
    }
    if (!announce) return;
    emit queueReordered();
    emit queueChanged();
}

// MARK: transport

void Player::load() {
    const std::optional<Song> song = current();
    if (!song) return;
    // The song's time runs from here: letting the last one go (the engine stops its threads) is part of it.
    restartStallClock(0, true);
    m_startedByEnd = false;
    finishListening();
    m_stopped = false;
    m_endedWhilePaused = false;
    m_listening = Listening{*song, Date::now(), m_smartDJArtist.has_value()};
    m_loudness.settle();
    m_generation = m_backend.load(song->path());
    m_backend.play();
    setPosition(0);
    m_awaitingStart = true;
    m_engineReset = false;
    setIsPlaying(true);
    m_likesAndCounts.countPlay(song->path());
    updateNowPlaying();
}

void Player::finishListening() {
    if (!m_listening) return;
    const Listening open = std::move(*m_listening);
    m_listening.reset();
    m_log.record(Listen{open.song.path(), open.song.albumArtist, open.start, m_position, open.song.duration,
                        open.mix});
}

void Player::next(bool automatic) {
    if (m_index + 1 >= m_queue.size()) continueMix();
    if (m_index + 1 < m_queue.size()) {
        setIndex(m_index + 1);
        load();
        m_startedByEnd = automatic;
        return;
    }
    if (m_repeatAll && !m_queue.isEmpty()) {
        setIndex(0);
        load();
        m_startedByEnd = automatic;
    } else if (automatic) {
        // The last song played to its end: it stays current, paused at its start.
        finishListening();
        m_backend.pause();
        m_backend.seekExact(0);
        setIsPlaying(false);
        setPosition(0);
        updateNowPlaying();
    }
}

void Player::previous() {
    if (m_position > restartThreshold || m_index == 0) {
        restart();
    } else {
        setIndex(m_index - 1);
        load();
    }
}

void Player::restart() {
    m_endedWhilePaused = false;
    m_startedByEnd = false;
    setPosition(0);
    m_backend.seekExact(0);
    restartStallClock(0, true);
    updateNowPlaying();
}

void Player::stop() {
    if (!current() || m_stopped) return;
    // At once, without the pause's fade: a stopped player is silent.
    m_loudness.pauseAtOnce();
    finishListening();
    m_backend.seekExact(0);
    setIsPlaying(false);
    setPosition(0);
    m_stopped = true;
    updateNowPlaying();
}

void Player::toggle() {
    if (!current()) return;
    // After the desktop's Stop the song plays again from its start, as a new listen.
    if (m_stopped) {
        load();
        return;
    }
    if (m_isPlaying) {
        setIsPlaying(false);
        if (std::exchange(m_startedByEnd, false) && liveTime() < pauseAfterEndSeconds) {
            // The listener paused the song that just ended, and the press arrived after its end had started
            // this one: it waits at its start, and none of it is heard under a fade.
            m_loudness.pauseAtOnce();
            setPosition(0);
            m_backend.seekExact(0);
        } else {
            m_loudness.pause();
        }
    } else {
        // The song ran out while paused: playing on goes past its end, as the end itself would have.
        if (std::exchange(m_endedWhilePaused, false)) {
            next(true);
            // At the end of the queue that leaves the last song at its start, and playing on plays it.
            if (m_isPlaying) return;
        }
        m_loudness.resume();
        restartStallClock();
        // An engine reset after a failure opens the song again: it has to start anew.
        if (m_engineReset) m_awaitingStart = true;
        m_engineReset = false;
        setIsPlaying(true);
    }
    updateNowPlaying();
}

void Player::seek(double seconds) {
    if (!std::isfinite(seconds)) return;
    // A stopped song moved somewhere is a paused one.
    m_stopped = false;
    m_endedWhilePaused = false;
    m_startedByEnd = false;
    setPosition(seconds);
    m_backend.seekExact(seconds);
    restartStallClock(seconds, true);
    updateNowPlaying();
}

void Player::scrub(double seconds) {
    if (!std::isfinite(seconds)) return;
    m_endedWhilePaused = false;
    m_startedByEnd = false;
    m_backend.seekFast(seconds);
    restartStallClock(NAN, true);
}

double Player::liveTime() const {
    const double now = m_backend.position();
    return std::isfinite(now) ? now : m_position;
}

void Player::setIsPlaying(bool playing) {
    if (playing || m_awaitingStart) {
        if (!m_positionTimer.isActive()) m_positionTimer.start();
    } else {
        m_positionTimer.stop();
        m_stallDeadline.stop();
    }
    if (m_isPlaying == playing) return;
    m_isPlaying = playing;
    emit isPlayingChanged();
}

void Player::setPosition(double seconds) {
    if (m_position == seconds) return;
    m_position = seconds;
    emit positionChanged();
}

void Player::observePosition() {
    const MediaBackend::Progress now = m_backend.progress();
    const qint64 wall = m_now();
    m_stall.see(now, current() ? current()->duration : 0.0, wall);
    if (std::isfinite(now.position)) setPosition(now.position);
    if (!m_isPlaying && !m_awaitingStart) {
        m_stallDeadline.stop();
        return;
    }
    const StallWatch::Verdict verdict = m_stall.verdict(wall);
    switch (verdict.kind) {
    case StallWatch::Verdict::Kind::playingOn:
        m_stallDeadline.stop();
        return;
    case StallWatch::Verdict::Kind::atTheEnd:
        qWarning() << "no end of stream from" << (current() ? current()->path() : QString())
                   << "at its end: going on";
        onEnded(m_generation);
        return;
    case StallWatch::Verdict::Kind::stalled:
        cannotPlay(QStringLiteral("no progress"));
        return;
    case StallWatch::Verdict::Kind::waitUntil:
        // Told when the limit comes, not at the first look after it; but never sooner than a few
        // milliseconds apart, since an engine whose clock stands still (a hung output) leaves the remainder
        // where it was.
        m_stallDeadline.start(int(std::max<qint64>(verdict.until - wall, 20)));
        return;
    }
}

void Player::onStarted(quint64 generation) {
    if (generation != m_generation || generation != m_backend.generation()) return;
    m_awaitingStart = false;
    // Paused before it started: now that it has, the paused engine rests and so does the observer.
    if (!m_isPlaying) {
        m_positionTimer.stop();
        m_stallDeadline.stop();
    }
}

void Player::onEnded(quint64 generation) {
    // The end of a song that has been replaced meanwhile must not skip the new one.
    if (generation != m_generation || generation != m_backend.generation()) return;
    // Paused in its last moments, a song can run out while the pause's fade is still under way. Paused
    // stays paused: the pause is finished now, and the song waits at its end until the user plays on.
    if (!m_isPlaying) {
        m_loudness.pauseAtOnce();
        m_endedWhilePaused = true;
        return;
    }
    next(true);
}

void Player::onFailed(quint64 generation, const QString& message) {
    if (generation != m_generation || generation != m_backend.generation()) return;
    cannotPlay(message);
}

void Player::cannotPlay(const QString& reason) {
    // A broken file raises several errors (and may stall again when resumed); the user hears about it once
    // per load, but the engine is let go every time.
    const bool toldAlready = m_failedGeneration == m_generation;
    m_failedGeneration = m_generation;
    const std::optional<Song> song = current();
    qWarning() << "cannot play" << (song ? song->path() : QString()) << ":" << reason;
    // Free the decoder (a stuck one may be spinning) and stop claiming to play. The count, history and open
    // listen stay: the song was loaded, and it is left like any other when the user moves on.
    m_backend.reset();
    m_awaitingStart = false;
    m_engineReset = true;
    setIsPlaying(false);
    if (song && !toldAlready) post(QStringLiteral("couldn't play ") + describe({*song}));
}

void Player::setRepeatAll(bool on) {
    m_defaults.set(PlayerKeys::repeatAll, on);
    if (m_repeatAll == on) return;
    m_repeatAll = on;
    emit repeatAllChanged();
}

void Player::clearHistory() {
    m_likesAndCounts.clearHistory();
    // What Smart DJ and the relations learnt from listening starts again from nothing too.
    m_log.setListens({});
    m_log.save();
}

// MARK: notices

void Player::setNotice(std::optional<Notice> notice) {
    if (m_notice == notice) return;
    m_notice = std::move(notice);
    emit noticeChanged();
}

QString Player::describe(const QList<Song>& songs) {
    if (songs.size() == 1) return QChar(0x201C) + songs.first().title + QChar(0x201D);
    return QString::number(songs.size()) + QStringLiteral(" songs");
}

// The player's commands as the views call them: songs as values or as paths, artists as values or names,
// looked up in the stores the application hands over.

void Player::setStores(const LibraryStore* library, const LastFMStore* lastFM) {
    m_library = library;
    m_lastFM = lastFM;
    m_smartDJ.setCollection(library);
}

std::optional<Song> Player::resolved(const QVariant& item) const {
    if (item.metaType() == QMetaType::fromType<Song>()) {
        Song song = item.value<Song>();
        if (!song.isValid()) return std::nullopt;
        return song;
    }
    if (!m_library || !item.canConvert<QString>()) return std::nullopt;
    return m_library->song(item.toString());
}

QList<Song> Player::resolved(const QVariantList& items) const {
    QList<Song> songs;
    songs.reserve(items.size());
    for (const QVariant& item : items)
        if (std::optional<Song> song = resolved(item)) songs.append(std::move(*song));
    return songs;
}

void Player::play(const QVariantList& songs, int from) {
    play(resolved(songs), from);
}

void Player::playNext(const QVariantList& songs) {
    playNext(resolved(songs));
}

void Player::enqueue(const QVariantList& songs) {
    enqueue(resolved(songs));
}

void Player::smartDJ(const QVariant& artist, MixStarted started) {
    if (!m_library || !m_lastFM) return;
    std::optional<Artist> found = artist.metaType() == QMetaType::fromType<Artist>()
                                      ? m_library->artist(artist.value<Artist>().name)
                                      : m_library->artist(artist.toString());
    if (found) smartDJ(*found, *m_library, *m_lastFM, std::move(started));
}

bool Player::isLiked(const QVariant& song) const {
    return isLiked(resolved(song));
}

void Player::toggleLike(const QVariant& song) {
    toggleLike(resolved(song));
}

int Player::plays(const QVariant& song) const {
    return plays(resolved(song));
}

QVariantList Player::upNextSongs(int limit) const {
    QVariantList out;
    const qsizetype first = qsizetype(m_index) + 1;
    qsizetype end = m_queue.size();
    if (limit >= 0) end = std::min(end, first + limit);
    for (qsizetype i = first; i < end; ++i)
        out.append(QVariant::fromValue(m_queue[i]));
    return out;
}

QVariant Player::currentValue() const {
    const std::optional<Song> song = current();
    return song ? QVariant::fromValue(*song) : QVariant();
}

void Player::noticeCurrent() {
    std::optional<Song> now = current();
    if (now == m_announcedCurrent) return;
    m_announcedCurrent = std::move(now);
    emit currentChanged();
}

// How the player meets the rest of the system: the desktop's media controls and now-playing display, and
// the end of the program.

void Player::observeQuit() {
    // Quitting, logging out and SIGTERM/SIGINT all end the event loop this way: the song that plays then
    // gets its listen written like any song the player leaves.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &Player::finishListening);
}

void Player::connectSystemControls(NowPlayingCenter& center) {
    m_nowPlaying = &center;
    center.setLivePosition([player = QPointer<Player>(this)] { return player ? player->liveTime() : NAN; });
    // The desktop is answered at once; the command runs afterwards, on the player's own turn.
    connect(&center, &NowPlayingCenter::command, this, &Player::runCommand, Qt::QueuedConnection);
    connect(&center, &NowPlayingCenter::steps, this, &Player::runSteps, Qt::QueuedConnection);
    connect(&center, &NowPlayingCenter::changePosition, this, &Player::seek, Qt::QueuedConnection);
    connect(&center, &NowPlayingCenter::changeVolume, this, &Player::setVolume, Qt::QueuedConnection);
    connect(&center, &NowPlayingCenter::changeRepeat, this, &Player::setRepeatAll, Qt::QueuedConnection);
    connect(&center, &NowPlayingCenter::changeShuffle, this, &Player::setShuffle, Qt::QueuedConnection);

    // Which commands would do something follows the queue, not only the song.
    for (auto changed : {&Player::queueChanged, &Player::indexChanged, &Player::repeatAllChanged,
                         &Player::smartDJArtistChanged, &Player::volumeChanged, &Player::shuffleChanged})
        connect(this, changed, this, [this] { publishNowPlaying(false); });
    // A song that turns out unplayable stops without a pause: the desktop must not go on showing it playing.
    connect(this, &Player::isPlayingChanged, this, [this] {
        if (m_nowPlaying && m_nowPlaying->state().info && m_nowPlaying->state().playing != m_isPlaying)
            publishNowPlaying(true);
    });
    publishNowPlaying(true);
}

void Player::runCommand(NowPlayingCenter::Command command) {
    switch (command) {
    case NowPlayingCenter::Command::togglePlayPause:
        toggle();
        break;
    case NowPlayingCenter::Command::play:
        if (!m_isPlaying) toggle();
        break;
    case NowPlayingCenter::Command::pause:
        if (m_isPlaying) toggle();
        break;
    case NowPlayingCenter::Command::nextTrack:
        next(false);
        break;
    case NowPlayingCenter::Command::previousTrack:
        previous();
        break;
    case NowPlayingCenter::Command::stop:
        stop();
        break;
    }
}

void Player::runSteps(const QList<NowPlayingCenter::Command>& steps) {
    if (!current()) return;
    // Each step as next(false) and previous() would take it, on the index alone: a song passed over is
    // never started, counted or logged. After any step the song stands at its start.
    int index = m_index;
    bool atStart = m_position <= restartThreshold;
    bool loads = false, restarts = false;
    for (NowPlayingCenter::Command step : steps) {
        if (step == NowPlayingCenter::Command::nextTrack) {
            if (index + 1 >= m_queue.size()) continueMix();
            if (index + 1 < m_queue.size())
                ++index;
            else if (m_repeatAll)
                index = 0;
            else
                continue; // the last song, without repeat: nothing to go to
            loads = true;
        } else if (step == NowPlayingCenter::Command::previousTrack) {
            if (!atStart || index == 0)
                restarts = true;
            else {
                --index;
                loads = true;
            }
        } else {
            continue;
        }
        atStart = true;
    }
    if (loads) {
        setIndex(index);
        load();
    } else if (restarts) {
        restart();
    }
}

NowPlayingCenter::Abilities Player::abilities() const {
    NowPlayingCenter::Abilities can;
    if (!current()) return can;
    can.play = can.pause = can.seek = true;
    // Previous always does something: it restarts the song or goes back one.
    can.previous = true;
    can.next = m_index + 1 < m_queue.size() || m_repeatAll || m_smartDJ.hasMix();
    return can;
}

void Player::updateNowPlaying() {
    emit nowPlayingChanged();
    publishNowPlaying(true);
}

void Player::publishNowPlaying(bool withSong) {
    if (!m_nowPlaying) return;
    NowPlayingCenter::State state = m_nowPlaying->state();
    if (withSong) {
        if (const std::optional<Song> song = current()) {
            // The song's own artist, also on a compilation whose album artist differs.
            state.info = NowPlayingInfo{song->title,    song->artist, song->album,
                                        song->duration, m_position,   m_isPlaying ? 1.0 : 0.0,
                                        m_generation};
            state.playing = m_isPlaying;
        } else {
            // Nothing to show; the playing state is left as it was.
            state.info.reset();
        }
    }
    state.stopped = m_stopped && current().has_value();
    state.abilities = abilities();
    state.volume = m_loudness.volume();
    state.repeat = m_repeatAll;
    state.shuffle = m_shuffle;
    m_nowPlaying->setState(std::move(state));
}
