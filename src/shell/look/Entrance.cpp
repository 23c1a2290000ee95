/*
 * Plays the entrance the first time the view is showing; again() rearms it, playing at once when
 * showing.
 */
#include "Entrance.h"

void Entrance::setShowing(bool showing) {
    if (showing == m_showing) return;
    m_showing = showing;
    emit showingChanged();
    if (!showing || m_played) return;
    m_played = true;
    emit playedChanged();
    emit play();
}

void Entrance::again() {
    m_played = m_showing;
    emit playedChanged();
    if (m_showing) emit play();
}
