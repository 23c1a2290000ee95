/*
 * Gives each page its depth from the page table, turns playlist ids into one canonical UUID text,
 * and converts Pins to and from their "kind:value" form. Pins compare and hash by that text in
 * lower case, while MixSeeds hash by kind and value exactly.
 */
#include "Navigation.h"

#include "PageTable.h"
#include "core/Text.h"

#include <QUuid>

int pageDepth(Page page) {
    return PageTable::row(page).depth;
}

std::optional<QString> canonicalUuid(const QString& text) {
    // Only the bare hyphenated form passes: a braced UUID is 38 characters long and is refused
    // here.
    if (text.size() != 36) return std::nullopt;
    const QUuid uuid = QUuid::fromString(text);
    if (uuid.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000")) return std::nullopt;
    // Output is upper case and without braces, so the lower-case and upper-case spellings of one
    // id give the same value.
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<Pin> Pin::playlist(const QString& uuidText) {
    auto id = canonicalUuid(uuidText);
    if (!id) return std::nullopt;
    return Pin{Kind::playlist, *id};
}

QString Pin::stored() const {
    switch (kind) {
    case Kind::artist:
        return QStringLiteral("artist:") + value;
    case Kind::album:
        return QStringLiteral("album:") + value;
    case Kind::playlist:
        return QStringLiteral("playlist:") + value;
    }
    return {};
}

// Splits at the first colon only, so later colons stay in the value. Text without a colon is taken
// whole as the kind with an empty value: "artist" gives an artist pin with no name.
std::optional<Pin> Pin::fromStored(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString kind = colon < 0 ? text : text.left(colon);
    const QString value = colon < 0 ? QString() : text.mid(colon + 1);
    if (kind == QLatin1String("artist")) return artist(value);
    if (kind == QLatin1String("album")) return album(value);
    if (kind == QLatin1String("playlist")) return playlist(value);
    return std::nullopt;
}

// "artist:ABBA" equals "artist:abba". qHash below lowers the same text, so equal pins always hash
// alike; the two must stay in step.
bool operator==(const Pin& a, const Pin& b) {
    return Text::lower(a.stored()) == Text::lower(b.stored());
}
size_t qHash(const Pin& pin, size_t seed) {
    return qHash(Text::lower(pin.stored()), seed);
}
size_t qHash(const MixSeed& s, size_t seed) {
    return qHashMulti(seed, int(s.kind), s.value);
}
