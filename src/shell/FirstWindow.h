#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// Where the main window first opens and how small it may be made: its designed size where the screen has
// room for it, else the room the screen has (the screen less its panels and docks), so that no part of the
// window starts beyond the screen's edge. It opens in the middle of that room.
namespace FirstWindow {

inline constexpr QSize designed{1280, 800};
// The smallest size the window's layout is made for; a screen with less room gets a window of its room.
inline constexpr QSize smallest{1040, 700};

struct Placement {
    QSize size;
    QSize minimum;
    // Empty when the screen tells nothing of its room: the window system places the window.
    std::optional<QPoint> position;
};

// `available`: the room of the screen the window opens on, in device-independent pixels.
Placement placeIn(const QRect& available);

} // namespace FirstWindow
