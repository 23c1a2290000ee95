#include "ArtworkStore.h"

#include "CoverPicture.h"

#include <algorithm>

bool ArtworkStore::Held::natural() const {
    return step.isEmpty() || picture.width() < step.width() || picture.height() < step.height();
}

const ArtworkStore::Held* ArtworkStore::find(const QString& key, const QSize& size) {
    auto best = m_uses.end();
    qint64 bestArea = 0;
    for (auto it = m_images.constFind(key); it != m_images.constEnd() && it.key() == key; ++it) {
        const Held& held = **it;
        const QImage& p = held.picture;
        const qint64 area = qint64(p.width()) * p.height();
        if (size.isEmpty()) {
            if (best == m_uses.end() || area > bestArea) {
                best = *it;
                bestArea = area;
            }
            continue;
        }
        const bool covers = (p.width() >= size.width() && p.height() >= size.height()) || held.natural();
        // More than twice the frame on its closer side: a picture of the frame's own size is worth a load.
        const bool modest = p.width() <= 2 * size.width() || p.height() <= 2 * size.height();
        if (covers && modest && (best == m_uses.end() || area < bestArea)) {
            best = *it;
            bestArea = area;
        }
    }
    if (best == m_uses.end()) return nullptr;
    m_uses.splice(m_uses.end(), m_uses, best);
    return &*best;
}

bool ArtworkStore::dropOne(HeldList::iterator it) {
    const QString key = it->key;
    m_held -= CoverPicture::bytesOf(it->picture);
    m_images.remove(key, it);
    m_uses.erase(it);
    return !m_images.contains(key);
}

QStringList ArtworkStore::put(const QString& key, const QSize& step, const QImage& picture) {
    QStringList emptied;
    for (auto it = m_images.find(key); it != m_images.end() && it.key() == key; ++it) {
        if ((*it)->step == step) {
            if (dropOne(*it)) emptied << key;
            break;
        }
    }
    m_uses.push_back(Held{key, step, picture});
    m_images.insert(key, std::prev(m_uses.end()));
    m_held += CoverPicture::bytesOf(picture);
    // The newest picture always stays, even when it alone is over the budget: it is about to be shown.
    // Dropping a picture a view still shows frees none of its pixels (the view holds them) and loses the
    // one most likely asked for again, while the store makes room for newer ones and the process grows by
    // what the screen shows: the oldest that nobody else holds goes first, a shown one only when every
    // older one is shown.
    while (m_held > m_budget && m_uses.size() > 1) {
        const auto newest = std::prev(m_uses.end());
        auto out =
            std::find_if(m_uses.begin(), newest, [](const Held& held) { return held.picture.isDetached(); });
        if (out == newest) out = m_uses.begin();
        const QString outKey = out->key;
        if (dropOne(out)) emptied << outKey;
    }
    return emptied;
}

void ArtworkStore::drop(const QString& key) {
    while (m_images.contains(key))
        dropOne(m_images.value(key));
}
