/*
 * Fits the main window's first size and minimum into the screen's room and centres it there.
 */
#include "FirstWindow.h"

namespace FirstWindow {

Placement placeIn(const QRect& available) {
    if (available.isEmpty()) return {designed, smallest, std::nullopt};
    const QSize size = designed.boundedTo(available.size());
    // For a 1920×1080 room at the origin, 1280×800 lands at (320, 140).
    const QPoint position(available.x() + (available.width() - size.width()) / 2,
                          available.y() + (available.height() - size.height()) / 2);
    return {size, smallest.boundedTo(available.size()), position};
}

} // namespace FirstWindow
