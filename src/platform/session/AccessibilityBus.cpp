#include "AccessibilityBus.h"

#include "BusProbe.h"

#include <QAccessible>
#include <QGuiApplication>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define VELTO_HAS_XCB 1
#endif

namespace {

// How long an asking thread waits for the session bus at most: far longer than the bridge is waited for.
// A bus that answers later is no business of this start.
constexpr auto askLimit = std::chrono::seconds(30);

std::shared_future<BusProbe::Answer>& asked() {
    static std::shared_future<BusProbe::Answer> answer;
    return answer;
}

// An address no bus listens at: the bridge's connection fails at once and the bridge stays quiet.
constexpr char unreachable[] = "unix:path=/dev/null";

} // namespace

namespace AccessibilityBus {

void startAsking() {
    if (asked().valid()) return;
    auto promise = std::make_shared<std::promise<BusProbe::Answer>>();
    asked() = promise->get_future().share();
    std::thread([promise, address = BusProbe::sessionAddress()] {
        promise->set_value(BusProbe::ask(address, QDeadlineTimer(askLimit)));
    }).detach();
}

QByteArray makeBridge(QDeadlineTimer deadline) {
    // A bus named by the user is the bridge's already.
    if (!qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS") || !asked().valid()) {
        QAccessible::isActive();
        return {};
    }
    const auto left = std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
    if (asked().wait_for(left) == std::future_status::ready && asked().get() != BusProbe::Answer::silent) {
        QAccessible::isActive();
        return {};
    }
    QByteArray address = addressOnXRoot();
    if (address.isEmpty()) address = unreachable;
    // The bridge reads the address when it is made, which asking whether accessibility is on does; the
    // programs this one starts later find their own way.
    qputenv("AT_SPI_BUS_ADDRESS", address);
    QAccessible::isActive();
    qunsetenv("AT_SPI_BUS_ADDRESS");
    return address;
}

QByteArray addressOnXRoot() {
#ifdef VELTO_HAS_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return {};
    static constexpr char name[] = "AT_SPI_BUS";
    const xcb_intern_atom_cookie_t atomAsked =
        xcb_intern_atom(connection, /*only_if_exists=*/1, sizeof name - 1, name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(connection, atomAsked, nullptr), &free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return {};
    const xcb_get_property_cookie_t propertyAsked =
        xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_STRING, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> property(
        xcb_get_property_reply(connection, propertyAsked, nullptr), &free);
    if (!property || property->format != 8) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(property.get())),
                      xcb_get_property_value_length(property.get()));
#else
    return {};
#endif
}

} // namespace AccessibilityBus
