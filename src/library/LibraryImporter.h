#pragma once

#include "MusicImport.h"
#include "Song.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

struct ImportGate;

// Copies dropped songs and folders into the music folder in the background, filed by album artist and
// album, and keeps the status line that tells how it goes. Everything here lives on the GUI thread; the
// copying runs on threads that nobody joins (see ImportGate), which report back to this object while it
// exists. When an import has put its end text up, `imported` asks its owner to scan.
class LibraryImporter : public QObject {
    Q_OBJECT
public:
    explicit LibraryImporter(QObject* parent = nullptr);
    // Closes the imports still running (see close).
    ~LibraryImporter() override;

    // The status line: an import's texts, or a passing word; absent when there is nothing to say.
    const std::optional<QString>& status() const { return m_status; }

    // Starts copying `items` (local files and folders) into `musicFolder`, skipping songs whose identity is
    // in `known`: both are taken as they are now, since the copying never reads its owner. Returns at once.
    void bringIn(const QList<FileUrl>& items, const QString& musicFolder, QSet<QString> known,
                 MusicImport::Source source = MusicImport::Source::drop);

    // How long an import's last status text stays.
    static constexpr int statusClearMs = 4000;
    // Shows a text on the status line that goes away after that while unless something replaced it.
    void showPassingStatus(const QString& text);

    // From now on no import reports back: one that is copying stops within a slice and takes its unfinished
    // copy away; one stuck in a read is left to the kernel, which ends it with the process. Waits a moment
    // for them to end, never longer, so that a quit does not hang on a file system that hangs.
    void close();

signals:
    void statusChanged();
    void imported();

private:
    void setStatus(const std::optional<QString>& text);

    std::optional<QString> m_status;
    std::shared_ptr<ImportGate> m_gate;
    // Set by close; the copying looks at it between slices.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};
