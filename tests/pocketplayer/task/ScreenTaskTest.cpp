#include "ManualRenderer.h"

#include <gtest/gtest.h>

TEST(ScreenTask, RendersOncePerModelAndPictureAndKeepsOnlyTheNewest) {
    ManualRenderer renderer;
    IvraScreenTask task(renderer.function());
    const QUrl a = QUrl::fromLocalFile("/m/a.mp3"), b = QUrl::fromLocalFile("/m/b.mp3");
    EXPECT_EQ(IvraScreenTask::key(IvraModel::hd, a), "hd /m/a.mp3");
    EXPECT_EQ(IvraScreenTask::key(IvraModel::flash, QUrl()), "flash ");

    task.show(IvraModel::flash, a);
    task.show(IvraModel::flash, a);
    ASSERT_EQ(renderer.calls.size(), 1u);
    // The picture changes while the first render runs; the first ends last and is dropped.
    task.show(IvraModel::flash, b);
    ASSERT_EQ(renderer.calls.size(), 2u);
    renderer.finish(1, solid({4, 4}, Qt::green));
    EXPECT_EQ(task.screen().pixelColor(0, 0), QColor(Qt::green));
    renderer.finish(0, solid({4, 4}, Qt::blue));
    EXPECT_EQ(task.screen().pixelColor(0, 0), QColor(Qt::green));

    task.show(IvraModel::hd, b);
    EXPECT_EQ(renderer.calls.size(), 3u);
    EXPECT_EQ(renderer.calls.back().model, IvraModel::hd);
    // A render that gives nothing leaves a black screen, not the previous key's picture.
    renderer.finish(2, QImage());
    EXPECT_TRUE(task.screen().isNull());
}

TEST(ScreenTask, ARenderEndingAfterTheTaskIsGoneChangesNothing) {
    ManualRenderer renderer;
    auto task = std::make_unique<IvraScreenTask>(renderer.function());
    task->show(IvraModel::hd, QUrl::fromLocalFile("/m/a.mp3"));
    task.reset();
    renderer.finish(0, solid({4, 4}, Qt::green)); // under ASan, a write to the gone task would fail here
    SUCCEED();
}
