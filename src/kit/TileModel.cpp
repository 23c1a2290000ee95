/*
 * Derives a tile's caption visibility, tooltip and accessible name, the round buttons' colours,
 * and which keys activate a tile.
 */
#include "TileModel.h"

bool TileModel::captionShown() const {
    switch (m_label) {
    case Always:
        return true;
    case OnHover:
        // OnHover also shows for the keyboard cursor, since lifted includes it.
        return lifted();
    // Never, and any other integer set through the int property.
    default:
        return false;
    }
}

QString TileModel::tooltip() const {
    // Title "Song" with subtitle "Artist" gives "Song · Artist"; an empty subtitle leaves the
    // title alone.
    return m_subtitle.isEmpty() ? m_title : m_title + QStringLiteral(" \u00b7 ") + m_subtitle;
}

QString TileModel::accessibleName() const {
    return m_subtitle.isEmpty() ? m_title : m_title + QStringLiteral(", ") + m_subtitle;
}

CircleLook RoundActions::look(bool bare, bool hovered, const QColor& scrim, const QColor& soft) {
    CircleLook look;
    if (bare) {
        look.icon = hovered ? QColor(Qt::white) : soft;
        look.disc = Qt::transparent;
        look.ring = Qt::transparent;
    } else {
        look.icon = hovered ? QColor(0x11, 0x11, 0x11) : QColor(Qt::white);
        look.disc = hovered ? QColor(Qt::white) : scrim;
        look.ring = Qt::white;
    }
    return look;
}

bool TileModel::activates(int key, int modifiers) {
    if (Qt::KeyboardModifiers(modifiers) & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
