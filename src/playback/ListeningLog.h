#pragma once

#include "Listen.h"
#include "core/JsonFile.h"

#include <QList>
#include <QString>

// Every song the player left, oldest first, kept in "listening.json" in the data folder and rewritten whole
// at each new entry. Read once when made. The rewrite (up to 5,000 entries, at every song change) is done
// by the stores' writer thread, not by the caller.
class ListeningLog {
public:
    static constexpr qsizetype capacity = 5000;

    // Reads the log from `filePath`, by default the data folder's "listening.json", once the writes handed
    // over before (by an earlier log, say) are on disk.
    explicit ListeningLog(QString filePath = {});

    const QList<Listen>& listens() const { return m_listens; }
    // Replaces the entries (the player empties them when the history is cleared); does not save.
    void setListens(QList<Listen> listens) { m_listens = std::move(listens); }

    // Appends, keeps the newest `capacity` entries and saves.
    void record(const Listen& listen);
    // Hands the whole log to the writer and returns; the file holds it once `JsonFile::waitForWrites`
    // returns, and at the latest when the log goes. A failed write leaves the file as it was, and JsonFile
    // holds the log for a later write. When the load skipped malformed entries, a copy of the file is set
    // aside first.
    void save();

    QString filePath() const { return m_file.path(); }

private:
    JsonFile::QueuedFile m_file;
    QList<Listen> m_listens;
    bool m_copyBeforeSave = false;
};
