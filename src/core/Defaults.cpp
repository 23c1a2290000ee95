#include "Defaults.h"

#include "DataFolder.h"
#include "HandOff.h"
#include "JsonFile.h"
#include "SettingKeys.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>

namespace {

// The stores open on each file. A store opening a file first has the others write what they hold, so it
// never reads a file that is older than what another store already announced.
QMutex liveMutex;
QList<Defaults*>& liveStores() {
    static QList<Defaults*> stores;
    return stores;
}

} // namespace

Defaults::Defaults(QString filePath, QObject* parent)
    : QObject(parent), m_path(filePath.isEmpty() ? standardPath() : std::move(filePath)),
      m_shared(std::make_shared<Shared>()) {
    QList<Defaults*> sameFile;
    {
        QMutexLocker lock(&liveMutex);
        for (Defaults* other : liveStores())
            if (other->m_path == m_path) sameFile.append(other);
        liveStores().append(this);
    }
    for (Defaults* other : sameFile)
        other->flush();
    m_shared->values = readFile(m_path);

    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(writeDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, &Defaults::startWrite);
    // SIGTERM and the Quit command both end in the application's quit, which announces this first.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Defaults::flush);
}

Defaults::~Defaults() {
    flush();
    QMutexLocker lock(&liveMutex);
    liveStores().removeOne(this);
}

QString Defaults::standardPath() {
    return DataFolder::configPath() + QStringLiteral("/defaults.json");
}
QString Defaults::formerPath() {
    return DataFolder::formerConfigPath() + QStringLiteral("/defaults.json");
}

QJsonObject Defaults::readFile(const QString& path) {
    auto object =
        JsonFile::load<QJsonObject>(path, [](const QJsonDocument& doc) -> std::optional<QJsonObject> {
            if (!doc.isObject()) return std::nullopt;
            return doc.object();
        });
    return object.value_or(QJsonObject{});
}

QJsonValue Defaults::declared(const QString& key) const {
    return SettingKeys::resolve(key, m_shared->values.value(key));
}

bool Defaults::boolValue(const QString& key, bool fallback) const {
    const QJsonValue v = m_shared->values.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

double Defaults::doubleValue(const QString& key, double fallback) const {
    const QJsonValue v = m_shared->values.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

QString Defaults::stringValue(const QString& key, const QString& fallback) const {
    const QJsonValue v = m_shared->values.value(key);
    return v.isString() ? v.toString() : fallback;
}

QStringList Defaults::stringList(const QString& key) const {
    QStringList out;
    for (const QJsonValue& v : m_shared->values.value(key).toArray())
        if (v.isString()) out.append(v.toString());
    return out;
}

void Defaults::set(const QString& key, const QJsonValue& value) {
    if (value.isUndefined()) {
        remove(key);
        return;
    }
    QJsonObject& values = m_shared->values;
    if (values.contains(key) && values.value(key) == value) return;
    {
        QMutexLocker lock(&m_shared->mutex);
        values.insert(key, value);
    }
    changedNow(key);
}

void Defaults::remove(const QString& key) {
    if (!m_shared->values.contains(key)) return;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->values.remove(key);
    }
    changedNow(key);
}

void Defaults::changedNow(const QString& key) {
    // Offered now, not when the timer fires: a quit that comes while this thread is busy still writes it.
    // The writer copies the values when it writes them; until then nothing is copied, so a burst of changes
    // costs no more than one.
    JsonFile::offer(
        m_path,
        [shared = m_shared] {
            QJsonObject values;
            {
                QMutexLocker lock(&shared->mutex);
                values = shared->values;
            }
            return QJsonDocument(values).toJson(QJsonDocument::Compact);
        },
        // The settings hold the user's Last.fm key: no one else on the computer reads them. A write that
        // fails is held by JsonFile, tried again later and read back by a store made meanwhile.
        JsonFile::Readers::ownerOnly, JsonFile::Failed::keptForLater,
        [shared = m_shared](qint64 bytes) {
            ++shared->writes;
            shared->bytesWritten += bytes;
        });
    // The timer is not restarted by later changes: a change that keeps coming (a volume drag) is still
    // written every half second.
    if (!m_writeTimer.isActive()) m_writeTimer.start();
    emit changed(key);
}

void Defaults::startWrite() {
    JsonFile::landSoon(m_path);
}

void Defaults::flush() {
    m_writeTimer.stop();
    JsonFile::landNow(m_path);
}
