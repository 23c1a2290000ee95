/*
 * Hosts the open menu in one window's layer. It registers itself on the window under a property
 * key, so that of() finds it. It filters the window's mouse presses to the controller and routes
 * keys through a popup key layer that is active only while a menu is open. present builds a panel
 * from the view component for each level. dismiss hands the level to its panel and deletes both
 * after the fade. Joining another window, deactivation, resizing and minimising close the menu.
 */
#include "MenuOverlay.h"

#include "LastInput.h"
#include "shell/KeyChain.h"
#include "shell/RootModel.h"
#include "shell/look/Motion.h"
#include "shell/look/ShellObjects.h"

#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

namespace {
constexpr const char* windowKey = "_velto_menuOverlay";
}

MenuOverlay::MenuOverlay(QQuickItem* parent) : QQuickItem(parent), m_keys(new KeyLayer(this)) {
    // Watching from the window's start, so the key that opens the first menu is seen.
    LastInput::application();
    // The layer itself takes no input: its panels do, and the window filter sees presses elsewhere.
    setAcceptedMouseButtons(Qt::NoButton);
    m_keys->setKind(KeyLayer::Kind::Popup);
    m_keys->setActive(false);
    // A key the controller took is accepted. In overriding, a key it only takes is accepted too,
    // so that an application shortcut on it waits.
    connect(m_keys, &KeyLayer::pressed, this, [this](KeyPress* press) {
        if (m_controller && m_controller->key(press->key())) press->setAccepted(true);
    });
    connect(m_keys, &KeyLayer::overriding, this, [this](KeyPress* press) {
        if (m_controller && m_controller->takes(press->key())) press->setAccepted(true);
    });
}

MenuOverlay::~MenuOverlay() {
    if (m_controller) m_controller->close();
}

MenuOverlay* MenuOverlay::of(QQuickWindow* window) {
    return window ? qobject_cast<MenuOverlay*>(window->property(windowKey).value<QObject*>()) : nullptr;
}

void MenuOverlay::setView(QQmlComponent* view) {
    if (m_view == view) return;
    m_view = view;
    emit viewChanged();
}

void MenuOverlay::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    // ItemSceneChange: the layer moved to another window or to none.
    if (change == ItemSceneChange) joinWindow();
}

void MenuOverlay::joinWindow() {
    // The property is cleared only while it still names this layer, so another overlay registered
    // since is kept.
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
        if (of(m_window) == this) m_window->setProperty(windowKey, QVariant());
    }
    // The open menu closes before the layer changes windows.
    closeMenu();
    m_window = window();
    if (!m_window) return;
    m_window->setProperty(windowKey, QVariant::fromValue<QObject*>(this));
    m_window->installEventFilter(this);
    connect(m_window, &QWindow::activeChanged, this, [this] {
        if (m_window && !m_window->isActive()) closeMenu();
    });
    // Moving the window leaves the menu open; resizing closes it.
    connect(m_window, &QWindow::widthChanged, this, &MenuOverlay::closeMenu);
    connect(m_window, &QWindow::heightChanged, this, &MenuOverlay::closeMenu);
    connect(m_window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state == Qt::WindowMinimized) closeMenu();
    });
}

void MenuOverlay::closeMenu() {
    if (m_controller) m_controller->close();
}

bool MenuOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Only presses on this layer's window while a controller exists go to the controller.
    // Returning true stops the press there.
    if (watched != m_window || !m_controller || event->type() != QEvent::MouseButtonPress)
        return QQuickItem::eventFilter(watched, event);
    const auto* press = static_cast<QMouseEvent*>(event);
    // The controller gets the press in the layer's coordinates, the same frame as visibleArea.
    return m_controller->press(mapFromScene(press->scenePosition()), press->button(), press->modifiers());
}

QRectF MenuOverlay::visibleArea() const {
    return {0, 0, width(), height()};
}

bool MenuOverlay::keyboardDriving() const {
    return LastInput::application().kind() == LastInput::Kind::keyboard;
}

bool MenuOverlay::reduceMotion() const {
    Motion* motion = ShellObjects::motion(qmlEngine(this));
    return motion && motion->reduceMotion();
}

void MenuOverlay::attach(MenuController* controller) {
    // A different controller attaching closes the previous one.
    if (m_controller && m_controller != controller) m_controller->close();
    m_controller = controller;
    connect(controller, &MenuController::closed, this, [this, controller] {
        // A late closed from an earlier controller is ignored, so the key layer stays active for
        // the one now attached.
        if (m_controller == controller) {
            m_keys->setActive(false);
            emit menuOpenChanged();
        }
    });
    m_keys->setActive(true);
    emit menuOpenChanged();
}

void MenuOverlay::present(MenuLevel* level) {
    if (!m_view) return;
    QQmlContext* context = qmlContext(this);
    // beginCreate lets `level` be set as an initial property before the panel completes.
    QObject* made = m_view->beginCreate(context);
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        delete made;
        return;
    }
    m_view->setInitialProperties(item, {{QStringLiteral("level"), QVariant::fromValue<QObject*>(level)}});
    item->setParentItem(this);
    // The parent item makes it draw in the layer. The QObject parent deletes it with the layer.
    item->setParent(this);
    m_view->completeCreate();
    m_panels.insert(level, item);
    // The hash entry goes when the level is deleted, so no stale key stays.
    connect(level, &QObject::destroyed, this, [this, level] { m_panels.remove(level); });
}

void MenuOverlay::dismiss(MenuLevel* level) {
    QPointer<QQuickItem> item = m_panels.take(level);
    if (!item) {
        // Without a panel (no view, or a view that made no item), the level is only deleted.
        level->deleteLater();
        return;
    }
    // The panel fades out; the level lives with it, so what it draws stays valid until it is gone.
    level->setParent(item);
    item->setProperty("closing", true);
    // 20 ms past the fade, the panel is deleted, and the level with it as its child. The timer is
    // bound to the item, so a panel already gone is not touched.
    QTimer::singleShot(MenuLevel::fadeOutMs + 20, item, &QObject::deleteLater);
}

QList<QQuickItem*> MenuOverlay::panels() const {
    QList<QQuickItem*> out;
    // The layer also holds the controls' hint and help bubbles: a panel is what draws a level.
    for (QQuickItem* child : childItems())
        if (child != m_keys && child->property("level").isValid()) out.append(child);
    return out;
}
