#include "OpenedItems.h"

#include "library/FileUrl.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace OpenedItems {

namespace {
// Through FileUrl, which writes each byte of a name that is no UTF-8 as itself ("%E9").
QUrl fileUrl(const QString& path) {
    return FileUrl::fromPath(path).toUrl();
}
} // namespace

QUrl fromArgument(const QString& argument, const QString& workingFolder) {
    if (argument.isEmpty()) return {};
    const QString path = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
    if (argument.startsWith(QLatin1Char('/')) || QFileInfo::exists(path)) return fileUrl(path);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(argument).hasMatch()) return QUrl(argument, QUrl::StrictMode);
    // A path that does not exist: the command line names it as missing.
    return fileUrl(path);
}

Split split(const QList<QUrl>& items) {
    Split out;
    for (QUrl item : items) {
        // "localhost" is this computer; a file URL naming another host is a network share.
        if (item.host() == QLatin1String("localhost")) item.setHost(QString());
        if (item.isValid() && item.isLocalFile() && item.host().isEmpty() && !item.path().isEmpty())
            out.local.append(item);
        else
            ++out.refused;
    }
    return out;
}

QString refusedText() {
    return QStringLiteral("only files on this computer can be copied in");
}

} // namespace OpenedItems
