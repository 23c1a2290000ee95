#include "LibraryImporter.h"

#include "DerivedCollection.h"
#include "MusicImport.h"
#include "core/HandOff.h"

#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Between the importer and its imports. An import runs on a thread of its own that nobody joins: a read from
// a file system that hangs (a network share gone away, a stuck USB disk) can block it for minutes, and a
// quit must not wait for that. The importer closes the gate when it goes; from then on no import reaches the
// importer again, and the process may end while an import still waits in the kernel.
struct ImportGate {
    std::mutex lock;
    std::condition_variable ended;
    bool closed = false;
    int running = 0;
};

LibraryImporter::LibraryImporter(QObject* parent) : QObject(parent), m_gate(std::make_shared<ImportGate>()) {}

LibraryImporter::~LibraryImporter() {
    close();
}

void LibraryImporter::close() {
    m_stop->store(true);
    std::unique_lock hold(m_gate->lock);
    if (m_gate->closed) return;
    m_gate->closed = true;
    m_gate->ended.wait_for(hold, std::chrono::milliseconds(100), [this] { return m_gate->running == 0; });
}

void LibraryImporter::setStatus(const std::optional<QString>& text) {
    if (m_status == text) return;
    m_status = text;
    emit statusChanged();
}

void LibraryImporter::showPassingStatus(const QString& text) {
    setStatus(text);
    QTimer::singleShot(statusClearMs, this, [this, text] {
        if (m_status == text) setStatus(std::nullopt);
    });
}

void LibraryImporter::bringIn(const QList<FileUrl>& items, const QString& musicFolder, QSet<QString> known,
                              MusicImport::Source source) {
    setStatus(QStringLiteral("looking at what you dropped"));

    // Results go back as calls queued to the importer, posted only while the gate is open: the importer
    // closes it before it goes, so none is posted to an importer gone, and what is still queued to it then
    // goes with it, unrun.
    const std::shared_ptr<ImportGate> gate = m_gate;
    LibraryImporter* importer = this;
    const auto onGuiThread = [importer, gate](auto apply) {
        std::lock_guard hold(gate->lock);
        if (gate->closed) return;
        QMetaObject::invokeMethod(importer, handOff([importer, apply] { apply(*importer); }),
                                  Qt::QueuedConnection);
    };
    {
        std::lock_guard hold(gate->lock);
        ++gate->running;
    }
    std::thread([items, musicFolder, known = std::move(known), onGuiThread, gate, stop = m_stop, source] {
        const MusicImport::Result result = MusicImport::run(
            items, musicFolder, known, &DerivedCollection::identity,
            [&](const QString& text) { onGuiThread([text](LibraryImporter& i) { i.setStatus(text); }); },
            stop.get(), source);
        onGuiThread([text = result.endText](LibraryImporter& i) {
            i.showPassingStatus(text);
            emit i.imported();
        });
        std::lock_guard hold(gate->lock);
        --gate->running;
        gate->ended.notify_all();
    }).detach();
}
