#include "library/FolderWalk.h"
#include "library/LibraryScanner.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <gtest/gtest.h>

namespace {

// The types the installed desktop entry claims, as a desktop reads its MimeType key.
QStringList claimedTypes() {
    QFile entry(QStringLiteral(VELTO_DESKTOP_ENTRY));
    EXPECT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith("MimeType="))
            return QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return {};
}

// A desktop opens a file with VELTO by the file's type: every kind of song VELTO plays that the MIME
// database can name is claimed, and nothing but audio is. A folder type would make VELTO the opener of the
// user's folders wherever no file manager is named the default (folders still come on the command line or
// by a drop).
TEST(DesktopEntry, ClaimsTheSongTypesItPlaysAndNoFolder) {
    const QStringList claimed = claimedTypes();
    ASSERT_FALSE(claimed.isEmpty());
    const QMimeDatabase types;
    for (const QString& type : claimed) {
        EXPECT_TRUE(type.startsWith(QLatin1String("audio/"))) << type.toStdString();
        EXPECT_TRUE(types.mimeTypeForName(type).isValid()) << type.toStdString() << " is no known type";
    }
    int named = 0;
    for (const QString& extension : LibraryScanner::playableInOrder()) {
        const QMimeType type = types.mimeTypeForFile("song." + extension, QMimeDatabase::MatchExtension);
        if (type.isDefault()) continue; // the database has no name for it (.alac, .caf)
        ++named;
        EXPECT_TRUE(claimed.contains(type.name()))
            << "." << extension.toStdString() << " is " << type.name().toStdString() << ", not claimed";
    }
    EXPECT_GE(named, 7) << "mp3, m4a, m4b, aac, flac, wav and aiff have names";
}

// The program's icon is an SVG: it draws only through Qt's SVG image and icon plugins, which the program's
// run packages bring. Without them the window has no icon and the about section none either.
TEST(DesktopEntry, TheIconDraws) {
    const QString icon = QStringLiteral(":/Velto/Settings/velto.svg");
    EXPECT_FALSE(QImage(icon).isNull()) << "no SVG image plugin";
    const QPixmap pixmap = QIcon(icon).pixmap(QSize(64, 64));
    ASSERT_FALSE(pixmap.isNull()) << "no SVG icon engine";
    EXPECT_EQ(pixmap.size(), QSize(64, 64));
}

} // namespace
