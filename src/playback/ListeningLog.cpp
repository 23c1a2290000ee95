#include "ListeningLog.h"

#include "core/DataFolder.h"

#include <QFileInfo>

namespace {
QString pathOr(QString path) {
    return path.isEmpty() ? DataFolder::file(QStringLiteral("listening.json")) : path;
}
} // namespace

ListeningLog::ListeningLog(QString filePath) : m_file(pathOr(std::move(filePath))) {
    // A log made after another one reads what that one wrote.
    JsonFile::waitForWrites();
    // Entry by entry: one malformed listen costs only itself. A file that is not a list at all is set aside
    // by the loader, so the next save cannot overwrite what it held.
    if (auto decoded =
            JsonFile::loadArray<Listen>(m_file.path(), JsonFile::BadElement::skipped, &m_copyBeforeSave))
        m_listens = std::move(*decoded);
}

void ListeningLog::record(const Listen& listen) {
    m_listens.append(listen);
    if (m_listens.size() > capacity) m_listens.remove(0, m_listens.size() - capacity);
    save();
}

void ListeningLog::save() {
    // The first save after a load that skipped entries would lose them for good: keep a copy of the file
    // as it was. It is made here, once, before anything of this log is handed to the writer, so the copy
    // is of the file as it was read. When the copy cannot be made the file is left alone, as after a
    // failed write.
    if (m_copyBeforeSave) {
        if (QFileInfo::exists(m_file.path()) && JsonFile::copyAside(m_file.path()).isEmpty()) return;
        m_copyBeforeSave = false;
    }
    m_file.saveArray(m_listens);
}
