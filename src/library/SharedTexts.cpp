#include "SharedTexts.h"

namespace LibraryScanner {

void SharedTexts::share(Song& s) {
    share(s.artist);
    share(s.album);
    share(s.albumArtist);
    share(s.albumArtistTag);
    share(s.genre);
}

namespace {

// Takes the text the last song had when it is the same (an empty text is left as it is).
bool reused(QString& text, const QString& recent) {
    if (recent.isEmpty() || text != recent) return false;
    text = recent;
    return true;
}

bool reused(OptionalText& text, const OptionalText& recent) {
    if (!recent || recent->isEmpty() || !(text == recent)) return false;
    text = recent;
    return true;
}

} // namespace

void SharedTexts::share(Song& s, Recent& recent) {
    const auto one = [this](auto& text, auto& last) {
        if (reused(text, last)) return;
        share(text);
        last = text;
    };
    one(s.artist, recent.artist);
    one(s.album, recent.album);
    one(s.albumArtist, recent.albumArtist);
    one(s.albumArtistTag, recent.albumArtistTag);
    one(s.genre, recent.genre);
}

SharedTexts::Part& SharedTexts::partOf(const QString& text) {
    // The part is chosen by the top bits of a hash with a seed of its own, so the texts of one part still
    // spread over all of its set's buckets.
    return m_parts[qHash(text, size_t(0x5a17)) >> (8 * sizeof(size_t) - partBits)];
}

void SharedTexts::share(OptionalText& text) {
    if (!text || text->isEmpty()) return;
    Part& part = partOf(*text);
    std::lock_guard lock(part.mutex);
    const auto it = part.optionals.constFind(*text);
    if (it == part.optionals.cend())
        part.optionals.insert(*text, text);
    else
        text = *it;
}

void SharedTexts::share(QString& text) {
    if (text.isEmpty()) return;
    Part& part = partOf(text);
    std::lock_guard lock(part.mutex);
    const auto it = part.texts.constFind(text);
    if (it == part.texts.cend())
        part.texts.insert(text);
    else
        text = *it;
}

} // namespace LibraryScanner
