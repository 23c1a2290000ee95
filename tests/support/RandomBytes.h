#pragma once

#include <QByteArray>
#include <QRandomGenerator>

// Bytes that look like nothing in particular, the same for the same seed: noise around or inside a file's
// frames, so a reader that loses its place shows it.
inline QByteArray randomBytes(int n, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray out(n, 0);
    for (char& c : out)
        c = char(random.bounded(256));
    return out;
}
