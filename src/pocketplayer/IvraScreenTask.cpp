/*
 * Renders the player's screen for a model and art through the given renderer, skipping a request
 * whose key equals the last one asked for, and keeps only the newest request's image.
 */
#include "IvraScreenTask.h"

#include "core/FutureResult.h"

IvraScreenTask::IvraScreenTask(Renderer renderer, QObject* parent)
    : QObject(parent), m_renderer(std::move(renderer)) {}

QString IvraScreenTask::key(IvraModel model, const QUrl& art) {
    return Ivra::rawValue(model) + QLatin1Char(' ') +
           (art.isLocalFile() ? art.toLocalFile() : art.toString());
}

void IvraScreenTask::show(IvraModel model, const QUrl& art) {
    const QString wanted = key(model, art);
    if (m_key == wanted || !m_renderer) return;
    m_key = wanted;
    // Bumping the count makes any older render that finishes later drop its image.
    const quint64 generation = ++m_generation;
    whenDone(m_renderer(model, art, this), this, [this, generation](const QImage& screen) {
        if (generation != m_generation) return;
        m_screen = screen;
        emit screenChanged();
    });
}
