#include "FileNames.h"

#include <QChar>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace FileNames {

namespace {

constexpr char16_t heldBase = 0xDC00;

bool isHeldByte(const char16_t* u, qsizetype i) {
    if (u[i] < 0xDC80 || u[i] > 0xDCFF) return false;
    // A low surrogate after a high one is the second half of a character, not a held byte.
    return i == 0 || !QChar::isHighSurrogate(u[i - 1]);
}

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length of the UTF-8 character at `p` (of `n` bytes) and its code, or 0 when the bytes there are no
// well-formed UTF-8 character (overlong, a surrogate, past U+10FFFF, cut short).
int character(const unsigned char* p, qsizetype n, char32_t& code) {
    const unsigned char b = p[0];
    if (b < 0x80) {
        code = b;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        code = b & 0x0F;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        code = b & 0x07;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (n < length || p[1] < low || p[1] > high) return 0;
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(p[k])) return 0;
        code = (code << 6) | (p[k] & 0x3F);
    }
    return length;
}

// What Windows wrote for 0x80…0x9F, where Latin-1 has control characters; the five it leaves unused read
// as U+FFFD.
constexpr char16_t windows1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

QString text(QByteArrayView bytes) {
    QString fast = QString::fromUtf8(bytes);
    // U+FFFD is where the decoder met bytes that are no UTF-8 (or, rarely, a name that holds the character
    // itself, which the careful way below gives back the same).
    if (!fast.contains(QChar::ReplacementCharacter)) return fast;
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        char32_t code = 0;
        const int length = character(p + i, n - i, code);
        if (length == 0) {
            out.append(QChar(char16_t(heldBase + p[i])));
            ++i;
            continue;
        }
        if (QChar::requiresSurrogates(code)) {
            out.append(QChar(QChar::highSurrogate(code)));
            out.append(QChar(QChar::lowSurrogate(code)));
        } else {
            out.append(QChar(char16_t(code)));
        }
        i += length;
    }
    return out;
}

bool holdsBytes(QStringView text) {
    const auto* u = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isHeldByte(u, i)) return true;
    return false;
}

QByteArray bytes(QStringView text) {
    if (!holdsBytes(text)) return text.toUtf8();
    QByteArray out;
    out.reserve(text.size() * 3);
    const auto* u = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype run = 0; // the start of the run of ordinary text before a held byte
    for (qsizetype i = 0; i < n; ++i) {
        if (!isHeldByte(u, i)) continue;
        out.append(text.sliced(run, i - run).toUtf8());
        out.append(char(u[i] - heldBase));
        run = i + 1;
    }
    out.append(text.sliced(run).toUtf8());
    return out;
}

QString readable(QStringView text) {
    if (!holdsBytes(text)) return text.toString();
    const auto* from = reinterpret_cast<const char16_t*>(text.utf16());
    QString out = text.toString();
    auto* u = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (!isHeldByte(from, i)) continue;
        const auto byte = char16_t(from[i] - heldBase);
        u[i] = byte < 0xA0 ? windows1252[byte - 0x80] : byte;
    }
    return out;
}

bool openToRead(QFile& file, QStringView path) {
    const int fd = ::open(bytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
}

} // namespace FileNames
