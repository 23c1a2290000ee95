#include "HoverHint.h"

#include "Controls.h"
#include "DropMenu.h"
#include "MenuOverlay.h"
#include "shell/look/Theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

HoverHint::HoverHint(QObject* target) : QObject(target), m_target(qobject_cast<QQuickItem*>(target)) {}

HoverHint::~HoverHint() {
    // The bubble lives in the layer, not under the control: it goes with its control.
    delete m_bubble.data();
}

HoverHint* HoverHint::qmlAttachedProperties(QObject* object) {
    return new HoverHint(object);
}

void HoverHint::setText(const QString& text) {
    if (m_text == text) return;
    m_text = text;
    emit textChanged();
    // A new text replaces the old one in place, without a new wait.
    if (m_bubble && m_shown && !place()) setShown(false);
}

void HoverHint::setKeepClear(const QVariantList& items) {
    if (m_keepClear == items) return;
    m_keepClear = items;
    emit keepClearChanged();
    if (m_bubble && m_shown && !place()) setShown(false);
}

void HoverHint::setEdge(Edge edge) {
    if (m_edge == edge) return;
    m_edge = edge;
    emit edgeChanged();
    if (m_bubble && m_shown && !place()) setShown(false);
}

void HoverHint::setHovering(bool hovering) {
    if (m_hovering == hovering) return;
    m_hovering = hovering;
    const quint64 generation = ++m_generation;
    emit hoveringChanged();
    DropMenu* menus = menusWatched();
    const bool menuOpen = menus && menus->isOpen();
    if (!hovering) {
        // Under an open menu the control loses the pointer to the menu's layer, not to the user's hand: only
        // a leave with no menu open ends the holding back.
        if (!menuOpen) m_heldBack = false;
        watchWindow();
        setShown(false);
        return;
    }
    watchWindow();
    // Coming onto a control while a menu is open shows nothing either: the menu has the user's attention.
    if (menuOpen) {
        holdBack();
        return;
    }
    auto show = [this, generation] {
        if (generation == m_generation && m_hovering && !m_heldBack) setShown(true);
    };
    if (menus)
        menus->clock()->after(waitMs() / 1000.0, this, show);
    else
        Clock::system().after(waitMs() / 1000.0, this, show);
}

DropMenu* HoverHint::menusWatched() {
    QQmlEngine* engine = qmlEngine(this->parent());
    DropMenu* menus = engine ? DropMenu::of(engine) : nullptr;
    if (menus && !m_menuConnection)
        m_menuConnection = connect(menus, &DropMenu::openChanged, this, [this, menus] {
            if (menus->isOpen()) {
                if (m_hovering) holdBack();
            } else {
                menuClosed();
            }
        });
    return menus;
}

void HoverHint::menuClosed() {
    // Still on the control (or back on it as the menu's layer goes): held back until the pointer leaves.
    // Moved off it while the menu was open: the next entry is a new one.
    if (!m_heldBack || m_hovering || pointerOnTarget()) return;
    m_heldBack = false;
    watchWindow();
}

void HoverHint::holdBack() {
    m_heldBack = true;
    ++m_generation;
    setShown(false);
    watchWindow();
}

bool HoverHint::pointerOnTarget() const {
    if (!m_pointer || !m_target) return false;
    const QPointF at = m_target->mapFromScene(*m_pointer);
    return QRectF(0, 0, m_target->width(), m_target->height()).contains(at);
}

void HoverHint::watchWindow() {
    QObject* window = (m_hovering || m_heldBack) && m_target ? m_target->window() : nullptr;
    if (window == m_watched) return;
    if (m_watched) m_watched->removeEventFilter(this);
    m_watched = window;
    m_pointer.reset();
    if (window) window->installEventFilter(this);
}

bool HoverHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_watched) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        m_pointer = static_cast<QMouseEvent*>(event)->scenePosition();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // A drag moving over the window, wherever it began: the pointer carries a card, not a question.
        if (m_hovering && !m_heldBack) holdBack();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void HoverHint::setShown(bool shown) {
    if (m_shown == shown) return;
    if (shown && !m_bubble) makeBubble();
    // No place clear of what the bubble must leave uncovered: it waits for the next rest of the pointer.
    if (shown && m_bubble && !place()) return;
    m_shown = shown;
    if (m_bubble) m_bubble->setProperty("shown", shown);
    emit shownChanged();
}

QRectF HoverHint::bubbleFrame(const QRectF& control, double bubbleWidth, Edge edge) {
    const double x = control.center().x() - bubbleWidth / 2;
    const double y = edge == Top ? control.top() - Controls::hintLift
                                 : control.bottom() + Controls::hintLift - Controls::hintHeight;
    return {x, y, bubbleWidth, Controls::hintHeight};
}

QRectF HoverHint::bubbleFrame(const QRectF& control, double bubbleWidth, Edge edge, const QRectF& bounds) {
    QRectF frame = bubbleFrame(control, bubbleWidth, edge);
    if (bounds.isEmpty()) return frame;
    // Past the top or the bottom the other edge of the control has room (a control is never taller than
    // its window less two bubbles).
    if (edge == Top && frame.top() < bounds.top())
        frame = bubbleFrame(control, bubbleWidth, Bottom);
    else if (edge == Bottom && frame.bottom() > bounds.bottom())
        frame = bubbleFrame(control, bubbleWidth, Top);
    return keptInside(frame, bounds, windowMargin);
}

std::optional<QRectF> HoverHint::clearFrame(const QRectF& frame, const QRectF& control,
                                            const QList<QRectF>& clear, const QRectF& bounds, double gap) {
    QList<QRectF> obstacles{control};
    for (const QRectF& r : clear)
        if (!r.isEmpty()) obstacles.append(r);
    const bool fits = [&] {
        for (const QRectF& o : obstacles)
            if (frame.intersects(o)) return false;
        return true;
    }();
    if (fits) return frame;
    // Moved away from the control, on past each thing it lands on; every move passes one of them for good,
    // so there are at most as many moves as things.
    auto slide = [&](QRectF f, bool down) -> std::optional<QRectF> {
        for (qsizetype moves = 0; moves <= obstacles.size(); ++moves) {
            const QRectF* hit = nullptr;
            for (const QRectF& o : obstacles)
                if (f.intersects(o)) {
                    hit = &o;
                    break;
                }
            if (!hit) break;
            if (down)
                f.moveTop(hit->bottom() + gap);
            else
                f.moveBottom(hit->top() - gap);
        }
        if (!bounds.isEmpty() &&
            (f.top() < bounds.top() + windowMargin || f.bottom() > bounds.bottom() - windowMargin))
            return std::nullopt;
        return f;
    };
    const bool below = frame.center().y() >= control.center().y();
    if (auto f = slide(frame, below)) return f;
    // The other side, as far from the control as the usual place would have been.
    QRectF other = frame;
    const double distance =
        std::max(gap, below ? frame.top() - control.bottom() : control.top() - frame.bottom());
    if (below)
        other.moveBottom(control.top() - distance);
    else
        other.moveTop(control.bottom() + distance);
    return slide(other, !below);
}

QRectF HoverHint::keptInside(QRectF frame, const QRectF& bounds, double margin) {
    if (bounds.isEmpty()) return frame;
    // The right side first, so that what is too wide keeps its start in view.
    if (frame.right() > bounds.right() - margin) frame.moveRight(bounds.right() - margin);
    if (frame.left() < bounds.left() + margin) frame.moveLeft(bounds.left() + margin);
    if (frame.bottom() > bounds.bottom() - margin) frame.moveBottom(bounds.bottom() - margin);
    if (frame.top() < bounds.top() + margin) frame.moveTop(bounds.top() + margin);
    return frame;
}

QUrl HoverHint::bubbleSource() const {
    return QUrl(QStringLiteral("qrc:/Velto/Kit/HoverHintBubble.qml"));
}

int HoverHint::waitMs() const {
    return Controls::hintWaitMs;
}

QRectF HoverHint::frameFor(const QRectF& control, QSizeF bubble, const QRectF& bounds) const {
    return bubbleFrame(control, bubble.width(), m_edge, bounds);
}

double HoverHint::gapToControl() const {
    return Controls::hintLift - Controls::hintHeight;
}

QQuickItem* HoverHint::makeBubble() {
    if (!m_target || !m_target->window()) return nullptr;
    QQmlEngine* engine = qmlEngine(m_target);
    if (!engine) return nullptr;
    QQuickWindow* window = m_target->window();
    QQuickItem* layer = MenuOverlay::of(window);
    if (!layer) layer = window->contentItem();
    QQmlComponent component(engine, bubbleSource());
    // An engine without the kit's module has no bubble to make: a component that is not ready must not be
    // used.
    if (!component.isReady()) {
        qWarning().noquote() << "HoverHint:" << component.errorString();
        return nullptr;
    }
    QObject* made = component.createWithInitialProperties(
        {{QStringLiteral("hint"), QVariant::fromValue(this)}}, qmlContext(m_target));
    auto* bubble = qobject_cast<QQuickItem*>(made);
    if (!bubble) {
        qWarning().noquote() << "HoverHint:" << component.errorString();
        delete made;
        return nullptr;
    }
    bubble->setParentItem(layer);
    bubble->setZ(1000);
    m_bubble = bubble;
    emit bubbleChanged();
    return bubble;
}

bool HoverHint::place() {
    if (!m_bubble || !m_target) return false;
    // The bubble draws in the scheme of its control (a dark page in a light window keeps dark hints), and
    // follows it while shown: an appearance changed under a resting pointer recolours the bubble too.
    if (auto* theme = qobject_cast<Theme*>(qmlAttachedPropertiesObject<Theme>(m_target, true))) {
        m_bubble->setProperty("dark", theme->isDark());
        if (!m_schemeConnection)
            m_schemeConnection = connect(theme, &Theme::darkChanged, this, [this, theme] {
                if (m_bubble) m_bubble->setProperty("dark", theme->isDark());
            });
    }
    QQuickItem* layer = m_bubble->parentItem();
    const QRectF control =
        m_target->mapRectToItem(layer, QRectF(0, 0, m_target->width(), m_target->height()));
    const QRectF bounds(0, 0, layer->width(), layer->height());
    const QRectF usual =
        frameFor(control, QSizeF(m_bubble->implicitWidth(), m_bubble->implicitHeight()), bounds);
    QList<QRectF> clear;
    for (const QVariant& v : std::as_const(m_keepClear)) {
        auto* item = qobject_cast<QQuickItem*>(v.value<QObject*>());
        if (item && item->isVisible() && item->window() == m_target->window())
            clear.append(item->mapRectToItem(layer, QRectF(0, 0, item->width(), item->height())));
    }
    const std::optional<QRectF> frame = clearFrame(usual, control, clear, bounds, gapToControl());
    if (!frame) return false;
    m_bubble->setPosition(frame->topLeft());
    m_bubble->setSize(frame->size());
    return true;
}
