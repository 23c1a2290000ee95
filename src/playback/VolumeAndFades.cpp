#include "VolumeAndFades.h"

#include "core/Defaults.h"
#include "core/SettingKeys.h"
#include "platform/gst/MediaBackend.h"

#include <algorithm>
#include <cmath>

VolumeAndFades::VolumeAndFades(Defaults& defaults, MediaBackend& backend, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_backend(backend) {
    const QJsonValue volume = m_defaults.value(volumeKey);
    // Like a volume given over the system's media controls, a stored one must be a volume: anything outside
    // 0 … 1 (a hand-edited 1e308) reads as missing.
    const double stored = volume.isDouble() ? volume.toDouble() : defaultVolume;
    m_volume = stored >= 0 && stored <= 1 ? stored : defaultVolume;
    m_backend.setVolume(float(m_volume));
}

void VolumeAndFades::setVolume(double asked) {
    if (!std::isfinite(asked)) return;
    const double volume = clamped(asked);
    // The user hears a resume fade come up; a volume set meanwhile (a mute right after resuming) must be
    // heard at once and stay. A pause fade keeps its course: it ends by setting this volume anyway.
    if (m_fade && m_fadeGivesWay) cancelFade();
    m_backend.setVolume(float(volume));
    m_defaults.set(volumeKey, volume);
    if (m_volume == volume) return;
    m_volume = volume;
    emit volumeChanged();
}

void VolumeAndFades::toggleMute() {
    if (m_volume > 0) {
        m_unmutedVolume = m_volume;
        setVolume(0);
    } else {
        setVolume(std::max(m_unmutedVolume, leastUnmutedVolume));
    }
}

QString VolumeAndFades::volumeText() const {
    // Only an exact 0 is muted: 0.004 reads "volume 0".
    if (m_volume == 0) return QStringLiteral("muted");
    return QStringLiteral("volume ") + QString::number(std::lround(m_volume * 100));
}

void VolumeAndFades::fadeVolume(float to, double seconds, std::function<void()> then) {
    cancelFade();
    auto* fade = new VolumeFade(
        m_backend.volume(), to, seconds, [this](float v) { m_backend.setVolume(v); }, *m_fadeClock, this);
    m_fade = fade;
    m_fadeGivesWay = false;
    fade->start([this, then = std::move(then)] {
        m_fade = nullptr;
        if (then) then();
    });
}

void VolumeAndFades::cancelFade() {
    delete m_fade.data();
}

void VolumeAndFades::pause() {
    if (m_defaults.declared(SettingKeys::fadeOnPause).toBool()) {
        // A resume before the fade ends cancels it, and with it this pause: the music never stops.
        fadeVolume(0.0f, pauseFadeSeconds, [this] {
            m_backend.pause();
            m_backend.setVolume(float(m_volume));
        });
    } else {
        pauseAtOnce();
    }
}

void VolumeAndFades::pauseAtOnce() {
    cancelFade();
    m_backend.pause();
    m_backend.setVolume(float(m_volume));
}

void VolumeAndFades::resume() {
    // An engine that really stopped starts from silence; one still fading out rises from where it got to.
    if (!m_backend.isRunning()) m_backend.setVolume(0.0f);
    m_backend.play();
    fadeVolume(float(m_volume), resumeFadeSeconds);
    m_fadeGivesWay = true;
}

void VolumeAndFades::settle() {
    cancelFade();
    m_backend.setVolume(float(m_volume));
}
