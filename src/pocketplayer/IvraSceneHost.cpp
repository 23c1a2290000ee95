#include "IvraSceneHost.h"

#include "IvraStage.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <atomic>
#include <cmath>
#include <functional>
#include <time.h>

namespace {

// The one `Part` (a QObject made with the window as its parent, named by `Part::name()`) that a window
// holds, made on first use.
template <class Part> Part* ofWindow(QQuickWindow* window) {
    QObject* part = window->findChild<QObject*>(Part::name(), Qt::FindDirectChildrenOnly);
    return part ? static_cast<Part*>(part) : new Part(window);
}

// Counts a window's frames on its render thread and calls back on the GUI thread once a frame has been
// drawn whose synchronisation began after the call. One per window, owned by it.
class FrameWatch : public QObject {
public:
    void afterNextFrame(QObject* context, std::function<void()> then) {
        m_waiting.append({m_synced.load() + 1, context, std::move(then)});
        m_window->update();
    }

private:
    template <class Part> friend Part* ofWindow(QQuickWindow* window);
    static QString name() { return QStringLiteral("veltoFrameWatch"); }
    explicit FrameWatch(QQuickWindow* window) : QObject(window), m_window(window) {
        setObjectName(name());
        // Both on the render thread (or the GUI thread where Qt Quick renders there).
        connect(
            window, &QQuickWindow::afterSynchronizing, this, [this] { m_frame = ++m_synced; },
            Qt::DirectConnection);
        connect(
            window, &QQuickWindow::afterRendering, this,
            [this] {
                m_drawn.store(m_frame);
                QMetaObject::invokeMethod(this, &FrameWatch::check, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }

    void check() {
        const quint64 drawn = m_drawn.load();
        QList<Waiting> due;
        for (qsizetype i = m_waiting.size() - 1; i >= 0; --i)
            if (m_waiting[i].frame <= drawn) due.prepend(m_waiting.takeAt(i));
        for (const Waiting& w : due)
            if (w.context) w.then();
    }

    struct Waiting {
        quint64 frame;
        QPointer<QObject> context;
        std::function<void()> then;
    };
    QQuickWindow* m_window;
    std::atomic<quint64> m_synced{0};
    std::atomic<quint64> m_drawn{0};
    quint64 m_frame = 0; // render thread only
    QList<Waiting> m_waiting;
};

// Which host of a window brings its scene in now: one at a time, in the order they asked, so that the
// frames of two scenes coming in together do not each build the shaders of both. One per window, owned by
// it.
class SceneTurns : public QObject {
public:
    // Calls `then` once `host` has the turn: at once when no other host has it.
    void ask(QObject* host, std::function<void()> then) {
        for (const Waiting& w : std::as_const(m_waiting))
            if (w.host == host) return;
        if (!m_current && !m_passing && m_waiting.isEmpty()) {
            m_current = host;
            then();
            return;
        }
        m_waiting.append({host, std::move(then)});
        next();
    }

    // `host` is done, or no longer asks.
    void release(QObject* host) {
        for (qsizetype i = m_waiting.size() - 1; i >= 0; --i)
            if (m_waiting[i].host == host) m_waiting.removeAt(i);
        if (m_current == host) m_current = nullptr;
        next();
    }

private:
    template <class Part> friend Part* ofWindow(QQuickWindow* window);
    static QString name() { return QStringLiteral("veltoSceneTurns"); }
    explicit SceneTurns(QQuickWindow* window) : QObject(window) { setObjectName(name()); }

    // The turn passes on from the event loop, never inside the call that ends the last one (a page being
    // taken down must not make the scene of a host that goes next).
    void next() {
        if (m_current || m_passing || m_waiting.isEmpty()) return;
        m_passing = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_passing = false;
                while (!m_current && !m_waiting.isEmpty()) {
                    const Waiting w = m_waiting.takeFirst();
                    if (!w.host) continue;
                    m_current = w.host;
                    w.then();
                }
            },
            Qt::QueuedConnection);
    }

    struct Waiting {
        QPointer<QObject> host;
        std::function<void()> then;
    };
    QPointer<QObject> m_current;
    QList<Waiting> m_waiting;
    bool m_passing = false;
};

IvraStage* stageOf(QQuickItem* scene) {
    return scene ? qobject_cast<IvraStage*>(scene->property("stage").value<QObject*>()) : nullptr;
}

} // namespace

IvraSceneHost::IvraSceneHost(QQuickItem* parent) : QQuickItem(parent) {}

IvraSceneHost::~IvraSceneHost() {
    endTurn();
    // Still in the window here when the host itself is deleted: ~QQuickItem would take the scene out of the
    // window and the host's children would then delete it while a frame may be drawing it.
    if (m_item) retire(m_item);
}

void IvraSceneHost::letGo() {
    endTurn();
    if (!m_item) return;
    // Out of sight while its parts came in: back in place, it would leave the clip on.
    setClip(false);
    retire(m_item);
    m_item = nullptr;
    emit itemChanged();
    setDrawn(false);
}

void IvraSceneHost::endTurn() {
    m_stepping = false;
    if (!m_hasTurn && !m_askedTurn) return;
    m_hasTurn = m_askedTurn = false;
    if (m_turns) static_cast<SceneTurns*>(m_turns.data())->release(this);
}

void IvraSceneHost::releaseResources() {
    letGo();
    QQuickItem::releaseResources();
}

void IvraSceneHost::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // Back in a window, the host shows a scene again, once that window has drawn a frame with it.
    if (change == ItemSceneChange) {
        m_framed = false;
        if (value.window) refresh();
    }
}

void IvraSceneHost::setScene(QQmlComponent* scene) {
    if (scene == m_scene) return;
    m_scene = scene;
    emit sceneChanged();
    letGo();
    refresh();
}

void IvraSceneHost::setActive(bool active) {
    if (active == m_active) return;
    m_active = active;
    emit activeChanged();
    refresh();
}

void IvraSceneHost::setModel(const QString& model) {
    if (model == m_model) return;
    m_model = model;
    emit modelChanged();
    bodyMayChange();
}

void IvraSceneHost::setFinish(const IvraFinish& finish) {
    if (finish == m_finish) return;
    m_finish = finish;
    emit finishChanged();
    bodyMayChange();
}

QString IvraSceneHost::bodyKey() const {
    return m_model + m_finish.name;
}

// Another body comes in a new scene, and the old scene goes the way every scene goes (retire()): Qt Quick 3D
// (6.4) would otherwise make the new body's meshes and textures in the very frame that frees the old ones,
// at their addresses, and find the old pictures and meshes under them.
void IvraSceneHost::bodyMayChange() {
    if (!m_item) return;
    if (bodyKey() == m_itemKey) {
        m_item->setProperty("finish", QVariant::fromValue(m_finish));
        return;
    }
    letGo();
    refresh();
}

void IvraSceneHost::setPicture(QObject* picture) {
    if (picture == m_picture) return;
    m_picture = picture;
    emit pictureChanged();
    if (m_item) m_item->setProperty("picture", QVariant::fromValue(m_picture.data()));
}

void IvraSceneHost::componentComplete() {
    QQuickItem::componentComplete();
    refresh();
}

void IvraSceneHost::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_item) placeItem();
}

void IvraSceneHost::refresh() {
    if (!isComponentComplete()) return;
    const bool wanted = m_active && m_scene && window();
    if (!wanted) {
        letGo();
        return;
    }
    if (m_item) return;
    // Making a scene (Qt Quick 3D's module on the first visit, the body's meshes, then its shaders in its
    // first frame) takes far longer than a frame: the page that holds it is drawn first, without it, and
    // the scene is made once that frame is out.
    if (!m_framed) {
        if (m_waitingForFrame) return;
        m_waitingForFrame = true;
        ofWindow<FrameWatch>(window())->afterNextFrame(this, [this] {
            m_waitingForFrame = false;
            m_framed = true;
            refresh();
        });
        return;
    }

    // One scene of the window comes in at a time (see SceneTurns).
    if (!m_hasTurn) {
        if (m_askedTurn) return;
        m_askedTurn = true;
        SceneTurns* turns = ofWindow<SceneTurns>(window());
        m_turns = turns;
        turns->ask(this, [this] {
            m_hasTurn = true;
            refresh();
        });
        return;
    }

    QQmlContext* context = m_scene->creationContext() ? m_scene->creationContext() : qmlContext(this);
    QObject* made = m_scene->isError() ? nullptr : m_scene->beginCreate(context);
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        if (made) qWarning() << "IvraSceneHost: the scene is not an item";
        if (m_scene->isError()) qWarning() << m_scene->errors();
        if (made) m_scene->completeCreate();
        delete made;
        endTurn();
        setFailed(true);
        return;
    }
    // Owned here, never by the garbage collector: only retire() ends it.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    item->setParentItem(this);
    item->setSize(size());
    item->setProperty("model", m_model);
    item->setProperty("finish", QVariant::fromValue(m_finish));
    item->setProperty("picture", QVariant::fromValue(m_picture.data()));
    m_scene->completeCreate();
    m_item = item;
    m_itemKey = bodyKey();
    setFailed(false);
    emit itemChanged();
    if (IvraStage* stage = stageOf(item)) {
        // The body comes in step by step (IvraStage::holdParts), each step in frames of its own, out of
        // sight (see placeItem), and the scene comes into place once every part has been drawn.
        stage->holdParts();
        m_stepping = true;
        placeItem();
        // The first frame draws the empty scene: its own setup, without the shaders of a part.
        stepAfterNextFrame(1);
        return;
    }
    setDrawn(true);
    endTurn();
}

void IvraSceneHost::step() {
    if (!m_stepping || !m_item) return;
    IvraStage* stage = stageOf(m_item);
    if (stage && stage->showNextStep()) {
        stepAfterNextFrame(2);
        return;
    }
    m_stepping = false;
    placeItem();
    setDrawn(true);
    // The next scene comes in once this one's place has been drawn.
    ofWindow<FrameWatch>(window())->afterNextFrame(this, [this, item = QPointer<QQuickItem>(m_item)] {
        if (item && item == m_item) endTurn();
    });
}

// In place, or out of sight while its body comes in: moved out of the host, which clips it, and drawn
// small. The shaders a step builds do not depend on the size, and a software renderer fills every pixel
// of every step's frame; the scene is drawn once at its own size when it comes into place.
void IvraSceneHost::placeItem() {
    if (!m_item) return;
    if (!m_stepping) {
        m_item->setPosition({0, 0});
        m_item->setSize(size());
        setClip(false);
        return;
    }
    setClip(true);
    m_item->setSize({std::max(1.0, std::ceil(width() / 8)), std::max(1.0, std::ceil(height() / 8))});
    m_item->setPosition({-m_item->width() - 1, 0});
}

// Only for the scene now shown: one let go in the meantime is not stepped, nor is its successor. A change to
// a 3-D scene's nodes is not always drawn in the frame that follows it (it has been seen only in the frame
// after that), so a step waits for two frames, each drawing the scene again: its parts' shaders are built
// by the end of the second.
void IvraSceneHost::stepAfterNextFrame(int frames) {
    m_item->update();
    ofWindow<FrameWatch>(window())->afterNextFrame(this, [this, frames, item = QPointer<QQuickItem>(m_item)] {
        if (!item || item != m_item) return;
        if (frames > 1)
            stepAfterNextFrame(frames - 1);
        else
            step();
    });
}

void IvraSceneHost::setDrawn(bool drawn) {
    if (drawn == m_drawn) return;
    m_drawn = drawn;
    emit drawnChanged();
}

void IvraSceneHost::setFailed(bool failed) {
    if (failed == m_failed) return;
    m_failed = failed;
    emit failedChanged();
}

void IvraSceneHost::retire(QQuickItem* scene) {
    if (!scene) return;
    QQuickWindow* window = scene->window();
    QQuickItem* keeper = window ? window->contentItem() : nullptr;
    // No frame of this window is being drawn: not shown, its scene graph gone (the window is closing), or
    // the scene is the window's own content.
    if (!keeper || keeper == scene || !window->isExposed() || !window->isSceneGraphInitialized()) {
        delete scene;
        return;
    }
    // Moved within the same window, it keeps its render objects; owned by the content item, it still goes
    // with the window.
    scene->setParentItem(keeper);
    scene->setParent(keeper);
    // Qt Quick 3D (6.4) frees the textures and meshes it uploaded only at the end of a frame that no longer
    // uses them; those of a scene deleted with them in use stay behind under addresses that later textures
    // reuse, which then show the old pictures. So the scene first draws one empty (transparent) frame...
    // Set here rather than through the scene's bindings: a scene deleted from QML no longer runs them.
    if (QObject* body = scene->findChild<QObject*>(QStringLiteral("body")))
        body->setProperty("visible", false);
    if (QObject* environment = scene->property("environment").value<QObject*>())
        environment->setProperty("lightProbe", QVariant::fromValue<QObject*>(nullptr));
    FrameWatch* frames = ofWindow<FrameWatch>(window);
    frames->afterNextFrame(scene, [scene, frames] {
        // ...is then hidden, so that frames from the next synchronisation on leave it out...
        scene->setVisible(false);
        // ...and goes once one has been drawn.
        frames->afterNextFrame(scene, [scene] { scene->deleteLater(); });
    });
}
