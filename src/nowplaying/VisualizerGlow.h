#pragma once

#include "BandMotion.h"
#include "LightBandRenderer.h"

#include <QFuture>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "playback/Player.h"
#include "shell/FrameBeat.h"
#include "shell/look/AccentStore.h"

// How often the band draws: 60 frames a second while it is live and for 1.6 s after it stops (while it
// falls to rest), 10 a second otherwise. Where the window is drawn in software, every frame of the band is
// a frame of the whole window on the CPU, and the band asks for fewer: 20 a second on Now Playing, whose
// wall steps on the same beat, and 12 a second under the other pages, where one frame of the window (the
// page, its text and pictures, the footer) costs about 20 ms of the CPU. The glow is blurred ten points and
// more, and a rise reaches its height within one of those frames: either rate still reads as a glow
// pulsing with the music. Its motion keeps the pace of 60 steps a second (see BandMotion): the band's
// frames fall on the motion's steps, every third or every fifth. Times are seconds of a monotonic clock.
class BandSchedule {
public:
    static constexpr int liveMs = 17; // never faster than 60 a second
    static constexpr int softwareLiveMs = 50;
    static constexpr int softwarePagesLiveMs = 83;
    static constexpr int restMs = 100;
    static constexpr double settleSeconds = 1.6;

    void setLive(bool live, double now);
    void setSoftwareDrawing(bool software) { m_software = software; }
    // Whether the band lies under the main window's pages rather than on Now Playing.
    void setUnderPages(bool underPages) { m_underPages = underPages; }
    bool live() const { return m_live; }
    bool settling(double now) const { return !m_live && now < m_settleEnd; }
    // Whether the band's frames fall on the Now Playing wall's beat (see WallBeat): where the window is drawn
    // in software, the wall's moves then share the band's frames instead of adding their own.
    bool onBeat(double now) const { return m_software && !m_underPages && (m_live || settling(now)); }
    int intervalMs(double now) const {
        if (!m_live && !settling(now)) return restMs;
        if (!m_software) return liveMs;
        return m_underPages ? softwarePagesLiveMs : softwareLiveMs;
    }

private:
    bool m_live = false;
    bool m_software = false;
    bool m_underPages = false;
    double m_settleEnd = -1;
};

// The light band along the bottom of the window: an accent glow whose outline rises and falls with what
// is heard. The GUI thread only steps the levels and makes the outline; the blurred band is drawn into an
// image on a thread of its own, once for the ticks of one turn of the event loop, and shown as a texture
// scaled up to the item: the window takes one frame per drawing. A frame equal to the last draws and uploads
// nothing; a band that is hidden does not tick, nor one at rest once its flat outline is drawn, until the
// music plays again or something it is drawn with changes. It takes no input and is not read out.
class VisualizerGlow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Player* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool showEqualizer READ showEqualizer WRITE setShowEqualizer NOTIFY showEqualizerChanged)
    // The highest the outline may rise, in points; the item is 80 points taller to leave room for the blur.
    Q_PROPERTY(double bandHeight READ bandHeight WRITE setBandHeight NOTIFY bandHeightChanged)
    Q_PROPERTY(double span READ span WRITE setSpan NOTIFY spanChanged)
    // Under the main window's pages (the chrome's band) rather than on Now Playing: it draws less often
    // where the window is drawn in software.
    Q_PROPERTY(bool underPages READ underPages WRITE setUnderPages NOTIFY underPagesChanged)
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)
    Q_PROPERTY(int frameInterval READ frameInterval NOTIFY frameIntervalChanged)
public:
    explicit VisualizerGlow(QQuickItem* parent = nullptr);
    ~VisualizerGlow() override;

    Player* player() const { return m_player; }
    void setPlayer(Player* player);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on);
    bool showEqualizer() const { return m_showEqualizer; }
    void setShowEqualizer(bool on);
    double bandHeight() const { return m_bandHeight; }
    void setBandHeight(double height);
    double span() const { return m_span; }
    void setSpan(double span);
    bool underPages() const { return m_underPages; }
    void setUnderPages(bool underPages);
    bool live() const { return m_schedule.live(); }
    int frameInterval() const { return m_interval; }
    // Milliseconds from the last tick to the next.
    int nextTickMs() const { return m_timer.interval(); }
    // Whether the band ticks: shown, and live, falling to rest or drawing a change while at rest.
    bool ticking() const { return m_timer.isActive(); }

    // Whether the window is drawn in software; found out from the window, or set by tests.
    void setSoftwareDrawing(bool software);
    // Tests drive the band with their own clock and source, one frame per `tick()`.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
    void setSource(std::unique_ptr<BandSource> source) { m_source = std::move(source); }
    void tick();
    // Frames drawn and frames handed to the scene since the band was made.
    int renders() const { return m_renders; }
    // The last drawn band, at `frameScale()` pixels a point over `frameRect()`: the item's lower part that
    // the band can reach.
    const QImage& frame() const { return m_image; }
    double frameScale() const { return m_imageScale; }
    QRectF frameRect() const { return m_imageRect; }

signals:
    void playerChanged();
    void darkChanged();
    void reduceMotionChanged();
    void showEqualizerChanged();
    void bandHeightChanged();
    void spanChanged();
    void underPagesChanged();
    void liveChanged();
    void frameIntervalChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;

private:
    bool shown() const;
    void followTicking();
    // Something the band follows changed: a band that stopped at rest ticks again.
    void wake();
    void followSchedule();
    void followBeat();
    void draw();
    void drawn(const QImage& image, double scale, QRectF rect);
    LightBandRenderer::Look look() const;

    QPointer<Player> m_player;
    QPointer<AccentStore> m_accent;
    // The window's frames: while the band is live and shown, its drawings are frames the window takes
    // anyway, and the slower things beside it (the seek bar) move on in them.
    QPointer<FrameBeat> m_beat;
    bool m_dark = true;
    bool m_reduceMotion = false;
    bool m_showEqualizer = true;
    double m_bandHeight = 40;
    double m_span = 0.6;
    bool m_underPages = false;

    std::function<double()> m_clock;
    std::unique_ptr<BandSource> m_source;
    std::unique_ptr<BandMotion> m_motion;
    BandSchedule m_schedule;
    // Used by one drawing at a time: the drawing thread's while `m_drawing` runs, else the GUI thread's.
    std::unique_ptr<LightBandRenderer> m_renderer = std::make_unique<LightBandRenderer>();
    QFuture<void> m_drawing;
    QTimer m_timer;
    int m_interval = BandSchedule::restMs;

    // What the last drawn frame was made of: an equal frame is not drawn again.
    struct Drawn {
        QPainterPath outline;
        QSizeF size; // of the part drawn: the item's lower part, from `top` down
        double top = 0;
        qreal dpr = 0;
        LightBandRenderer::Look look;
        double bandHeight = 0, span = 0;
        // Neither live nor falling to rest: no frame follows until something changes. Coming to rest
        // draws once more, to let the drawing go of its scratch.
        bool resting = false;
        bool operator==(const Drawn&) const = default;
    };
    std::optional<Drawn> m_drawn;
    // What a band at rest with a flat outline was last drawn for: while they hold and the outline stays flat,
    // each tick would make the same frame again, and makes none.
    struct Resting {
        QSizeF item;
        qreal dpr = 0;
        LightBandRenderer::Look look;
        double bandHeight = 0, span = 0;
        bool operator==(const Resting&) const = default;
    };
    std::optional<Resting> m_resting;
    bool m_pending = false; // m_drawn differs from the image
    bool m_drawQueued = false;
    // The last finished drawing, what the scene shows: `m_imageScale` pixels a point over `m_imageRect`.
    QImage m_image;
    double m_imageScale = 1;
    QRectF m_imageRect;
    bool m_upload = false;
    int m_renders = 0;
};
