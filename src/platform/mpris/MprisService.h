#pragma once

#include "NowPlayingCenter.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <functional>
#include <optional>

class MprisPlayerAdaptor;

// Shows a NowPlayingCenter to the desktop as an MPRIS 2 media player, which is how media keys, the shell's
// media controls, playerctl and the lock screen reach a player on Linux. Commands from the bus are handed to
// the center; changes of the center go out as PropertiesChanged (QtDBus sends none by itself) and, when the
// position jumps, as Seeked.
//
// The service answers the bus itself, with the adaptors' properties and methods as its tables: QtDBus's own
// answering turns a value of the wrong type into the property's (Shuffle set to the text "yes" became true)
// where D-Bus expects the call refused with InvalidArgs. The calls reach a small router on a thread of its
// own, which hands each to the service's thread: so Quit is heard at once even while that thread is busy
// (loading the window, drawing), through quitAtOnce.
class MprisRouter;
class MprisService : public QObject {
    Q_OBJECT
    friend class MprisRouter;

public:
    static inline const QString defaultBusName = QStringLiteral("org.mpris.MediaPlayer2.velto");
    static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
    static inline const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
    // How far an update's elapsed time may stray from where the previous update's clock has run before the
    // desktop is told that playback jumped.
    static constexpr double seekTolerance = 0.5;

    // Where the well-known name stands.
    enum class Name {
        unasked,
        asked, // asked for, no answer yet
        owned, // this service holds it: the desktop finds it
        taken, // another program holds it (a VELTO that keeps another data folder)
        noBus, // there is no bus, or it went away before it answered
    };

    // `busName` is the well-known name to own; tests give each service a name of its own. The service lives
    // on `bus`, which the caller names: QtDBus holds back the calls that come on the shared session
    // connection until the GUI thread's event loop first turns, when that thread made it, and making that
    // connection blocks the thread until the bus answers. The program gives the service the connection
    // DesktopBus opens on a thread of its own.
    MprisService(NowPlayingCenter& center, QString busName, QDBusConnection bus, QObject* parent = nullptr);
    ~MprisService() override;

    // Puts the objects on the bus, then asks for the name, so a desktop that sees the name appear finds
    // everything in place. Nothing waits for the bus: the answer comes later (nameChanged). False when there
    // is no bus.
    bool start();
    Name name() const { return m_name; }

    // What start() does, for a connection opened on another thread (see DesktopBus), so that the service is
    // on the bus before this thread is free: prepare() here before the connection opens; putOn(bus) on the
    // thread that opened it, which touches nothing of this object's own state; adopt(bus, what putOn gave)
    // back here.
    struct OnBus {
        bool registered = false;
        std::optional<QDBusPendingCall> asked; // the name's request
    };
    void prepare();
    OnBus putOn(const QDBusConnection& bus) const;
    void adopt(const QDBusConnection& bus, const OnBus& onBus);
    const QString& busName() const { return m_busName; }

    // The object path naming one load of the player.
    static QDBusObjectPath trackId(quint64 item);

    // The Player interface's values as the bus reads them.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong position() const;
    double volume() const { return m_center.state().volume; }
    // "Playlist" with repeat on, else "None": the player repeats the whole queue or nothing.
    QString loopStatus() const;
    bool shuffle() const { return m_center.state().shuffle; }
    const NowPlayingCenter::Abilities& abilities() const { return m_center.state().abilities; }

    // The Player interface's methods.
    void command(NowPlayingCenter::Command command);
    void seekBy(qlonglong offsetMicroseconds);
    void setPosition(const QDBusObjectPath& track, qlonglong microseconds);
    void setVolume(double volume);
    void setRate(double rate);
    void setLoopStatus(const QString& status);
    void setShuffle(bool on);

    // Runs on the router's thread as soon as a Quit arrives, before the service's thread has seen it (which
    // then emits quitRequested as well): the program's end must not wait for a busy GUI thread. Set before
    // start() or prepare().
    void setQuitAtOnce(std::function<void()> quit) { m_quitAtOnce = std::move(quit); }

    // The bus's calls on the object, on the service's thread: the two MPRIS interfaces and their
    // properties. The reply goes out on `connection`.
    void answer(const QDBusMessage& message, const QDBusConnection& connection);
    static QString introspection();

signals:
    // Root interface requests: the application shows its window, or quits.
    void raiseRequested();
    void quitRequested();
    void nameChanged();

private:
    bool putRouterOn(const QDBusConnection& bus) const;
    QDBusPendingCall askForName(const QDBusConnection& bus) const;
    void awaitName(const QDBusPendingCall& asked);
    void noteChange();
    void publishChanges();
    void runCommands();
    QVariantMap playerProperties(const NowPlayingCenter::State& state) const;
    // The adaptor that holds `interface`'s properties and methods; null for any other interface.
    QObject* adaptorFor(const QString& interface) const;
    QDBusMessage properties(const QDBusMessage& message) const;
    QDBusMessage callMethod(const QDBusMessage& message) const;

    NowPlayingCenter& m_center;
    QString m_busName;
    QDBusConnection m_bus;
    bool m_objectRegistered = false;
    std::function<void()> m_quitAtOnce;
    QThread m_routerThread;
    MprisRouter* m_router = nullptr;
    QObject* m_rootAdaptor = nullptr;
    Name m_name = Name::unasked;
    MprisPlayerAdaptor* m_playerAdaptor = nullptr;
    // What the desktop was last told, to send only what changed.
    NowPlayingCenter::State m_published;
    // The last state seen, and when, to see jumps in position (the desktop runs its clock from it).
    NowPlayingCenter::State m_shown;
    QElapsedTimer m_shownSince;
    std::optional<double> m_seekedTo; // a jump not yet told
    // Commands and changes are gathered until this thread gets to them before they are acted on and told:
    // a flood of calls (a key held down, a script) is folded into what it amounts to, and the desktop
    // hears of the outcome once.
    bool m_publishDue = false;
    // The commands not yet handed to the center, folded (see command()).
    struct Burst {
        // What is asked of one song: stopped, moved to a time, then played or paused.
        struct Stretch {
            bool stop = false;
            std::optional<double> position;
            QList<NowPlayingCenter::Command> settlers; // toggles, plays and pauses, folded
            void settle(NowPlayingCenter::Command command);
        };
        Stretch lead; // before the first skip
        std::optional<bool> repeat, shuffle;
        QList<NowPlayingCenter::Command> skips; // nexts and previouses, in their order
        Stretch tail;                           // after the last skip
        Stretch& now() { return skips.isEmpty() ? lead : tail; }
        const Stretch& now() const { return skips.isEmpty() ? lead : tail; }
    };
    Burst m_burst;
    bool m_commandsDue = false;
    void commandsDue();
    // The calls the router has handed over, answered at once in one turn of this thread.
    void drain();
    // A previous this far into a song starts it again, as the player does.
    static constexpr double restartSeconds = 3.0;
};
