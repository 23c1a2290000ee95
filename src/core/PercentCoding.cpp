/*
 * Decodes percent escapes in two passes: measure checks the text and counts its bytes, decode
 * fills room made once, and the bytes must then be valid UTF-8.
 */
#include "PercentCoding.h"

#include <QByteArray>
#include <QStringDecoder>

namespace PercentCoding {

std::optional<QString> decoded(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    const auto any = [](char16_t) { return true; };
    // Any plain character is accepted, and so is "%00"; for example "a%C3%A9" measures 3 bytes.
    const std::optional<Measure> m = measure(utf8.constData(), utf8.size(), any, true);
    if (!m) return std::nullopt;
    QByteArray bytes(m->bytes, Qt::Uninitialized);
    decode(bytes.data(), utf8.constData(), utf8.size());
    QStringDecoder decodeUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = decodeUtf8(bytes);
    if (decodeUtf8.hasError()) return std::nullopt;
    return out;
}

} // namespace PercentCoding
