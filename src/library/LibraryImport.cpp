// Bringing dropped or chosen music into the music folder.
#include "LibraryStore.h"
#include "MusicImport.h"
#include "core/HandOff.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Between the store and its imports. An import runs on a thread of its own that nobody joins: a read from
// a file system that hangs (a network share gone away, a stuck USB disk) can block it for minutes, and a
// quit must not wait for that. The store closes the gate when it goes; from then on no import reaches the
// application or the store again, and the process may end while an import still waits in the kernel.
struct ImportGate {
    std::mutex lock;
    std::condition_variable ended;
    bool closed = false;
    int running = 0;
};

void LibraryStore::closeImports() {
    if (!m_imports) return;
    std::unique_lock hold(m_imports->lock);
    m_imports->closed = true;
    // An import that is copying sees the stop flag within a slice and takes its unfinished copy away; one
    // stuck in a read is left to the kernel, which ends it with the process.
    m_imports->ended.wait_for(hold, std::chrono::milliseconds(100),
                              [this] { return m_imports->running == 0; });
}

void LibraryStore::setImportStatus(const std::optional<QString>& text) {
    if (m_importStatus == text) return;
    m_importStatus = text;
    emit importStatusChanged();
}

void LibraryStore::showPassingStatus(const QString& text) {
    setImportStatus(text);
    QTimer::singleShot(statusClearMs, this, [this, text] {
        if (m_importStatus == text) setImportStatus(std::nullopt);
    });
}

void LibraryStore::bringIn(const QList<QUrl>& urls) {
    QList<FileUrl> items;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) items.append(FileUrl::fromPath(url.toLocalFile()));
    bringIn(items);
}

void LibraryStore::bringIn(const QList<FileUrl>& items) {
    // Everything the copy needs is taken here, on the GUI thread: the worker never reads the store.
    const QString folder = m_folder.path();
    QSet<QString> known;
    known.reserve(m_raw.size());
    for (const Song& song : scanned())
        known.insert(identity(song));
    setImportStatus(QStringLiteral("looking at what you dropped"));

    // Results go back through the application object, which outlives any store, and reach the store only
    // if it still exists. Nothing is posted once the gate is closed: by then the application may be going.
    if (!m_imports) m_imports = std::make_shared<ImportGate>();
    const std::shared_ptr<ImportGate> gate = m_imports;
    const QPointer<LibraryStore> store(this);
    const auto onGuiThread = [store, gate](auto apply) {
        std::lock_guard hold(gate->lock);
        if (gate->closed) return;
        QMetaObject::invokeMethod(qApp, handOff([store, apply] {
                                      if (store) apply(*store);
                                  }),
                                  Qt::QueuedConnection);
    };
    {
        std::lock_guard hold(gate->lock);
        ++gate->running;
    }
    std::thread([items, folder, known, onGuiThread, gate, stop = m_stop] {
        const MusicImport::Result result = MusicImport::run(
            items, folder, known, &LibraryStore::identity,
            [&](const QString& text) { onGuiThread([text](LibraryStore& s) { s.setImportStatus(text); }); },
            stop.get());
        onGuiThread([text = result.endText](LibraryStore& s) {
            s.showPassingStatus(text);
            s.scan();
        });
        std::lock_guard hold(gate->lock);
        --gate->running;
        gate->ended.notify_all();
    }).detach();
}
