#include "SongFromFile.h"

#include "LibraryScanner.h"
#include "TagValues.h"

#include <QFile>

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>

namespace LibraryScanner {

QStringView extensionOf(QStringView path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView name = path.sliced(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.sliced(dot + 1) : QStringView();
}

namespace {

Date fromStatx(const struct statx_timestamp& t) {
    return Date::fromUnix(qint64(t.tv_sec), qint64(t.tv_nsec));
}

QStringView lastComponent(QStringView path) {
    if (path == u"/") return path;
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

QStringView parentOf(QStringView path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) return {};
    return slash == 0 ? path.first(1) : path.first(slash);
}

// Unicode's notion of a number character (numeric type decimal, digit or numeric, in any script), which
// also takes in CJK numerals and vulgar fractions.
bool isNumberCharacter(char32_t c) {
    return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace

FileNameParts parseFileName(const QString& name) {
    static const QString separator = QStringLiteral(" - ");
    FileNameParts parts;
    QString rest = name;
    const QStringList pieces = name.split(separator);
    if (pieces.size() >= 3) {
        parts.artist = pieces[0];
        parts.album = pieces[1];
        rest = pieces.mid(2).join(separator);
    }

    // The leading run of number characters, counted in characters (code points), measured in UTF-16 units.
    qsizetype units = 0;
    int characters = 0;
    while (units < rest.size()) {
        const QChar c = rest.at(units);
        const char32_t code = c.isHighSurrogate() && units + 1 < rest.size()
                                  ? QChar::surrogateToUcs4(c, rest.at(units + 1))
                                  : c.unicode();
        if (!isNumberCharacter(code)) break;
        units += QChar::requiresSurrogates(code) ? 2 : 1;
        ++characters;
    }
    const std::optional<qint64> track = characters >= 1 && characters <= 3
                                            ? TagValues::decimal(QStringView(rest).first(units))
                                            : std::nullopt;
    if (!track) {
        parts.title = rest;
        return parts;
    }
    parts.track = track;
    qsizetype start = units;
    while (start < rest.size() && QStringView(u" -._").contains(rest.at(start)))
        ++start;
    parts.title = start < rest.size() ? rest.mid(start) : rest;
    return parts;
}

Song songFromTags(const FileUrl& url, const FileTags& tags, Date modified, Date added, qint64 bytes) {
    // The path's text, its folders and its file name are read only when a tag is missing: most files are
    // tagged, and every file of a scan passes here.
    struct Names {
        QString pathText;
        QStringView folder;
        std::optional<FileNameParts> parts;
    };
    std::optional<Names> names;
    const auto name = [&]() -> const Names& {
        if (names) return *names;
        names.emplace();
        // Names are shown, and a name that is no UTF-8 shows as what its bytes were meant to be.
        names->pathText = FileNames::readable(url.path());
        const QStringView path = names->pathText;
        names->folder = parentOf(path);
        const QStringView fileName = lastComponent(path);
        const QStringView extension = extensionOf(fileName);
        const QStringView baseName =
            extension.isEmpty() ? fileName : fileName.first(fileName.size() - extension.size() - 1);
        names->parts = parseFileName(baseName.toString());
        return *names;
    };
    const auto parts = [&]() -> const FileNameParts& { return *name().parts; };

    Song song;
    song.url = url;
    if (auto title = TagValues::firstText(tags.title))
        song.title = std::move(*title);
    else
        song.title = parts().title;
    if (auto artist = TagValues::firstText(tags.artist))
        song.artist = std::move(*artist);
    else
        song.artist = parts().artist ? *parts().artist : lastComponent(parentOf(name().folder)).toString();
    if (auto album = TagValues::firstText(tags.album))
        song.album = std::move(*album);
    else
        song.album = parts().album ? *parts().album : lastComponent(name().folder).toString();
    song.albumArtistTag = TagValues::firstText(tags.albumArtist);
    song.albumArtist = song.albumArtistTag.value_or(song.artist);
    song.disc = Song::tagNumber(TagValues::number(tags.disc).value_or(1));
    if (const std::optional<qint64> track = TagValues::number(tags.track))
        song.track = Song::tagNumber(*track);
    else
        song.track = Song::tagNumber(parts().track.value_or(0));
    song.duration = std::isfinite(tags.seconds) ? tags.seconds : 0;
    song.genre = TagValues::genre(tags.genre);
    if (const std::optional<qint64> year = TagValues::year(tags.date)) song.year = Song::tagNumber(*year);
    song.added = added;
    song.modified = modified;
    song.bytes = bytes;
    return song;
}

Song song(const FileUrl& at, const Song* known, const StopFlag* stop) {
    Date modified = Date::distantPast();
    std::optional<Date> created;
    qint64 bytes = 0;
    bool regular = false;
    const auto take = [&](const struct statx& sx) {
        regular = (sx.stx_mask & STATX_TYPE) && S_ISREG(sx.stx_mode);
        if (sx.stx_mask & STATX_MTIME) modified = fromStatx(sx.stx_mtime);
        // Linux keeps no "added to folder" date; the birth time, where the file system records one, is
        // the nearest thing.
        if (sx.stx_mask & STATX_BTIME) created = fromStatx(sx.stx_btime);
        if (sx.stx_mask & STATX_SIZE) bytes = qint64(sx.stx_size);
    };
    const auto look = [&] {
        struct statx sx {};
        if (::statx(AT_FDCWD, at.utf8.constData(), 0, STATX_TYPE | STATX_MTIME | STATX_BTIME | STATX_SIZE,
                    &sx) == 0)
            take(sx);
    };
    if (!known) {
        // A new file (every file of a first scan) is opened at once: its dates come from the open file, so
        // its path is looked up once. Only a regular file is read; a dropped folder named "x.mp3" or a FIFO
        // (whose open would block until someone writes to it) is named from its path.
        struct statx opened {};
        FileTags tags = TagReader::read(at.utf8, stop, &opened);
        if (opened.stx_mask & STATX_TYPE)
            take(opened);
        else
            look(); // not opened (no permission, gone): the path still has its dates
        if (!regular) tags = FileTags{};
        return songFromTags(at, tags, modified, created.value_or(modified), bytes);
    }
    look();
    if (known->modified == modified) return *known;
    const FileTags tags = regular ? TagReader::read(at.utf8, stop) : FileTags{};
    return songFromTags(at, tags, modified, created.value_or(modified), bytes);
}

} // namespace LibraryScanner
