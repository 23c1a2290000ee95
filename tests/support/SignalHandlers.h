#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Whether process `pid` has a handler of its own for `signal`, read from /proc: a start has got that far once
// it catches SIGTERM, so a signal sent then is the program's to handle, not the default's.
inline bool catchesSignal(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}
