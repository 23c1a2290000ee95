/*
 * Follows JsonFile's save state on the application's thread: writers call changedSoon, update
 * reads trouble and hasUnsaved and runs the retry timer, and changed is emitted only when the
 * reason differs.
 */
#include "SaveTrouble.h"

#include "JsonFile.h"

#include <QCoreApplication>

SaveTrouble& SaveTrouble::shared() {
    // Never deleted, like the writer it follows: a write may report while the program ends.
    static SaveTrouble* trouble = [] {
        auto* t = new SaveTrouble;
        // Moving it to the application's thread puts the queued update and the child timer there,
        // whichever thread first asked.
        if (QCoreApplication* app = QCoreApplication::instance()) t->moveToThread(app->thread());
        return t;
    }();
    return *trouble;
}

SaveTrouble::SaveTrouble() : m_retry(new QTimer(this)) {
    m_retry->setInterval(retryMs);
    connect(m_retry, &QTimer::timeout, this, [] { JsonFile::retryUnsaved(); });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SaveTrouble::retryAtQuit);
}

void SaveTrouble::changedSoon() {
    QMetaObject::invokeMethod(&shared(), &SaveTrouble::update, Qt::QueuedConnection);
}

void SaveTrouble::update() {
    const std::optional<QString> now = JsonFile::trouble();
    if (JsonFile::hasUnsaved()) {
        if (!m_retry->isActive()) m_retry->start();
    } else {
        m_retry->stop();
    }
    if (now == m_reason) return;
    m_reason = now;
    emit changed();
}

void SaveTrouble::retryAtQuit() {
    if (!JsonFile::hasUnsaved()) return;
    JsonFile::retryUnsaved();
    // Waits so that the retried writes end before the application quits.
    JsonFile::waitForWrites();
}
