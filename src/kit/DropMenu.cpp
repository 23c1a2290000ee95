#include "DropMenu.h"

#include "AccessibleElement.h"
#include "MenuOverlay.h"
#include "SettledFocus.h"
#include "shell/EngineSlot.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

namespace {
constexpr EngineSlot<DropMenu> slot("_velto_dropMenu");
}

DropMenu::DropMenu(QObject* parent) : QObject(parent) {}

DropMenu::~DropMenu() {
    close();
}

DropMenu* DropMenu::of(QQmlEngine* engine) {
    return slot.installedOr(engine, [](QQmlEngine& e) { return new DropMenu(&e); });
}

DropMenu* DropMenu::create(QQmlEngine* engine, QJSEngine*) {
    return of(engine);
}

void DropMenu::setClock(Clock* clock) {
    m_clock = clock ? clock : &Clock::system();
}

void DropMenu::close() {
    if (m_open) m_open->close();
}

void DropMenu::show(DropMenuPage page, const DropMenuAnchor* anchor) {
    close();
    QQuickItem* view = anchor ? anchor->view() : nullptr;
    MenuOverlay* overlay = view ? MenuOverlay::of(view->window()) : nullptr;
    if (!overlay) return;
    const QRectF rect = view->mapRectToItem(overlay, QRectF(0, 0, view->width(), view->height()));
    if (page.name.isEmpty()) page.name = AccessibleElement::nameOf(view);
    show(std::move(page), rect, false, overlay);
}

void DropMenu::show(DropMenuPage page, QPointF point, QQuickWindow* window) {
    close();
    if (page.items().empty()) return;
    MenuOverlay* overlay = MenuOverlay::of(window);
    if (!overlay) return;
    show(std::move(page), QRectF(overlay->mapFromScene(point), QSizeF(0, 0)), true, overlay);
}

void DropMenu::show(DropMenuPage page, QRectF anchorRect, bool atPointer, MenuHost* host) {
    close();
    if (atPointer && page.items().empty()) return;
    auto* controller =
        new MenuController(std::move(page), anchorRect, atPointer, host, *m_clock, nullptr, this);
    // The old menu closed above, so its close action never clears this one.
    QPointer<MenuController> weak(controller);
    auto* hostItem = qobject_cast<QQuickItem*>(host ? host->hostObject() : nullptr);
    QPointer<QQuickWindow> window = hostItem ? hostItem->window() : nullptr;
    connect(controller, &MenuController::closed, this, [this, weak, window] {
        if (m_open == weak) {
            m_open = nullptr;
            emit openChanged();
            // A reader's focus was on the menu's lit row; the keyboard focus stayed where it was (on the
            // button or the list that opened the menu) and so moved nothing Qt would tell. Whatever holds it
            // once the menu is gone is told on the next turn: by then a chosen row's action has moved the
            // focus if it does (told once with Qt's own event), and a menu opened in this one's place keeps
            // the reader on its row instead.
            QTimer::singleShot(0, this, [this, window] {
                if (m_open || !window || !QAccessible::isActive()) return;
                if (QObject* element = SettledFocus::focusElement(window)) {
                    QAccessibleEvent focus(element, QAccessible::Focus);
                    QAccessible::updateAccessibility(&focus);
                }
            });
        }
        if (weak) weak->deleteLater();
    });
    m_open = controller;
    emit openChanged();
}
