#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "core/SaveTrouble.h"
#include "support/FileSizeLimit.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList filesBeside(const QString& path) {
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
}

// Lifts the limit's effect: what JsonFile holds is written now.
void retryAndWait() {
    JsonFile::retryUnsaved();
    JsonFile::waitForWrites();
}

} // namespace

// A write smaller than any buffer meets the limit only when the bytes go to the disk: it must fail then,
// leave the old file as it was and no stray file beside it, and keep the new contents for a later write,
// which lands once the disk takes it. Reading the file meanwhile gives the newest contents.
TEST(JsonFile, AWriteTheDiskRefusesLeavesTheOldFileAndIsWrittenLater) {
    TestHome home;
    const QString path = DataFolder::file("kept.json");
    const QByteArray old = R"({"volume":0.5})";
    const QByteArray newer = R"({"volume":0.25,"likes":["a","b","c","d","e"]})";
    ASSERT_TRUE(JsonFile::writeBytes(path, old));
    {
        FileSizeLimit limit(old.size() + 4);
        EXPECT_FALSE(JsonFile::writeBytes(path, newer));
    }
    EXPECT_EQ(TestHome::readFile(path), old);
    EXPECT_EQ(filesBeside(path), QStringList{"kept.json"});
    EXPECT_EQ(JsonFile::read(path).data, newer);
    EXPECT_EQ(JsonFile::trouble(), QString("a file would pass the size limit"));

    retryAndWait();
    EXPECT_EQ(TestHome::readFile(path), newer);
    EXPECT_FALSE(JsonFile::hasUnsaved());
    EXPECT_EQ(JsonFile::trouble(), std::nullopt);
}

// A retry never puts older contents over a file written anew since it failed; a refused write keeps
// nothing for later, but is still a reason to tell the user.
TEST(JsonFile, ARetryGivesWayToANewerWriteAndARefusedWriteKeepsNothing) {
    TestHome home;
    const QString path = DataFolder::file("order.json");
    {
        FileSizeLimit limit(2);
        EXPECT_FALSE(JsonFile::writeBytes(path, "[1,2,3]"));
    }
    ASSERT_TRUE(JsonFile::writeBytes(path, "[4]"));
    retryAndWait();
    EXPECT_EQ(TestHome::readFile(path), "[4]");

    const QString picture = DataFolder::file("picture.jpg");
    {
        FileSizeLimit limit(2);
        EXPECT_FALSE(
            JsonFile::writeBytes(picture, "jpeg bytes", JsonFile::Readers::umask, JsonFile::Failed::refused));
    }
    EXPECT_FALSE(JsonFile::hasUnsaved());
    EXPECT_EQ(JsonFile::read(picture).status, JsonFile::ReadStatus::Missing);
    EXPECT_TRUE(JsonFile::trouble().has_value());
    ASSERT_TRUE(JsonFile::writeBytes(path, "[5]"));
    EXPECT_EQ(JsonFile::trouble(), std::nullopt);
}

// The GUI thread hears of the trouble once when it starts and once when it ends, however many writes fail
// meanwhile, and the held file is tried again by itself.
TEST(SaveTrouble, ToldOnceAndClearedWhenTheHeldFileLands) {
    TestHome home;
    SaveTrouble& trouble = SaveTrouble::shared();
    trouble.setRetryInterval(300);
    QSignalSpy told(&trouble, &SaveTrouble::changed);
    const QString path = DataFolder::file("told.json");
    {
        FileSizeLimit limit(2);
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(JsonFile::writeBytes(path, QByteArray::number(1000 + i)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return told.count() == 1; }, 3000));
        QTest::qWait(50);
        EXPECT_EQ(told.count(), 1);
        EXPECT_EQ(trouble.reason(), QString("a file would pass the size limit"));
    }
    // Nothing else is written meanwhile: the retry writes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.count() == 2; }, 5000));
    EXPECT_EQ(trouble.reason(), std::nullopt);
    EXPECT_EQ(TestHome::readFile(path), "1004");
}

// The copy kept of a file about to be rewritten without what could not be read is written as carefully: a
// copy the disk cannot take is no copy, never a short one that stands for the whole.
TEST(JsonFile, ACopyAsideTheDiskRefusesIsNoCopy) {
    TestHome home;
    const QString path = DataFolder::file("listening.json");
    const QByteArray whole = QByteArray(3000, ' ') + "[]";
    TestHome::writeFile(path, whole);
    QString copy;
    {
        FileSizeLimit limit(100);
        copy = JsonFile::copyAside(path);
    }
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(filesBeside(path), QStringList{"listening.json"});
    EXPECT_TRUE(JsonFile::trouble().has_value());

    copy = JsonFile::copyAside(path);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(TestHome::readFile(copy), whole);
    EXPECT_EQ(TestHome::readFile(path), whole);
}
