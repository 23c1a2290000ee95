/*
 * Tests for AppData::moveFromTamsk, which carries the former program's data folder and settings
 * file over into the current ones, each test under its own TestHome. The former folder is moved
 * only when the current one does not exist yet. Former settings fill in only the keys the current
 * Defaults lack, and the former settings file is read but never changed. Once the step has run,
 * the "movedFromTamsk" flag is set and saved, so later calls do nothing. A move that fails leaves
 * the flag unset, so the next start tries again.
 */
#include "library/AppData.h"
#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "core/SettingKeys.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Writes the settings file at Defaults::formerPath(), which moveFromTamsk reads as JSON; the bytes
// go in exactly as given, so a test can supply broken JSON.
void writeFormerDefaults(const QByteArray& json) {
    TestHome::writeFile(Defaults::formerPath(), json);
}
} // namespace

TEST(Migration, MovesFormerFolderAndCopiesMissingKeys) {
    TestHome home;
    TestHome::writeFile(DataFolder::formerPath() + "/playlists.json", "[]");
    writeFormerDefaults(R"({"volume":0.4,"accent":"cobalt","likes":["/a.mp3"]})");
    Defaults defaults;
    // Set before the move so the test can show that a key present in both settings keeps its
    // current value.
    defaults.set("accent", "magenta");

    AppData::moveFromTamsk(defaults);

    EXPECT_TRUE(QFileInfo::exists(DataFolder::file("playlists.json")));
    EXPECT_FALSE(QFileInfo::exists(DataFolder::formerPath()));
    EXPECT_EQ(defaults.doubleValue("volume", 1), 0.4);
    EXPECT_EQ(defaults.stringValue("accent"), "magenta"); // the current value wins
    EXPECT_EQ(defaults.stringList("likes"), QStringList{"/a.mp3"});
    EXPECT_TRUE(defaults.boolValue("movedFromTamsk", false));
    EXPECT_TRUE(QFileInfo::exists(Defaults::formerPath())); // the former settings are only read
    // A fresh Defaults reads from disk, so this shows the flag was saved and not only held in
    // memory.
    EXPECT_TRUE(Defaults().boolValue("movedFromTamsk", false));
}

TEST(Migration, BothFoldersPresentMovesNothing) {
    TestHome home;
    TestHome::writeFile(DataFolder::formerPath() + "/old.json", "1");
    TestHome::writeFile(DataFolder::file("new.json"), "2");
    Defaults defaults;
    AppData::moveFromTamsk(defaults);
    EXPECT_TRUE(QFileInfo::exists(DataFolder::formerPath() + "/old.json"));
    EXPECT_FALSE(QFileInfo::exists(DataFolder::file("old.json")));
    EXPECT_TRUE(defaults.boolValue("movedFromTamsk", false));
}

TEST(Migration, NeitherFolderOnlyCopiesDefaultsAndRunsOnce) {
    TestHome home;
    writeFormerDefaults(R"({"repeatAll":true})");
    Defaults defaults;
    AppData::moveFromTamsk(defaults);
    // With no former folder there is nothing to move, and the current folder is not created
    // either.
    EXPECT_FALSE(QFileInfo::exists(DataFolder::path()));
    EXPECT_TRUE(defaults.boolValue("repeatAll", false));
    EXPECT_TRUE(defaults.boolValue("movedFromTamsk", false));

    // Once done, it never looks again.
    TestHome::writeFile(DataFolder::formerPath() + "/x.json", "1");
    writeFormerDefaults(R"({"volume":0.1})");
    AppData::moveFromTamsk(defaults);
    EXPECT_FALSE(defaults.contains("volume"));
    EXPECT_FALSE(QFileInfo::exists(DataFolder::path()));
}

TEST(Migration, AnUndecodableFormerSettingsFileIsLeftWhereItIs) {
    // The former settings belong to the former program: a file we cannot decode is skipped, never renamed.
    for (const QByteArray& bytes : {QByteArray("{\"volume\": "), QByteArray("[1, 2]")}) {
        TestHome home;
        // A truncated object and a top-level array: neither decodes as a JSON object of settings.
        writeFormerDefaults(bytes);
        Defaults defaults;
        AppData::moveFromTamsk(defaults);
        EXPECT_TRUE(defaults.boolValue("movedFromTamsk", false));
        EXPECT_FALSE(defaults.contains("volume"));
        EXPECT_EQ(TestHome::readFile(Defaults::formerPath()), bytes);
        EXPECT_TRUE(QDir(QFileInfo(Defaults::formerPath()).absolutePath())
                        .entryList({"defaults.json.unreadable-*"})
                        .isEmpty());
    }
}

TEST(Migration, FailedMoveLeavesFlagUnsetAndRetries) {
    TestHome home;
    TestHome::writeFile(DataFolder::formerPath() + "/x.json", "1");
    Defaults defaults;
    // The injected function stands in for the folder move; returning false makes the move fail
    // without touching the disk.
    AppData::moveFromTamsk(defaults, [](const QString&, const QString&) { return false; });
    EXPECT_FALSE(defaults.contains("movedFromTamsk"));
    EXPECT_TRUE(QFileInfo::exists(DataFolder::formerPath() + "/x.json"));

    AppData::moveFromTamsk(defaults); // the next start tries again
    EXPECT_TRUE(QFileInfo::exists(DataFolder::file("x.json")));
    EXPECT_TRUE(defaults.boolValue("movedFromTamsk", false));
}

// An on/off setting reads as on unless it holds false: never written, or holding something that is not a
// Boolean, it is on.
TEST(SettingKeys, AnOnOffSettingReadsOnUnlessFalse) {
    TestHome home;
    Defaults defaults;
    const auto isOn = [&] { return defaults.declared(SettingKeys::watchFolder).toBool(); };
    EXPECT_TRUE(isOn());
    defaults.set(SettingKeys::watchFolder, false);
    EXPECT_FALSE(isOn());
    defaults.set(SettingKeys::watchFolder, "no");
    EXPECT_TRUE(isOn());
    defaults.set(SettingKeys::watchFolder, 0);
    EXPECT_TRUE(isOn());
}
