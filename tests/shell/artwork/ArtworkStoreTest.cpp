#include "shell/artwork/ArtworkStore.h"

#include <gtest/gtest.h>

// The store is driven by plain calls: which picture the budget drops, and which one a frame is given, are
// decided here without a load or a thread.

namespace {

QImage square(int side) {
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    return picture;
}

const QSize step(100, 100);
const qint64 one = 100 * 100 * 4;

bool holds(ArtworkStore& store, const QString& key) {
    return store.find(key, {}) != nullptr;
}

} // namespace

TEST(ArtworkStore, TheBudgetDropsTheLeastRecentlyUsedFirstAndAFindIsAUse) {
    ArtworkStore store(3 * one);
    EXPECT_TRUE(store.put("a", step, square(100)).isEmpty());
    EXPECT_TRUE(store.put("b", step, square(100)).isEmpty());
    EXPECT_TRUE(store.put("c", step, square(100)).isEmpty());
    // Found again, "a" is newer than "b" and "c".
    ASSERT_NE(store.find("a", step), nullptr);

    EXPECT_EQ(store.put("d", step, square(100)), QStringList{"b"});
    EXPECT_EQ(store.heldBytes(), 3 * one);
    EXPECT_EQ(store.put("e", step, square(100)), QStringList{"c"});
    for (const char* kept : {"a", "d", "e"})
        EXPECT_TRUE(holds(store, kept)) << kept;
    EXPECT_FALSE(holds(store, "b"));
    EXPECT_FALSE(holds(store, "c"));
}

// A picture held outside the store (a view's texture holds it) frees nothing when dropped: the oldest that
// nobody else holds goes first, and only when every older one is held does the oldest go all the same.
TEST(ArtworkStore, PicturesHeldElsewhereAreDroppedLast) {
    ArtworkStore store(2 * one);
    store.put("a", step, square(100));
    store.put("b", step, square(100));
    QImage shownA = store.find("a", step)->picture;
    store.put("b", step, square(100)); // "b" again: "a" is the oldest now
    EXPECT_EQ(store.put("c", step, square(100)), QStringList{"b"}) << "the shown picture went first";
    EXPECT_TRUE(holds(store, "a"));

    QImage shownC = store.find("c", step)->picture;
    EXPECT_EQ(store.put("d", step, square(100)), QStringList{"a"}) << "every older one is shown";
    EXPECT_EQ(store.heldBytes(), 2 * one);

    // No longer shown, "c" is an ordinary oldest picture again.
    shownC = QImage();
    EXPECT_EQ(store.put("e", step, square(100)), QStringList{"c"});
}

TEST(ArtworkStore, TheNewestStaysEvenWhenItAloneIsOverTheBudget) {
    ArtworkStore store(one);
    EXPECT_TRUE(store.put("big", {}, square(200)).isEmpty());
    EXPECT_EQ(store.heldBytes(), 4 * one);
    EXPECT_EQ(store.put("small", step, square(100)), QStringList{"big"});
    EXPECT_EQ(store.heldBytes(), one);
    EXPECT_TRUE(holds(store, "small"));
}

TEST(ArtworkStore, OneStepHoldsOnePictureAndDropTakesEveryStep) {
    ArtworkStore store(100 * one);
    store.put("a", QSize(64, 64), square(64));
    // The same step again replaces the picture; the key's one picture was dropped on the way.
    EXPECT_EQ(store.put("a", QSize(64, 64), square(64)), QStringList{"a"});
    EXPECT_EQ(store.heldBytes(), 64 * 64 * 4);
    EXPECT_TRUE(store.put("a", QSize(128, 128), square(128)).isEmpty());
    EXPECT_EQ(store.heldBytes(), (64 * 64 + 128 * 128) * 4);
    store.put("b", step, square(100));

    store.drop("a");
    EXPECT_EQ(store.find("a", {}), nullptr);
    EXPECT_EQ(store.heldBytes(), one);
    EXPECT_TRUE(holds(store, "b"));
}

// A frame gets the smallest held picture that covers it, unless that is more than twice the frame on its
// closer side; a picture as large as its file gives covers any frame; no frame gets the largest.
TEST(ArtworkStore, AFrameGetsTheSmallestPictureThatCoversIt) {
    ArtworkStore store(100 * one);
    store.put("a", QSize(64, 64), square(64));
    store.put("a", QSize(128, 128), square(128));
    store.put("a", QSize(512, 512), square(512));
    store.put("natural", QSize(256, 256), square(100));
    store.put("small", QSize(64, 64), square(64));

    const struct {
        const char* key;
        QSize frame;
        int side; // 0: none
    } cases[] = {
        {"a", {50, 50}, 64},    {"a", {64, 64}, 64},
        {"a", {100, 100}, 128}, {"a", {129, 129}, 0},
        {"a", {300, 300}, 512}, {"a", {129, 300}, 512},
        {"a", {}, 512},         {"natural", {200, 200}, 100},
        {"natural", {}, 100},   {"small", {100, 100}, 0},
        {"none", {}, 0},
    };
    for (const auto& c : cases) {
        const ArtworkStore::Held* held = store.find(c.key, c.frame);
        EXPECT_EQ(held ? held->picture.width() : 0, c.side)
            << c.key << " for " << c.frame.width() << "×" << c.frame.height();
    }
}
