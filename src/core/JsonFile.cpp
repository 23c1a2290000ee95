#include "JsonFile.h"
#include "HandOff.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QThreadPool>
#include <utility>

namespace JsonFile {

ReadResult read(const QString& path) {
    QFile file(path);
    if (!file.exists()) return {ReadStatus::Missing, {}};
    if (!file.open(QIODevice::ReadOnly)) return {ReadStatus::Unreadable, {}};
    return {ReadStatus::Ok, file.readAll()};
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool write(const QString& path, const QJsonDocument& doc) {
    return writeBytes(path, doc.toJson(QJsonDocument::Compact));
}

namespace {
QString asideName(const QString& path) {
    const QString base =
        path + QStringLiteral(".unreadable-") + QString::number(QDateTime::currentSecsSinceEpoch());
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    return target;
}
} // namespace

QString setAside(const QString& path) {
    if (!QFileInfo::exists(path)) return {};
    const QString target = asideName(path);
    return QFile::rename(path, target) ? target : QString();
}

QString copyAside(const QString& path) {
    if (!QFileInfo::exists(path)) return {};
    const QString target = asideName(path);
    return QFile::copy(path, target) ? target : QString();
}

QThreadPool& writer() {
    // Made on first use and never deleted: a store that outlives the others can still hand it a write.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

void waitForWrites() {
    writer().waitForDone();
}

struct QueuedFile::Pending {
    QMutex mutex;
    std::function<QJsonDocument()> encode; // the newest contents not yet taken by the writer
    bool queued = false;                   // a job is waiting on the writer to take them
};

QueuedFile::QueuedFile(QString path) : m_path(std::move(path)), m_pending(std::make_shared<Pending>()) {}

QueuedFile::~QueuedFile() {
    waitForWrites();
}

void QueuedFile::save(std::function<QJsonDocument()> encode) {
    QMutexLocker lock(&m_pending->mutex);
    m_pending->encode = std::move(encode);
    if (m_pending->queued) return;
    m_pending->queued = true;
    writer().start(handOff([pending = m_pending, path = m_path] {
        std::function<QJsonDocument()> newest;
        {
            QMutexLocker lock(&pending->mutex);
            newest = std::exchange(pending->encode, {});
            pending->queued = false;
        }
        // A failed write leaves the old file; the store still holds the change and writes it next time.
        if (newest) write(path, newest());
    }));
}

} // namespace JsonFile
