#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <type_traits>

// Percent-encoding: each UTF-8 byte of a character a text may not hold as it is written as "%XX". File URLs
// (the library cache reads and writes 100,000 of them, so the forms here write through pointers into room
// made once) and names made into file names use it.
namespace PercentCoding {

// A hexadecimal digit's value (either letter case), -1 for any other character.
constexpr int digitValue(char32_t c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

// Writes the UTF-8 bytes of a character (a Unicode scalar value).
inline char* putUtf8(char* p, char32_t c) {
    if (c < 0x80) {
        *p++ = char(c);
    } else if (c < 0x800) {
        *p++ = char(0xC0 | (c >> 6));
        *p++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = char(0xE0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    } else {
        *p++ = char(0xF0 | (c >> 18));
        *p++ = char(0x80 | ((c >> 12) & 0x3F));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
    return p;
}

// Writes one byte as "%XX", with upper-case digits.
template <typename Out> Out* putEscaped(Out* p, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    *p++ = Out('%');
    *p++ = Out(digits[byte >> 4]);
    *p++ = Out(digits[byte & 0xF]);
    return p;
}

// A lone surrogate (half of a pair, as a broken tag may hold) has no UTF-8 form.
enum class LoneSurrogate {
    fails,         // the encoding fails
    asQuestionMark // it is taken as '?', as QString::toUtf8 writes it, and escaped
};

// The most `encode` writes per UTF-16 unit of the text: a character of two units takes four escapes, one of
// a single unit at most three.
constexpr qsizetype roomPerUnit = 9;

// Writes `text` with each character (a Unicode scalar value) that `keep` accepts as it is (in UTF-8 for
// `char`, in UTF-16 for `char16_t`), every other as the escapes of its UTF-8 bytes. Gives the end of what was
// written, or nullptr when a lone surrogate makes it fail.
template <typename Out, typename Keep>
Out* encode(Out* p, QStringView text, Keep keep, LoneSurrogate lone = LoneSurrogate::fails) {
    static_assert(std::is_same_v<Out, char> || std::is_same_v<Out, char16_t>);
    const char16_t* u = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t code = u[i];
        qsizetype units = 1;
        if (QChar::isHighSurrogate(u[i]) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            code = QChar::surrogateToUcs4(u[i], u[i + 1]);
            units = 2;
        } else if (QChar::isSurrogate(u[i])) {
            if (lone == LoneSurrogate::fails) return nullptr;
            p = putEscaped(p, '?');
            continue;
        }
        if (keep(code)) {
            if constexpr (std::is_same_v<Out, char>) {
                p = putUtf8(p, code);
            } else {
                for (qsizetype k = 0; k < units; ++k)
                    *p++ = u[i + k];
            }
        } else {
            char bytes[4];
            const char* end = putUtf8(bytes, code);
            for (const char* b = bytes; b != end; ++b)
                p = putEscaped(p, static_cast<unsigned char>(*b));
        }
        i += units - 1;
    }
    return p;
}

// `encode` into a string; nothing when it fails.
template <typename Keep>
std::optional<QString> encoded(QStringView text, Keep keep, LoneSurrogate lone = LoneSurrogate::fails) {
    QString out(text.size() * roomPerUnit, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    const char16_t* end = encode(begin, text, keep, lone);
    if (!end) return std::nullopt;
    out.truncate(end - begin);
    out.squeeze();
    return out;
}

// What decoding a text gives, found without writing it: how many bytes, and whether all are ASCII.
struct Measure {
    qsizetype bytes = 0;
    bool ascii = true;
};

// Checks `n` characters of text at `p` (`char` for UTF-8, `char16_t` for UTF-16 text) for decoding: nothing
// when a '%' is not followed by two hexadecimal digits, when it is "%00" and `nul` is false, or when a
// character that is not an escape fails `plain`.
template <typename Char, typename Plain>
std::optional<Measure> measure(const Char* p, qsizetype n, Plain plain, bool nul) {
    Measure m;
    for (qsizetype i = 0; i < n; ++i, ++m.bytes) {
        const char16_t c = char16_t(std::make_unsigned_t<Char>(p[i]));
        if (c == '%') {
            if (i + 2 >= n) return std::nullopt;
            const int hi = digitValue(std::make_unsigned_t<Char>(p[i + 1]));
            const int lo = digitValue(std::make_unsigned_t<Char>(p[i + 2]));
            if (hi < 0 || lo < 0 || (!nul && hi == 0 && lo == 0)) return std::nullopt;
            m.ascii = m.ascii && hi < 8;
            i += 2;
        } else if (!plain(c)) {
            return std::nullopt;
        } else {
            m.ascii = m.ascii && c < 0x80;
        }
    }
    return m;
}

// Writes the bytes a text that `measure` accepted decodes to (`Measure::bytes` of them), each as one `Out`:
// for `char16_t` output the text must decode to ASCII alone.
template <typename Char, typename Out> Out* decode(Out* out, const Char* p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '%') {
            *out++ = Out(digitValue(std::make_unsigned_t<Char>(p[i + 1])) * 16 +
                         digitValue(std::make_unsigned_t<Char>(p[i + 2])));
            i += 2;
        } else {
            *out++ = Out(std::make_unsigned_t<Char>(p[i]));
        }
    }
    return out;
}

// The text with its escapes decoded and its bytes read as UTF-8 (characters that are not escaped stand for
// their own UTF-8); nothing for a malformed escape or bytes that are not UTF-8.
std::optional<QString> decoded(QStringView text);

} // namespace PercentCoding
