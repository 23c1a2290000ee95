/*
 * Opens a context menu for the item under it, from a click via `openAt` or from the keyboard via
 * an event filter on its parent. `build` makes the page from the `page` source, using a
 * MenuContext assembled from the engine's AppStores. For keys only, it can instead build the page
 * from the hover actions. `openAt` shows the page at the scene point, and `openUnder` anchors it
 * to the parent. Reparenting moves the filter to the new parent.
 */
#include "RightClickCatcher.h"

#include "AccessibleElement.h"
#include "DropMenu.h"
#include "MenuContext.h"
#include "MenuOverlay.h"
#include "PictureChooser.h"
#include "shell/AppStores.h"

#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickWindow>

RightClickCatcher::RightClickCatcher(QQuickItem* parent) : QQuickItem(parent) {
    // It draws nothing; the tap handlers of the QML side take its clicks.
    setFlag(ItemHasContents, false);
}

void RightClickCatcher::setPage(MenuSource* page) {
    if (m_page == page) return;
    m_page = page;
    emit pageChanged();
}

std::optional<MenuContext> RightClickCatcher::contextFor(QObject* inEngine, QQuickWindow* window) {
    QQmlEngine* engine = qmlEngine(inEngine);
    if (!engine) return std::nullopt;
    AppStores* s = AppStores::create(engine, nullptr);
    // Any missing store gives no context, so no menu opens instead of one built on a null
    // reference.
    if (!s || !s->app || !s->library || !s->player || !s->playlists || !s->playerMusic || !s->lastFM)
        return std::nullopt;
    MenuContext context(*s->app, *s->library, *s->player, *s->playlists, *s->playerMusic, *s->lastFM);
    QPointer<PictureChooser> chooser(PictureChooser::of(engine));
    QPointer<QQuickWindow> in(window);
    // The chooser and the window are held weakly. If the chooser is gone by the time a row asks,
    // the answer callback never runs.
    context.choosePicture = [chooser, in](const QString& button, const QString& message,
                                          std::function<void(const QUrl&)> answer) {
        if (chooser) chooser->choose(in, button, message, std::move(answer));
    };
    return context;
}

bool RightClickCatcher::isMenuKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is ignored, so a keypad key still counts. Shift+F10 needs Shift alone.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_Menu) return held == Qt::NoModifier;
    return key == Qt::Key_F10 && held == Qt::ShiftModifier;
}

bool RightClickCatcher::isPressKey(int key, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

void RightClickCatcher::setOpensOnPress(bool opens) {
    if (m_opensOnPress == opens) return;
    m_opensOnPress = opens;
    emit opensOnPressChanged();
}

std::optional<DropMenuPage> RightClickCatcher::build(bool byKey) {
    if (!window()) return std::nullopt;
    // Without a page only the keyboard gets a menu, made from the actions and named after the
    // parent. A click opens nothing.
    if (!m_page) {
        if (byKey && !m_actions.isEmpty()) {
            DropMenuPage page = ActionsMenu::pageOf(m_actions);
            page.name = AccessibleElement::nameOf(parentItem());
            return page;
        }
        return std::nullopt;
    }
    std::optional<MenuContext> context = contextFor(this, window());
    if (!context) return std::nullopt;
    DropMenuPage page = m_page->page(*context);
    // Named after what was clicked, for a reader.
    if (page.name.isEmpty()) page.name = AccessibleElement::nameOf(parentItem());
    return page;
}

void RightClickCatcher::openAt(QPointF point) {
    std::optional<DropMenuPage> page = build(false);
    if (!page) return;
    if (DropMenu* menus = DropMenu::of(qmlEngine(this)))
        menus->show(std::move(*page), mapToScene(point), window());
}

void RightClickCatcher::openUnder() {
    std::optional<DropMenuPage> page = build(true);
    // A page without rows returns before showing, whereas `openAt` hands even an empty page to the
    // menu.
    if (!page || page->items().empty()) return;
    QQuickItem* under = parentItem() ? parentItem() : this;
    if (DropMenu* menus = DropMenu::of(qmlEngine(this)))
        menus->show(std::move(*page), DropMenuAnchor::qmlAttachedProperties(under));
}

void RightClickCatcher::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change != ItemParentHasChanged) return;
    // The old parent's filter is removed before the new one goes in, so only the current parent's
    // keys are seen.
    if (m_watched) m_watched->removeEventFilter(this);
    m_watched = data.item;
    if (m_watched) m_watched->installEventFilter(this);
}

bool RightClickCatcher::eventFilter(QObject* watched, QEvent* event) {
    // Keys reach the covered view when it or a child of it has the focus and nobody took them before.
    if (watched == m_watched && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool asks = isMenuKey(key->key(), key->modifiers()) ||
                          (m_opensOnPress && isPressKey(key->key(), key->modifiers()));
        // A menu key is consumed only when there is a menu to open; otherwise it goes on to the
        // covered view.
        if (asks && (m_page || !m_actions.isEmpty())) {
            openUnder();
            key->accept();
            return true;
        }
    }
    return QQuickItem::eventFilter(watched, event);
}
