#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QFile;

// A file's name on Linux is bytes, and most are UTF-8, but not all: old rips named in Latin-1 carry bytes
// such as 0xE9 or 0xFF that are no UTF-8. QFile::decodeName turns each into U+FFFD, and the text no longer
// names the file. Paths are held as text everywhere (keys of likes, play counts, playlists, the listening
// log), so the text form here keeps every byte: a byte that is no part of a UTF-8 character is held as the
// lone surrogate U+DC00 + byte (only U+DC80…U+DCFF arise, since every ASCII byte is UTF-8). UTF-8 names come
// out exactly as QFile::decodeName gives them; a name that is not UTF-8 comes back whole in `bytes`, and
// QJsonDocument writes and reads lone surrogates as "\udcXX", so the data files keep it too.
//
// Such a text is a key, not something to show (a lone surrogate draws as a box and has no UTF-8 of its own):
// `readable` is the form for titles.
namespace FileNames {

// The text of a path's bytes.
QString text(QByteArrayView bytes);
// The bytes of a path's text: its UTF-8, each held byte given back as itself. (Any other lone surrogate,
// which no name of a file gives, is written '?', as QString::toUtf8 writes it.)
QByteArray bytes(QStringView text);
// The name to show: every held byte read as the Latin-1 character it stands for in an old rip's name, so
// "caf\xe9" reads "café".
QString readable(QStringView text);
// Whether the text holds a byte that is no UTF-8.
bool holdsBytes(QStringView text);
// Opens the file at `path` for reading into `file` (which QFile's own open by name cannot do for a name that
// is no UTF-8). False when it cannot be opened.
bool openToRead(QFile& file, QStringView path);

} // namespace FileNames
