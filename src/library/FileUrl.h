#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>
#include <string_view>

// A local file's address. Songs and covers are files on this machine, so the path is what is kept and
// compared; the URL text ("file:///…" percent-encoded) is only made for the data files and for QML.
// The path is held as UTF-8: paths are nearly all ASCII, so this is half the room of a QString, and a large
// library holds one per song (8 MB less at 100,000 songs). The text form is made where it is asked for.
struct FileUrl {
    QByteArray utf8;

    static FileUrl fromPath(const QString& p) { return FileUrl{p.toUtf8()}; }
    bool isEmpty() const { return utf8.isEmpty(); }
    QString path() const { return QString::fromUtf8(utf8); }

    QUrl toUrl() const { return QUrl::fromLocalFile(path()); }
    // The absolute text: the file scheme followed by the percent-encoded path.
    QString toString() const { return QString::fromLatin1(toUrl().toEncoded()); }
    // Accepts only "file:" URLs with a path.
    static std::optional<FileUrl> fromString(const QString& text);
    // The same, from UTF-8 text.
    static std::optional<FileUrl> fromUtf8(std::string_view text);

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
