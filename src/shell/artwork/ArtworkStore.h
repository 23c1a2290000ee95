#pragma once

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <list>

// The decoded pictures the artwork cache keeps, each under its address (or mosaic key) and the step it was
// decoded for, within a byte budget, least recently used first out. An address may hold pictures at several
// steps; one step holds one picture.
//
// Not locked: the artwork cache calls it under its own lock, and a test calls it as it is.
class ArtworkStore {
public:
    struct Held {
        QString key;
        QSize step; // empty: as large as the picture is
        QImage picture;
        // Whether the picture is as large as its file gives: asked for a step it could not fill on one side.
        bool natural() const;
    };

    explicit ArtworkStore(qint64 budgetBytes) : m_budget(budgetBytes) {}

    // The picture held for a key that covers `size` without being needlessly larger (the smallest such),
    // or with no size the largest held; none when there is none. What is found becomes the most recently
    // used. The pointer is good until the store is next changed.
    const Held* find(const QString& key, const QSize& size);
    // Keeps a picture, in place of one held for the same key and step, and makes room for it. Gives each
    // key whose last picture was dropped on the way, so what is known about it alongside can go too: the
    // key put itself when its one picture was replaced, and the keys the budget emptied.
    QStringList put(const QString& key, const QSize& step, const QImage& picture);
    // Drops every picture of a key.
    void drop(const QString& key);

    qint64 budget() const { return m_budget; }
    qint64 heldBytes() const { return m_held; }

private:
    using HeldList = std::list<Held>;
    // Drops one picture; gives whether its key holds none now.
    bool dropOne(HeldList::iterator it);

    const qint64 m_budget;
    HeldList m_uses; // least recently used first
    QMultiHash<QString, HeldList::iterator> m_images;
    qint64 m_held = 0;
};
