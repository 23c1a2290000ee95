#pragma once

#include "VolumeFade.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <functional>

class Defaults;
class MediaBackend;

// The player's loudness: the user's volume (stored, and what the engine plays at), mute with its memory of
// the volume before, the readout's text, and the short fades that soften pausing and resuming. The engine's
// own volume equals the user's except while a fade runs.
class VolumeAndFades : public QObject {
    Q_OBJECT
public:
    // The volume runs from 0 (silent) to 1 (full). Every control that steps it (the menu's Volume Up and
    // Down, the arrow keys, a screen reader's increment) moves it this far.
    static constexpr double step = 0.05;
    static constexpr double defaultVolume = 0.7;
    static constexpr double pauseFadeSeconds = 0.32;
    static constexpr double resumeFadeSeconds = 0.22;
    // Unmuting never comes back inaudible, even when the volume before muting was almost nothing.
    static constexpr double leastUnmutedVolume = 0.05;
    static inline const QString volumeKey = QStringLiteral("volume");

    // Reads the stored volume and sets the engine to it.
    VolumeAndFades(Defaults& defaults, MediaBackend& backend, QObject* parent = nullptr);

    // `volume` within 0 … 1; a number that is not finite stays as it is (setVolume refuses it).
    static double clamped(double volume) { return std::clamp(volume, 0.0, 1.0); }
    // One step up (+1) or down (−1) from `volume`, within 0 … 1.
    static double stepped(double volume, int direction) { return clamped(volume + direction * step); }

    double volume() const { return m_volume; }
    // Sets the engine at once and stores the volume, kept within 0 … 1 whoever asks (a control, a menu
    // command, the desktop); a number that is not finite changes nothing.
    void setVolume(double volume);
    // Mutes, or brings back the volume from before muting.
    void toggleMute();
    // The volume as the readout shows it: "muted" or "volume 70".
    QString volumeText() const;
    // Where fades take their time from: the event loop, unless a test steps a clock by hand.
    void setFadeClock(FadeClock& clock) { m_fadeClock = &clock; }

    // Pauses the engine, fading out first when the listener wants it ("fadeOnPause").
    void pause();
    // Pauses the engine now: a fade under way ends here, and the engine is left at the volume for the next
    // start.
    void pauseAtOnce();
    // Plays the engine on, fading in to the volume.
    void resume();
    // Ends a fade under way and sets the engine to the volume: a song starts at it.
    void settle();

signals:
    void volumeChanged();

private:
    void fadeVolume(float to, double seconds, std::function<void()> then = {});
    void cancelFade();

    Defaults& m_defaults;
    MediaBackend& m_backend;
    double m_volume = defaultVolume;
    double m_unmutedVolume = defaultVolume;
    QPointer<VolumeFade> m_fade; // at most one runs
    bool m_fadeGivesWay = false; // a resume fade yields to a volume the user sets meanwhile
    FadeClock* m_fadeClock = &FadeClock::system();
};
