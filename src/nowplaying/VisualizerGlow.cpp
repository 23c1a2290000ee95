#include "VisualizerGlow.h"

#include "WallBeat.h"

#include "core/Clock.h"
#include "core/HandOff.h"
#include "playback/Player.h"
#include "shell/SoftwareDrawing.h"
#include "shell/look/Accent.h"
#include "shell/look/AccentStore.h"
#include "shell/look/ShellObjects.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

void BandSchedule::setLive(bool live, double now) {
    if (live == m_live) return;
    m_live = live;
    // Falling to rest is drawn smoothly; music starting again ends the fall at once.
    m_settleEnd = live ? -1 : now + settleSeconds;
}

namespace {

// The bands' drawing thread: one, so two bands on screen never hold up each other's frames behind other
// work, and a band waits for no one else's pool.
QThreadPool& drawingThread() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setObjectName(QStringLiteral("light band"));
        return p;
    }();
    return *pool;
}

// Nothing to read while there is no player; the band is never live then.
class SilentSource final : public BandSource {
public:
    double liveTime() override { return 0; }
    bool levels(double, double, std::span<float, 32>) override { return false; }
};
} // namespace

VisualizerGlow::VisualizerGlow(QQuickItem* parent)
    : QQuickItem(parent), m_clock(Clock::seconds), m_source(std::make_unique<SilentSource>()) {
    setFlag(ItemHasContents);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(BandSchedule::restMs);
    connect(&m_timer, &QTimer::timeout, this, &VisualizerGlow::tick);
    connect(this, &QQuickItem::widthChanged, this, &VisualizerGlow::update);
    connect(this, &QQuickItem::heightChanged, this, &VisualizerGlow::update);
    connect(this, &QQuickItem::widthChanged, this, &VisualizerGlow::wake);
    connect(this, &QQuickItem::heightChanged, this, &VisualizerGlow::wake);
}

VisualizerGlow::~VisualizerGlow() {
    // The drawing uses the renderer and posts its image to this item: it ends first.
    m_drawing.waitForFinished();
}

void VisualizerGlow::setPlayer(Player* player) {
    if (m_player == player) return;
    if (m_player) disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (player) {
        m_source = std::make_unique<PlayerBandSource>(*player);
        connect(player, &Player::isPlayingChanged, this, &VisualizerGlow::wake);
    }
    emit playerChanged();
    wake();
}

void VisualizerGlow::setDark(bool dark) {
    if (m_dark == dark) return;
    m_dark = dark;
    emit darkChanged();
    wake();
}

void VisualizerGlow::setReduceMotion(bool on) {
    if (m_reduceMotion == on) return;
    m_reduceMotion = on;
    emit reduceMotionChanged();
    wake();
}

void VisualizerGlow::setShowEqualizer(bool on) {
    if (m_showEqualizer == on) return;
    m_showEqualizer = on;
    emit showEqualizerChanged();
    wake();
}

void VisualizerGlow::setBandHeight(double height) {
    if (m_bandHeight == height) return;
    m_bandHeight = height;
    emit bandHeightChanged();
    wake();
}

void VisualizerGlow::setSpan(double span) {
    if (m_span == span) return;
    m_span = span;
    emit spanChanged();
    wake();
}

void VisualizerGlow::componentComplete() {
    QQuickItem::componentComplete();
    m_accent = ShellObjects::accentStore(qmlEngine(this));
    // The accent fades from one colour set to the next: the band follows every drawn step.
    if (m_accent)
        connect(m_accent, &AccentStore::drawnChanged, this, [this] {
            if (!m_timer.isActive()) tick();
        });
    followTicking();
}

void VisualizerGlow::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window)
        SoftwareDrawing::whenKnown(data.window, this,
                                   [this](bool software) { setSoftwareDrawing(software); });
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) followTicking();
    if (change == ItemDevicePixelRatioHasChanged) wake();
}

void VisualizerGlow::followBeat() {
    FrameBeat* beat = FrameBeat::of(window());
    if (m_beat && m_beat != beat) m_beat->setLive(this, false);
    m_beat = beat;
    if (m_beat) m_beat->setLive(this, m_schedule.live() && m_timer.isActive());
}

void VisualizerGlow::setSoftwareDrawing(bool software) {
    m_schedule.setSoftwareDrawing(software);
    followSchedule();
}

void VisualizerGlow::setUnderPages(bool underPages) {
    if (m_underPages == underPages) return;
    m_underPages = underPages;
    m_schedule.setUnderPages(underPages);
    followSchedule();
    emit underPagesChanged();
}

void VisualizerGlow::followSchedule() {
    const double now = m_clock();
    const int interval = m_schedule.intervalMs(now);
    // On the wall's beat, the next tick waits for the next beat of the clock rather than a whole interval.
    const int next = m_schedule.onBeat(now) ? WallBeat::delayToBeat(now, 1, interval) : interval;
    if (next != m_timer.interval()) {
        if (m_timer.isActive())
            m_timer.start(next);
        else
            m_timer.setInterval(next);
    }
    if (interval == m_interval) return;
    m_interval = interval;
    emit frameIntervalChanged();
}

bool VisualizerGlow::shown() const {
    return isComponentComplete() && isVisible() && window();
}

void VisualizerGlow::followTicking() {
    // A band nobody sees (the chrome's while Now Playing covers it) costs nothing.
    if (shown() && !m_timer.isActive()) {
        m_timer.start();
        tick();
    } else if (!shown()) {
        m_timer.stop();
    }
    followBeat();
}

void VisualizerGlow::wake() {
    if (!shown() || m_timer.isActive()) return;
    m_timer.start();
    tick();
}

LightBandRenderer::Look VisualizerGlow::look() const {
    const Accent& accent = m_accent ? m_accent->drawn() : Accent::magenta();
    return {accent.glow, accent.foot, accent.hot, m_dark};
}

void VisualizerGlow::tick() {
    const double now = m_clock();
    const bool live = m_player && m_player->isPlaying() && !m_reduceMotion && m_showEqualizer;
    if (live != m_schedule.live()) {
        m_schedule.setLive(live, now);
        followBeat();
        emit liveChanged();
    }
    if (!m_motion) m_motion = std::make_unique<BandMotion>(now);
    const BandMotion::Levels& levels = m_motion->step(*m_source, live, now);

    const QSizeF item = size();
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const bool resting = !live && !m_schedule.settling(now);
    const Resting rest{item, dpr, look(), m_bandHeight, m_span};
    const bool flat = resting && LightBand::flat(levels, m_bandHeight);
    // At rest the levels keep falling long after the outline is flat: the frame is the one drawn last, and
    // the band has nothing to do until the music plays again or something it is drawn with changes, each of
    // which wakes it. Ticking on, it would wake the event loop ten times a second for nothing on a window
    // left paused.
    if (flat && m_resting == rest) {
        m_timer.stop();
        followSchedule();
        followBeat();
        return;
    }
    m_resting = flat ? std::optional(rest) : std::nullopt;
    if (!item.isEmpty()) {
        // Only the item's lower part that the band can reach is drawn: the chrome's band fills the whole
        // window, and its upper part would be megabytes of transparent image and texture. The part is
        // sized for the highest outline, so it keeps its size while the band moves; levels higher than
        // that widen it for their frames.
        BandMotion::Levels highest;
        highest.fill(1);
        const double top =
            std::min(LightBandRenderer::clearAbove(LightBand::outline(highest, item, m_bandHeight, m_span),
                                                   item.height()),
                     LightBandRenderer::clearAbove(LightBand::outline(levels, item, m_bandHeight, m_span),
                                                   item.height()));
        const QSizeF logical(item.width(), item.height() - top);
        // Compared by outline, not by level: levels at rest keep shrinking long after every point of the
        // outline sits on its floor.
        Drawn drawn{LightBand::outline(levels, logical, m_bandHeight, m_span),
                    logical,
                    top,
                    dpr,
                    rest.look,
                    m_bandHeight,
                    m_span,
                    resting};
        if (!m_drawn || *m_drawn != drawn) {
            m_drawn = drawn;
            m_pending = true;
            // Ticks that come together draw once, the latest outline, after the event loop has turned;
            // the window is asked for a frame only once the drawing is in, so each drawing costs the
            // window one frame (where the window is drawn in software, a frame of all of it on the CPU).
            // Without a window the frame is drawn at once.
            if (!window()) {
                draw();
            } else if (!m_drawQueued) {
                m_drawQueued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_drawQueued = false;
                        draw();
                    },
                    Qt::QueuedConnection);
            }
        }
    }

    followSchedule();
}

void VisualizerGlow::draw() {
    if (!m_pending || !m_drawn) return;
    // One drawing at a time; the latest outline is drawn when this one is in.
    if (m_drawing.isRunning()) return;
    m_pending = false;
    const Drawn d = *m_drawn;
    if (!window()) {
        // Without a window nothing shows the image: drawn at once.
        const QImage& image = m_renderer->render(d.outline, d.size, d.dpr, d.bandHeight, d.span, d.look);
        if (d.resting) m_renderer->releaseScratch();
        drawn(image, m_renderer->scale(), QRectF(QPointF(0, d.top), d.size));
        return;
    }
    LightBandRenderer* renderer = m_renderer.get();
    m_drawing = QtConcurrent::run(&drawingThread(), handOff([this, renderer, d] {
        const QImage image = renderer->render(d.outline, d.size, d.dpr, d.bandHeight, d.span, d.look);
        // A band at rest draws again only when its look or size changes: its scratch is not kept for that.
        if (d.resting) renderer->releaseScratch();
        const double scale = renderer->scale();
        // Queued to the GUI thread; the item outlives the drawing, and an event left for it when it goes is
        // dropped with it.
        QMetaObject::invokeMethod(this,
                                  handOff([this, image, scale, rect = QRectF(QPointF(0, d.top), d.size)] {
                                      drawn(image, scale, rect);
                                  }),
                                  Qt::QueuedConnection);
    }));
}

void VisualizerGlow::drawn(const QImage& image, double scale, QRectF rect) {
    m_image = image;
    m_imageScale = scale;
    m_imageRect = rect;
    m_upload = true;
    ++m_renders;
    // What moves on in the window's frames changes now, into the frame asked for here.
    if (m_beat) m_beat->beat();
    update();
    // A newer outline waited for this drawing.
    if (m_pending) draw();
}

QSGNode* VisualizerGlow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGSimpleTextureNode*>(old);
    if (m_upload && !m_image.isNull()) {
        if (QSGTexture* texture = window()->createTextureFromImage(m_image)) {
            if (!node) {
                node = new QSGSimpleTextureNode;
                node->setOwnsTexture(true);
            }
            node->setTexture(texture);
            m_upload = false;
        }
    }
    if (node) {
        // The band is made coarser than the screen; the texture is scaled up with linear filtering, its
        // part that covers the drawn part of the item (the last pixel may reach past it) to that part.
        const QRectF rect = m_imageRect;
        const double scale = m_imageScale;
        node->setFiltering(QSGTexture::Linear);
        node->setSourceRect(QRectF(0, 0, rect.width() * scale, rect.height() * scale));
        node->setRect(rect);
    }
    return node;
}
