#pragma once

#include "AudioLevels.h"
#include "LikesAndCounts.h"
#include "ListeningLog.h"
#include "PlayerSmartDJ.h"
#include "RelatedArtists.h"
#include "SmartDJ.h"
#include "StallWatch.h"
#include "VolumeAndFades.h"
#include "library/Song.h"
#include "platform/gst/MediaBackend.h"
#include "platform/mpris/NowPlayingCenter.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class Defaults;
class LastFMStore;
class LibraryStore;

// The one playback engine of the program: the queue (Up Next), the song that plays, shuffle and repeat,
// and what is remembered of listening (likes, play counts, history, the listening log). Lives on the GUI
// thread; the media backend does the decoding and reports back with generation-tagged signals. It owns its
// likes and counts, its volume and fades and its Smart DJ as parts of their own, and speaks for them to the
// views.
class Player : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(QString smartDJArtist READ smartDJArtistName NOTIFY smartDJArtistChanged)
    Q_PROPERTY(QStringList historyPaths READ historyPaths NOTIFY historyPathsChanged)
    Q_PROPERTY(bool repeatAll READ repeatAll WRITE setRepeatAll NOTIFY repeatAllChanged)
    Q_PROPERTY(bool shuffle READ shuffle WRITE setShuffle NOTIFY shuffleChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY volumeChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(QUuid noticeId READ noticeId NOTIFY noticeChanged)
    // The song that plays or is paused; undefined when the queue is empty.
    Q_PROPERTY(QVariant current READ currentValue NOTIFY currentChanged)
    Q_PROPERTY(int queueLength READ queueLength NOTIFY queueChanged)
    // What is left of the current song and all of Up Next, in seconds.
    Q_PROPERTY(double timeLeft READ timeLeft NOTIFY timeLeftChanged)
    // The liked songs' paths, sorted.
    Q_PROPERTY(QStringList likes READ likedPaths NOTIFY likesChanged)

public:
    // A short message for the foot of the page. Every post is a new notice, even with the same text, so
    // the banner shows it again.
    struct Notice {
        QUuid id;
        QString text;
        static Notice make(QString text) { return Notice{QUuid::createUuid(), std::move(text)}; }
        friend bool operator==(const Notice&, const Notice&) = default;
    };

    // The song being listened to: its listen is written to the log when the player leaves it.
    struct Listening {
        Song song;
        Date start;
        bool mix = false;
    };

    // A uniform draw from 0 … bound − 1, for the shuffle.
    using Random = std::function<qsizetype(qsizetype bound)>;

    static constexpr double restartThreshold = 3.0;
    static constexpr double defaultVolume = VolumeAndFades::defaultVolume;
    static inline const QString volumeKey = VolumeAndFades::volumeKey;
    // How long a song may go without making progress before it counts as unplayable (see StallWatch).
    static constexpr int defaultStallLimitMs = StallWatch::defaultLimitMs;
    // A pause this soon after the end of a song started the next one was meant for the song that ended: the
    // next is paused at once, at its start, rather than heard under a fade.
    static constexpr double pauseAfterEndSeconds = 0.5;

    // `random` defaults to the system's generator. The log is read from `logPath` (by default the data
    // folder's "listening.json").
    Player(Defaults& defaults, MediaBackend& backend, Random random = {}, QString logPath = {},
           QObject* parent = nullptr);
    ~Player() override;

    // Queue and transport.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void next(bool automatic = false);
    Q_INVOKABLE void previous();
    Q_INVOKABLE void jump(int index);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void seek(double seconds);
    // A quick seek for dragging: lands near `seconds` and leaves `position` alone.
    Q_INVOKABLE void scrub(double seconds);
    void play(const QList<Song>& songs, qsizetype from = 0, std::optional<QString> smartDJ = std::nullopt);
    void playNext(const QList<Song>& songs);
    void enqueue(const QList<Song>& songs);
    // Called once a requested mix plays its first song.
    using MixStarted = PlayerSmartDJ::MixStarted;
    // Plays a Smart DJ mix of 60 songs around `artist` and keeps it going when the queue runs out. A mix
    // that comes out empty changes nothing. The mix starts once the artist relations are ready: they are
    // built on a worker (the program's shared one, see setRelations, else the player's own from these
    // stores), never on the caller's thread, so the call returns before the mix plays when they are not.
    // `started` runs when it does (a view goes to Now Playing then, not while the old song still shows);
    // it never runs for a mix that comes out empty. A request still waiting is dropped, with its
    // `started`, by a later request or by playing another list.
    void smartDJ(const Artist& artist, const LibraryStore& library, const LastFMStore& lastFM,
                 MixStarted started = {}) {
        m_smartDJ.start(artist, library, lastFM, std::move(started));
    }
    // The same with relations at hand: the mix plays before the call returns. False when it came out empty.
    bool smartDJ(const Artist& artist, std::shared_ptr<const ArtistRelations> relations) {
        return m_smartDJ.start(artist, std::move(relations));
    }
    // Runs the current mix on: more songs around its artist are appended. False when there is no mix or
    // nothing more to add.
    Q_INVOKABLE bool continueMix();

    // The same commands for the views, which hold songs as values or as paths: each item is a song or the
    // path of one in the collection (paths that are not are left out). Smart DJ takes an artist or its name.
    // These need the stores set below.
    void setStores(const LibraryStore* library, const LastFMStore* lastFM);
    // The relations the views use, built on a worker: a Smart DJ started from a view waits for them
    // instead of building its own on the GUI thread.
    void setRelations(RelatedArtists* relations) { m_smartDJ.setRelations(relations); }
    // The relations Smart DJ waits for: the shared ones, else the player's own once a mix asked for them.
    RelatedArtists* relations() const { return m_smartDJ.relations(); }
    Q_INVOKABLE void play(const QVariantList& songs, int from = 0);
    Q_INVOKABLE void playNext(const QVariantList& songs);
    Q_INVOKABLE void enqueue(const QVariantList& songs);
    Q_INVOKABLE void smartDJ(const QVariant& artist) { smartDJ(artist, MixStarted()); }
    void smartDJ(const QVariant& artist, MixStarted started);
    Q_INVOKABLE bool isLiked(const QVariant& song) const;
    Q_INVOKABLE void toggleLike(const QVariant& song);
    Q_INVOKABLE int plays(const QVariant& song) const;
    // Up Next as values, at most `limit` of them (all when negative).
    Q_INVOKABLE QVariantList upNextSongs(int limit = -1) const;
    QVariant currentValue() const;
    int queueLength() const { return int(m_queue.size()); }
    QStringList likedPaths() const { return m_likesAndCounts.likedPaths(); }

    const QList<Song>& queue() const { return m_queue; }
    void setQueue(QList<Song> queue);
    int index() const { return m_index; }
    void setIndex(int index);
    std::optional<Song> current() const;
    QList<Song> upNext() const;
    double timeLeft() const;
    bool isPlaying() const { return m_isPlaying; }
    double position() const { return m_position; }
    // The engine's time now, moving between the quarter-second updates of `position`.
    Q_INVOKABLE double liveTime() const;
    const std::optional<QString>& smartDJArtist() const { return m_smartDJArtist; }
    void setSmartDJArtist(std::optional<QString> artist);
    QString smartDJArtistName() const { return m_smartDJArtist.value_or(QString()); }
    const std::optional<Listening>& listening() const { return m_listening; }

    bool shuffle() const { return m_shuffle; }
    void setShuffle(bool on);
    bool repeatAll() const { return m_repeatAll; }
    void setRepeatAll(bool on);
    // Volume, mute and fades, kept by their own part.
    double volume() const { return m_loudness.volume(); }
    void setVolume(double volume) { m_loudness.setVolume(volume); }
    // Mutes, or brings back the volume from before muting.
    Q_INVOKABLE void toggleMute() { m_loudness.toggleMute(); }
    // The volume as the readout shows it: "muted" or "volume 70".
    QString volumeText() const { return m_loudness.volumeText(); }
    // Where fades take their time from: the event loop, unless a test steps a clock by hand.
    void setFadeClock(FadeClock& clock) { m_loudness.setFadeClock(clock); }

    // The desktop's media keys and now-playing display: the player carries out the center's commands and
    // keeps it told what plays. Made once at start; the center may outlive the player or not.
    void connectSystemControls(NowPlayingCenter& center);

    // Likes, play counts, history, kept by their own part.
    const QSet<QString>& likes() const { return m_likesAndCounts.likes(); }
    bool isLiked(const std::optional<Song>& song) const { return m_likesAndCounts.isLiked(song); }
    void toggleLike(const std::optional<Song>& song) { m_likesAndCounts.toggleLike(song); }
    int like(const QList<Song>& songs) { return m_likesAndCounts.like(songs); }
    const QHash<QString, int>& playCounts() const { return m_likesAndCounts.playCounts(); }
    const LikesAndCounts& likesAndCounts() const { return m_likesAndCounts; }
    int plays(const std::optional<Song>& song) const { return m_likesAndCounts.plays(song); }
    const QStringList& historyPaths() const { return m_likesAndCounts.historyPaths(); }
    // Empties the history and, with it, the listening log.
    Q_INVOKABLE void clearHistory();
    // The listener's taste as it stands now, for weighing a mix's songs.
    SmartDJ::Taste taste() const { return m_likesAndCounts.taste(m_log.listens()); }

    // The spectrum of what plays, fed by the backend's audio tap; made with the player, never replaced.
    AudioLevels& levels() { return m_levels; }
    const AudioLevels& levels() const { return m_levels; }

    ListeningLog& log() { return m_log; }
    const ListeningLog& log() const { return m_log; }

    const std::optional<Notice>& notice() const { return m_notice; }
    void setNotice(std::optional<Notice> notice);
    QString noticeText() const { return m_notice ? m_notice->text : QString(); }
    QUuid noticeId() const { return m_notice ? m_notice->id : QUuid(); }

    // How notices name songs: one song as its title in curly quotes, any other number as "n songs".
    static QString describe(const QList<Song>& songs);

    // Tells whoever shows the playing song to the system (title, state, elapsed time) to refresh; also run
    // after the queue has been re-mapped onto newer song values.
    void updateNowPlaying();

    void setStallLimit(int milliseconds) { m_stall.setLimit(milliseconds); }
    // Where the no-progress watch reads the time, in milliseconds of a monotonic clock; tests step their own.
    using Milliseconds = std::function<qint64()>;
    void setProgressClock(Milliseconds now) { m_now = std::move(now); }
    // Whether the quarter-second observer runs: while a song plays, and while a loaded song has not yet
    // started, whatever the play state. A paused song that has started costs nothing.
    bool isObserving() const { return m_positionTimer.isActive() || m_stallDeadline.isActive(); }

signals:
    void queueChanged();
    // What changed in the queue, for views that keep one row per entry; each comes just before
    // queueChanged. Rows were inserted at a position, one row was removed, the values were renewed in place
    // (same length and order), the songs after the current one were reordered (shuffle), or the queue was
    // replaced as a whole.
    void queueInserted(int at, int count);
    void queueRemoved(int at);
    void queueReplaced();
    void queueReordered();
    void queueReset();
    void indexChanged();
    void isPlayingChanged();
    void positionChanged();
    void smartDJArtistChanged();
    void historyPathsChanged();
    void likesChanged();
    void playCountsChanged();
    void repeatAllChanged();
    void shuffleChanged();
    void volumeChanged();
    void noticeChanged();
    void nowPlayingChanged();
    void currentChanged();
    void timeLeftChanged();

private:
    void load();
    // Shuffles the songs after the current one; `announce` tells the views (not when the queue is new).
    void shuffleRest(bool announce = true);
    void finishListening();
    void restart();
    void post(const QString& text) { setNotice(Notice::make(text)); }
    void setIsPlaying(bool playing);
    void setPosition(double seconds);
    // Follows the engine's position, and acts on the no-progress watch's verdict.
    void observePosition();
    // The no-progress watch starts again: at a load or a seek from `position` with the engine's clock
    // starting again at 0, at a resume from wherever the engine stands.
    void restartStallClock(double position = NAN, bool clockRestarts = false) {
        m_stall.restart(m_now(), position, clockRestarts);
    }
    void cannotPlay(const QString& reason);
    std::optional<Song> resolved(const QVariant& item) const;
    QList<Song> resolved(const QVariantList& items) const;
    void noticeCurrent();
    void onStarted(quint64 generation);
    void onEnded(quint64 generation);
    void onFailed(quint64 generation, const QString& message);
    // The desktop and the program's end.
    void observeQuit();
    void runCommand(NowPlayingCenter::Command command);
    // Next and Previous that came together, in their order, taken as one move: the queue ends where the
    // steps one by one would leave it, and only the song it ends on is started.
    void runSteps(const QList<NowPlayingCenter::Command>& steps);
    // The desktop's Stop: the song stays current, paused at its start, its listen ended; playing it again
    // starts it anew.
    void stop();
    NowPlayingCenter::Abilities abilities() const;
    // Writes the center; `withSong` also rewrites what plays (title, elapsed time, state).
    void publishNowPlaying(bool withSong);

    Defaults& m_defaults;
    MediaBackend& m_backend;
    Random m_random;
    LikesAndCounts m_likesAndCounts;
    VolumeAndFades m_loudness;

    QList<Song> m_queue;
    int m_index = 0;
    bool m_isPlaying = false;
    double m_position = 0;
    std::optional<QString> m_smartDJArtist;
    bool m_repeatAll = false;
    bool m_shuffle = false;
    std::optional<Notice> m_notice;
    ListeningLog m_log;
    AudioLevels m_levels;
    std::optional<Listening> m_listening;

    quint64 m_generation = 0; // of the song loaded last
    // The load whose failure was told already: one broken file says so once, however many errors it raises.
    std::optional<quint64> m_failedGeneration;
    std::optional<Song> m_announcedCurrent;
    const LibraryStore* m_library = nullptr;
    const LastFMStore* m_lastFM = nullptr;
    QTimer m_positionTimer;
    // Fires when the watch says to look again: a stall is told when its limit comes, not at the next
    // quarter-second look at the position.
    QTimer m_stallDeadline;
    Milliseconds m_now;
    StallWatch m_stall;
    // The song was started by the end of the one before, and no one has touched it since.
    bool m_startedByEnd = false;
    // From a load until the engine says the song has started: a broken file can keep its decoder busy while
    // it never starts, paused or not, so the watch runs until then.
    bool m_awaitingStart = false;
    // The engine dropped the song after it could not play; resuming opens it again.
    bool m_engineReset = false;
    // Stopped by the desktop since the song was loaded, and not played, paused or moved since.
    bool m_stopped = false;
    // The song ran out while paused (during the pause's fade) and waits at its end: playing on moves past it.
    bool m_endedWhilePaused = false;

    QPointer<NowPlayingCenter> m_nowPlaying;

    // Last, so that it goes first: the relations' worker it may keep watches the player.
    PlayerSmartDJ m_smartDJ;
};
