/*
 * Computes the frame's rules from their arguments alone, except the greeting's name, which comes
 * from the password entry of the process's user, and the cover shade, which is searched once and
 * cached.
 */
#include "FrameRules.h"

#include "PageTable.h"
#include "look/ColorMath.h"

#include <QStringList>
#include <pwd.h>
#include <unistd.h>
#include <vector>

QString FrameRules::firstName() const {
    return firstWord(systemFullName());
}

double FrameRules::coverShade() {
    // The lightest cover is white; in hundredths, the first shade over it that the ink reads on.
    static const double shade = [] {
        // Steps the black overlay from 0 to 0.99 in hundredths; if the contrast first reaches 4.5
        // at step 37, for instance, the shade is 0.37.
        for (int step = 0; step < 100; ++step) {
            const double a = step / 100.0;
            if (ColorMath::contrast(coverInk(), ColorMath::mixed(Qt::white, Qt::black, a)) >= legibleContrast)
                return a;
        }
        // No step reached the contrast, so the shade is full black.
        return 1.0;
    }();
    return shade;
}

QString FrameRules::firstWord(const QString& fullName) {
    const QStringList words = fullName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

QString FrameRules::fullNameFromGecos(const QString& gecos) {
    // The rest of the field holds the office, the telephone numbers and such, comma-separated.
    return gecos.section(QLatin1Char(','), 0, 0);
}

QString FrameRules::systemFullName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the limit is indeterminate, so a fixed buffer size is used.
    if (size <= 0) size = 16384;
    std::vector<char> buffer(size_t(size), 0);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, a missing entry or an absent GECOS field gives an empty name.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_gecos)
        return {};
    return fullNameFromGecos(QString::fromLocal8Bit(found->pw_gecos));
}

bool FrameRules::selected(Nav::Page button, Nav::Page page) {
    const std::optional<Page> lit = PageTable::row(page).headerButton;
    return lit == button;
}

double FrameRules::outerGroupWidth(double barWidth, double stripWidth) {
    // With a bar of 1000 and a strip of 300, 1000 - 56 - 48 - 300 = 596, so each group gets 298;
    // the width is clamped at zero when the bar is narrower.
    const double free = barWidth - 2 * footerPadding - 2 * footerSpacing - stripWidth;
    return std::max(0.0, free / 2);
}

QString FrameRules::playerGlyph(const QString& model) {
    return model == QLatin1String("hd") ? QStringLiteral("hd") : QStringLiteral("flash");
}

QString FrameRules::playerLabel(bool samplePlayer) {
    return samplePlayer ? QStringLiteral("My player, 82% battery")
                        : QStringLiteral("My player, not connected");
}
