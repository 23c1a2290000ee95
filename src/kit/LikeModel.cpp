/*
 * Keeps the liked state of one song for a like button and animates its changes: a fill that rises
 * or drains and, on a like, a spring pop of the glyph's scale. Changes arrive through the player's
 * likesChanged signal. A new song or player snaps to its state at once, while a flip on the shown
 * song starts timed animations. The view drives these by calling refresh each frame and reading
 * the frame values. Time is read through m_now, which starts as Clock::seconds.
 */
#include "LikeModel.h"

#include "core/Clock.h"
#include "library/FileUrl.h"
#include "shell/look/Motion.h"

#include <algorithm>

namespace {
// One keyframe of the pop: the spring's step response, stretched over the keyframe so that it lands on
// its value when the keyframe ends.
double springProgress(double u) {
    const double damping = 1 - LikeModel::springBounce;
    const double end = Motion::springAt(LikeModel::springResponse, LikeModel::springResponse, damping);
    // Dividing by the spring's value at the full response time makes u = 1 land on exactly 1, so
    // each keyframe ends on its target even if the spring has not settled; clamping u holds the
    // ends outside the keyframe.
    return Motion::springAt(std::clamp(u, 0.0, 1.0) * LikeModel::springResponse, LikeModel::springResponse,
                            damping) /
           end;
}
} // namespace

LikeModel::LikeModel(QObject* parent) : QObject(parent), m_now(Clock::seconds) {}

void LikeModel::setPlayer(Player* player) {
    if (player == m_player) return;
    // The old connection goes first, so likes of a replaced player no longer reach this model.
    disconnect(m_likesConnection);
    m_player = player;
    if (player) m_likesConnection = connect(player, &Player::likesChanged, this, &LikeModel::likesChanged);
    emit playerChanged();
    snap();
}

void LikeModel::setSong(const QString& path) {
    if (path == m_song) return;
    m_song = path;
    emit songChanged();
    snap();
}

bool LikeModel::readLiked() const {
    // False without a player or without a song, so an empty button shows as unliked.
    return m_player && !m_song.isEmpty() && m_player->likes().contains(m_song);
}

// A new song (or player) is shown as it stands, without animation.
void LikeModel::snap() {
    const bool was = m_liked;
    m_liked = readLiked();
    m_shownSong = m_song;
    m_fill = m_liked ? 1 : 0;
    m_fillAnimating = false;
    m_popping = false;
    m_popScale = 1;
    // likedChanged is sent only when the state flips, but frameChanged always, since fill and
    // scale are reset either way.
    if (was != m_liked) emit likedChanged();
    emit frameChanged();
}

void LikeModel::likesChanged() {
    const bool now = readLiked();
    // A likes change that leaves this song's state as it was does nothing, so other songs' likes
    // start no animation.
    if (now == m_liked) return;
    m_liked = now;
    emit likedChanged();
    // A song that changed since it was last shown, or reduced motion, shows the new state without
    // animation.
    if (m_song != m_shownSong || m_reduceMotion) {
        snap();
        return;
    }
    const double t = m_now();
    // The fill starts from its current value, so a like undone mid-fill drains from where it stood
    // rather than from full.
    m_fillFrom = m_fill;
    m_fillTo = now ? 1 : 0;
    m_fillStart = t;
    m_fillSeconds = now ? fillSeconds : drainSeconds;
    // Filling eases out and draining eases in; each has its own duration.
    m_fillEaseOut = now;
    m_fillAnimating = true;
    // Only a like pops; m_pops counts the pops started, and an unlike leaves a running pop to
    // finish.
    if (now) {
        ++m_pops;
        m_popStart = t;
        m_popping = true;
    }
    refresh();
}

void LikeModel::toggle() {
    if (!m_player || m_song.isEmpty()) return;
    // Likes are kept by path: the song need not be in the library still to be unliked.
    Song song;
    // Only the url is set on the song, built from the stored path.
    song.url = FileUrl::fromPath(m_song);
    m_player->toggleLike(std::optional<Song>(song));
}

void LikeModel::refresh() {
    // Called every frame by the view; once both animations have ended it sends nothing.
    if (!animating()) return;
    const double t = m_now();
    if (m_fillAnimating) {
        const double u = std::clamp((t - m_fillStart) / m_fillSeconds, 0.0, 1.0);
        const QEasingCurve curve =
            m_fillEaseOut ? Motion::bezier(0, 0, 0.58, 1) : Motion::bezier(0.42, 0, 1, 1);
        m_fill = m_fillFrom + (m_fillTo - m_fillFrom) * curve.valueForProgress(u);
        // A frame's clock may land a hair short of the end in floating point; that counts as the end.
        if (t - m_fillStart >= m_fillSeconds - 1e-9) {
            m_fill = m_fillTo;
            m_fillAnimating = false;
        }
    }
    if (m_popping) {
        m_popScale = popAt(t - m_popStart);
        if (t - m_popStart >= popUpSeconds + popDownSeconds - 1e-9) {
            m_popScale = 1;
            m_popping = false;
        }
    }
    emit frameChanged();
}

double LikeModel::popAt(double t) {
    // Example with popUpSeconds 0.2 and popDownSeconds 0.3: t = 0.1 is halfway through the rise
    // from 1 toward popPeak, t = 0.2 starts the way back down, and t at or past 0.5, or at or
    // below 0, gives 1.
    if (t <= 0 || t >= popUpSeconds + popDownSeconds) return 1;
    if (t < popUpSeconds) return 1 + (popPeak - 1) * springProgress(t / popUpSeconds);
    return popPeak + (1 - popPeak) * springProgress((t - popUpSeconds) / popDownSeconds);
}

QString LikeModel::accessibleName() const {
    // The accessible name states what is, while hintText names what a press would do.
    return m_liked ? QStringLiteral("Liked") : QStringLiteral("Like");
}

QString LikeModel::hintText() const {
    return m_liked ? QStringLiteral("Unlike") : QStringLiteral("Like");
}

LikeLook LikeModel::look(bool bare, bool liked, bool hovered, double size, double height,
                         const QColor& primary, const QColor& secondary, const QColor& inverse,
                         const QColor& accentFrom) {
    LikeLook look;
    // The bare look has only a glyph and its outline colour: accent when liked, primary when
    // hovered, secondary otherwise; disc and ring keep their defaults.
    if (bare) {
        look.glyph = bareGlyph;
        look.outline = liked ? accentFrom : hovered ? primary : secondary;
        look.frameWidth = look.frameHeight = bareFrame;
        return look;
    }
    // The round look fills its disc when liked or hovered and inverts the outline on it; the frame
    // is never narrower than roundMinWidth.
    const bool solid = liked || hovered;
    look.glyph = roundGlyphScale * size;
    look.outline = solid ? inverse : primary;
    look.disc = solid ? primary : QColor(Qt::transparent);
    look.ring = primary;
    look.frameWidth = std::max(size, roundMinWidth);
    look.frameHeight = height;
    return look;
}
