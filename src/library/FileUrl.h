#pragma once

#include "core/FileNames.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>
#include <string_view>

// A local file's address. Songs and covers are files on this machine, so the path is what is kept and
// compared; the URL text ("file:///…" percent-encoded) is only made for the data files and for QML.
// The path is held as its bytes, as the file system names it: nearly always UTF-8 (hence the field's name),
// which is half the room of a QString, and a large library holds one per song (8 MB less at 100,000 songs).
// A name that is not UTF-8 (an old Latin-1 rip) is kept byte for byte: `path()` gives it with FileNames'
// held bytes, and the URL text percent-encodes each byte, so both lead back to the file.
struct FileUrl {
    QByteArray utf8;

    static FileUrl fromPath(const QString& p) { return FileUrl{FileNames::bytes(p)}; }
    bool isEmpty() const { return utf8.isEmpty(); }
    QString path() const { return FileNames::text(utf8); }

    QUrl toUrl() const;
    // The absolute text: the file scheme followed by the percent-encoded path.
    QString toString() const;
    // Accepts only "file:" URLs with a path.
    static std::optional<FileUrl> fromString(const QString& text);
    // The same, from UTF-8 text.
    static std::optional<FileUrl> fromUtf8(std::string_view text);
    // A local file's URL as given by a drop or a chooser ("file:///m/caf%E9.mp3"): its bytes as they are.
    // Nothing for any other URL.
    static std::optional<FileUrl> fromUrl(const QUrl& url);

    friend bool operator==(const FileUrl&, const FileUrl&) = default;
};

// What a file URL's path keeps as it is (unreserved characters, sub-delimiters, ':', '@', '/');
// everything else is percent-encoded. FileUrl reads both forms.
constexpr bool plainInPath(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    switch (c) {
    case u'-':
    case u'.':
    case u'_':
    case u'~':
    case u'!':
    case u'$':
    case u'&':
    case u'\'':
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u',':
    case u';':
    case u'=':
    case u':':
    case u'@':
    case u'/':
        return true;
    default:
        return false;
    }
}

inline size_t qHash(const FileUrl& u, size_t seed = 0) {
    return qHash(u.utf8, seed);
}
