/*
 * Keeps one JPEG per artist in a data folder, named by the percent-encoded lower-cased artist
 * name. The constructor lists the artists once by decoding the file names there. image() reads a
 * listed artist's file on first request and caches it by lower-cased name. set() re-encodes a
 * chosen local file through jpeg() and storedSize(), writes it, refreshes the cache and list, and
 * emits both signals. remove() undoes all three, and chosen() is the chooser's way into set().
 */
#include "ArtistImageStore.h"

#include "core/DataFolder.h"
#include "core/JsonFile.h"
#include "core/PercentCoding.h"
#include "core/Text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>

namespace {

const QString extension = QStringLiteral(".jpg");

// Letters, marks and digits of any script stay as they are. Every other character, such as '/',
// '.', '%' or a space, gets false here.
bool keptAsIs(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

ArtistImageStore::ArtistImageStore(QObject* parent) : QObject(parent) {
    // Hidden and system entries are included, so a file's attributes never hide a picture from the
    // list.
    const QStringList entries =
        QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (!entry.endsWith(extension, Qt::CaseSensitive)) continue;
        // A file whose name does not decode is ignored and never listed.
        if (auto name = artistName(entry)) m_artists.append(*name);
    }
    sortArtists();
}

QString ArtistImageStore::folder() {
    return DataFolder::file(QStringLiteral("Artist Pictures"));
}

QString ArtistImageStore::fileName(const QString& artist) {
    // When encoding gives nothing, the fixed name "artist" is used.
    return PercentCoding::encoded(Text::lower(artist), keptAsIs).value_or(QStringLiteral("artist")) +
           extension;
}

std::optional<QString> ArtistImageStore::artistName(const QString& fileName) {
    if (!fileName.endsWith(extension, Qt::CaseSensitive)) return std::nullopt;
    // The extension is matched case-sensitively, so "x.JPG" stands for no artist.
    return PercentCoding::decoded(QStringView(fileName).chopped(extension.size()));
}

void ArtistImageStore::sortArtists() {
    // A stable sort keeps names that compare equal in the order they were added.
    std::stable_sort(m_artists.begin(), m_artists.end(),
                     [](const QString& a, const QString& b) { return Text::localizedCompare(a, b) < 0; });
}

bool ArtistImageStore::has(const QString& artist) const {
    // Names are compared lower-cased because listed names may keep the letter case they were added
    // with.
    const QString key = Text::lower(artist);
    return std::any_of(m_artists.cbegin(), m_artists.cend(),
                       [&](const QString& name) { return Text::lower(name) == key; });
}

QImage ArtistImageStore::image(const QString& artist) {
    const QString key = Text::lower(artist);
    // A cached picture is returned without consulting the list.
    if (auto it = m_cache.constFind(key); it != m_cache.cend()) return *it;
    if (!has(artist)) return {};
    // A failed read is not remembered: the next request tries again.
    QImage picture = load(folder() + QLatin1Char('/') + fileName(artist));
    if (!picture.isNull()) m_cache.insert(key, picture);
    return picture;
}

bool ArtistImageStore::set(const QUrl& picture, const QString& artist) {
    if (!picture.isLocalFile()) return false;
    // A source that is not a local file, cannot be read or cannot be encoded is refused before
    // anything on disk changes.
    const QImage source = load(picture.toLocalFile());
    if (source.isNull()) return false;
    const std::optional<QByteArray> data = jpeg(source);
    if (!data) return false;
    DataFolder::ensure(folder());
    // Refused rather than held for later: the artist keeps what it had, and the status line tells why.
    if (!JsonFile::writeBytes(folder() + QLatin1Char('/') + fileName(artist), *data, JsonFile::Readers::umask,
                              JsonFile::Failed::refused))
        return false;

    const QString key = Text::lower(artist);
    QImage stored;
    // The cache holds the picture decoded from the bytes just written, at the stored size. If that
    // decode fails, the old entry is dropped so the next request reads the file again.
    stored.loadFromData(*data, "JPEG");
    if (stored.isNull())
        m_cache.remove(key);
    else
        m_cache.insert(key, stored);
    // Published again even when the name is listed already, so views showing the artist draw the new one.
    if (!has(artist)) {
        m_artists.append(artist);
        sortArtists();
    }
    emit artistsChanged();
    emit pictureFileChanged(folder() + QLatin1Char('/') + fileName(artist));
    return true;
}

void ArtistImageStore::remove(const QString& artist) {
    const QString path = folder() + QLatin1Char('/') + fileName(artist);
    // The file is removed whether or not the artist was listed, and the result is not checked.
    QFile::remove(path);
    const QString key = Text::lower(artist);
    m_cache.remove(key);
    // Every listed spelling of the name goes. artistsChanged is emitted only when one did, but
    // pictureFileChanged always is.
    if (m_artists.removeIf([&](const QString& name) { return Text::lower(name) == key; }) > 0)
        emit artistsChanged();
    emit pictureFileChanged(path);
}

void ArtistImageStore::chosen(const QUrl& picture, const QString& artist) {
    if (picture.isEmpty() || !picture.isLocalFile()) return;
    set(picture, artist);
}

QImage ArtistImageStore::load(const QString& path) {
    QImageReader reader(path);
    // With auto-transform on, the orientation tag is applied, so the picture comes back upright.
    reader.setAutoTransform(true);
    return reader.read();
}

QSize ArtistImageStore::storedSize(QSize size) {
    // The sides are widened to qint64 so that side × maxSide cannot overflow. For 2800 × 1000, the
    // longer side is 2800 and the result is 1400 × 500. For 10000 × 3, the short side computes to
    // 0 and is raised to 1.
    const qint64 longer = std::max(size.width(), size.height());
    if (longer <= maxSide) return size;
    // Exact integer arithmetic: truncating a floating scale could lose the last pixel of the longer side.
    // A side never shrinks to nothing, so even a sliver of a picture can be stored.
    const auto scaled = [&](int side) { return int(std::max<qint64>(1, qint64(side) * maxSide / longer)); };
    return QSize(scaled(size.width()), scaled(size.height()));
}

std::optional<QByteArray> ArtistImageStore::jpeg(const QImage& picture) {
    if (picture.isNull()) return std::nullopt;
    const QSize size = storedSize(picture.size());
    // Drawn into a bitmap that starts transparent, as on a fresh canvas; JPEG then drops the alpha.
    QImage bitmap = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Scaling ignores aspect ratio because storedSize already kept the proportions. An image
    // already at its stored size is not rescaled.
    if (bitmap.size() != size) bitmap = bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (bitmap.isNull()) return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    // Converted to RGB32 first, so the alpha channel is not handed to the JPEG writer.
    if (!writer.write(bitmap.convertToFormat(QImage::Format_RGB32))) return std::nullopt;
    return data;
}
