#include "core/PercentCoding.h"

#include <gtest/gtest.h>
#include <string>

namespace {

bool asciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool letter(char32_t c) {
    return QChar::isLetter(c);
}

// Both outputs of one encoding: UTF-8 bytes and UTF-16 text.
std::optional<QString> asUtf8(const QString& text, PercentCoding::LoneSurrogate lone) {
    std::string out(size_t(text.size() * PercentCoding::roomPerUnit), '\0');
    const char* end = PercentCoding::encode(out.data(), text, asciiLetter, lone);
    if (!end) return std::nullopt;
    return QString::fromUtf8(out.data(), end - out.data());
}

} // namespace

// Every character outside what is kept becomes the escapes of its UTF-8 bytes (four for one beyond the BMP,
// upper-case digits); a lone surrogate fails or becomes an escaped '?', as asked; the UTF-16 form keeps what
// it keeps as it stands, letters of any script too.
TEST(PercentCoding, EncodesUtf8BytesOfWhatIsNotKept) {
    using PercentCoding::LoneSurrogate;
    struct Case {
        QString text;
        LoneSurrogate lone;
        std::optional<QString> asciiKept;
    };
    const QChar lone(0xD83D);
    const Case cases[] = {
        {QStringLiteral("Ab"), LoneSurrogate::fails, QStringLiteral("Ab")},
        {QStringLiteral("a b/é"), LoneSurrogate::fails, QStringLiteral("a%20b%2F%C3%A9")},
        {QStringLiteral("x\U0001F600"), LoneSurrogate::fails, QStringLiteral("x%F0%9F%98%80")},
        {QString(), LoneSurrogate::fails, QString()},
        {QStringLiteral("a") + lone + QStringLiteral("b"), LoneSurrogate::fails, std::nullopt},
        {QStringLiteral("a") + lone + QStringLiteral("b"), LoneSurrogate::asQuestionMark,
         QStringLiteral("a%3Fb")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(asUtf8(c.text, c.lone), c.asciiKept) << c.text.toStdString();
        EXPECT_EQ(PercentCoding::encoded(c.text, asciiLetter, c.lone), c.asciiKept) << c.text.toStdString();
    }
    EXPECT_EQ(PercentCoding::encoded(QStringLiteral("Björk Ω!"), letter), QStringLiteral("Björk%20Ω%21"));
}

// Decoding gives back what was encoded, reads unescaped characters as themselves, and refuses a broken
// escape or bytes that are no UTF-8; the measuring pass also refuses "%00" and characters not allowed plain
// where asked.
TEST(PercentCoding, DecodesOnlyWellFormedText) {
    const struct {
        QString text;
        std::optional<QString> decoded;
    } cases[] = {
        {QStringLiteral("a%20b%2F%c3%A9"), QStringLiteral("a b/é")},
        {QStringLiteral("x%F0%9F%98%80"), QStringLiteral("x\U0001F600")},
        {QStringLiteral("Björk"), QStringLiteral("Björk")},
        {QStringLiteral("%"), std::nullopt},
        {QStringLiteral("a%2"), std::nullopt},
        {QStringLiteral("%G0"), std::nullopt},
        {QStringLiteral("%C3"), std::nullopt}, // half a character
        {QStringLiteral("%FF"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentCoding::decoded(c.text), c.decoded) << c.text.toStdString();

    const QString name = QStringLiteral("Sigur Rós \U0001F600 a/b%");
    EXPECT_EQ(PercentCoding::decoded(*PercentCoding::encoded(name, asciiLetter)), name);

    const auto ascii = [](char16_t c) { return c < 0x80; };
    const auto measured = [&](const char* text, bool nul) {
        return PercentCoding::measure(text, qsizetype(std::strlen(text)), ascii, nul);
    };
    ASSERT_TRUE(measured("/a%20%C3%A9", false));
    EXPECT_EQ(measured("/a%20%C3%A9", false)->bytes, 5);
    EXPECT_FALSE(measured("/a%20%C3%A9", false)->ascii);
    EXPECT_TRUE(measured("/a%20", false)->ascii);
    EXPECT_TRUE(measured("/a%00", true));
    EXPECT_FALSE(measured("/a%00", false));
    EXPECT_FALSE(measured("/\xC3\xA9", false));
}
