#include "kit/PictureChooser.h"
#include "platform/portal/FileChooser.h"
#include "support/FakeFileChooser.h"
#include "support/PrivateBus.h"

#include <QQmlEngine>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

// The cover and artist-picture choosers go the way Add Music… does: the desktop's own chooser through its
// portal where one runs (one image, with the caller's button and message), its answer handed on; without a
// portal, the window's own dialog where Qt can show one.
TEST(PictureChooser, AsksTheDesktopsChooserWhereOneRunsElseTheWindowsDialog) {
    ASSERT_TRUE(usePrivateBus()); // a bus of our own, where only the stand-in runs
    QQmlEngine engine;
    PictureChooser chooser(&engine);
    int presented = 0;
    chooser.setPresenter(
        [&](QQuickWindow*, const QString& button, const QString&, PictureChooser::Answer answer) {
            ++presented;
            EXPECT_EQ(button, QStringLiteral("Use Cover"));
            answer(QUrl::fromLocalFile(QStringLiteral("/pictures/by hand.png")));
        });
    std::vector<QUrl> answers;
    const auto ask = [&] {
        chooser.choose(nullptr, QStringLiteral("Use Cover"), QStringLiteral("Choose a cover for Blue."),
                       [&](const QUrl& picture) { answers.push_back(picture); });
    };

    {
        ChooserOnItsOwnThread portal(
            [](FakeChooser& p) { p.uris = QStringList{"file:///pictures/IMG_0001.JPG"}; });
        ASSERT_TRUE(portal.registered);
        ask();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 1; }, 5000));
        EXPECT_EQ(answers[0], QUrl::fromLocalFile(QStringLiteral("/pictures/IMG_0001.JPG")));
        EXPECT_EQ(presented, 0);
        EXPECT_EQ(portal.read([](FakeChooser& p) { return p.title; }),
                  QStringLiteral("Choose a cover for Blue."));
        const QVariantMap options = portal.read([](FakeChooser& p) { return p.options; });
        EXPECT_EQ(options.value("accept_label").toString(), QStringLiteral("Use Cover"));
        EXPECT_FALSE(options.value("multiple").toBool());
        EXPECT_FALSE(options.value("directory").toBool());
        const QStringList patterns = portal.read([](FakeChooser& p) { return p.patterns; });
        EXPECT_TRUE(patterns.contains(QStringLiteral("Images:0:*.jpg")));
        EXPECT_TRUE(patterns.contains(QStringLiteral("Images:0:*.JPG")));
        EXPECT_FALSE(patterns.contains(QStringLiteral("Images:0:*.mp3")));

        // A cancel answers with no picture.
        portal.read([](FakeChooser& p) { return p.answer = 1; });
        ask();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 5000));
        EXPECT_TRUE(answers[1].isEmpty());
        EXPECT_EQ(presented, 0);
    }

    // No portal: the window's own dialog, where Qt can show one; otherwise nothing opens (the library's
    // status line says so, see LibraryChoosers).
    ask();
    if (QuickFileDialog::usable()) {
        EXPECT_EQ(presented, 1);
        ASSERT_EQ(answers.size(), 3u);
        EXPECT_EQ(answers[2], QUrl::fromLocalFile(QStringLiteral("/pictures/by hand.png")));
    } else {
        EXPECT_EQ(presented, 0);
        EXPECT_EQ(answers.size(), 2u);
    }
}
