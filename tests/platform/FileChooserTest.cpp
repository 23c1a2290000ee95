#include "platform/portal/FileChooser.h"
#include "support/FakeFileChooser.h"
#include "support/PrivateBus.h"
#include "support/Waits.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

PortalFileChooser::Request songsRequest() {
    PortalFileChooser::Request r;
    r.title = QStringLiteral("Choose songs or folders to copy into Music.");
    r.acceptLabel = QStringLiteral("Add");
    r.multiple = true;
    r.filterName = QStringLiteral("Audio files");
    r.patterns = QStringList{"*.mp3", "*.flac"};
    return r;
}

} // namespace

// One program holds the portal's name at a time, so the cases run in order, on a bus of the test's own.
TEST(PortalFileChooser, AsksTheDesktopsChooserAndHandsOnWhatWasChosen) {
    ASSERT_TRUE(usePrivateBus());

    // No portal on the bus: the caller turns elsewhere at once.
    {
        PortalFileChooser chooser(QDBusConnection::sessionBus());
        QSignalSpy chosen(&chooser, &PortalFileChooser::chosen);
        EXPECT_FALSE(chooser.open(songsRequest()));
    }

    // Songs: the request carries the title, the button, several at once and the audio filter; local files
    // chosen come back as they were, anything else is dropped.
    {
        ChooserOnItsOwnThread portal([](FakeChooser& p) {
            p.uris = QStringList{"file:///home/u/Music%20in/a.mp3", "file:///home/u/b.flac",
                                 "https://example.org/c.mp3"};
        });
        ASSERT_TRUE(portal.registered);
        PortalFileChooser chooser(QDBusConnection::sessionBus());
        QSignalSpy chosen(&chooser, &PortalFileChooser::chosen);
        ASSERT_TRUE(chooser.open(songsRequest()));
        ASSERT_TRUE(chosen.wait(soonMs));
        EXPECT_EQ(chosen.first().first().value<QList<QUrl>>(),
                  (QList<QUrl>{QUrl::fromLocalFile("/home/u/Music in/a.mp3"),
                               QUrl::fromLocalFile("/home/u/b.flac")}));
        const QVariantMap options = portal.read([](FakeChooser& p) { return p.options; });
        EXPECT_EQ(portal.read([](FakeChooser& p) { return p.title; }), songsRequest().title);
        EXPECT_EQ(options.value("accept_label").toString(), "Add");
        EXPECT_TRUE(options.value("multiple").toBool());
        EXPECT_FALSE(options.value("directory").toBool());
        EXPECT_EQ(portal.read([](FakeChooser& p) { return p.patterns; }),
                  (QStringList{"Audio files:0:*.mp3", "Audio files:0:*.flac"}));
    }

    // A folder, then a cancel: the cancel hands on nothing.
    {
        ChooserOnItsOwnThread portal([](FakeChooser& p) { p.uris = QStringList{"file:///home/u/Albums"}; });
        ASSERT_TRUE(portal.registered);
        PortalFileChooser chooser(QDBusConnection::sessionBus());
        QSignalSpy chosen(&chooser, &PortalFileChooser::chosen);
        QSignalSpy dismissed(&chooser, &PortalFileChooser::dismissed);
        PortalFileChooser::Request folder;
        folder.folder = true;
        folder.currentFolder = QStringLiteral("/home/u/Müsic");
        ASSERT_TRUE(chooser.open(folder));
        ASSERT_TRUE(chosen.wait(soonMs));
        EXPECT_EQ(chosen.first().first().value<QList<QUrl>>(),
                  QList<QUrl>{QUrl::fromLocalFile("/home/u/Albums")});
        const QVariantMap options = portal.read([](FakeChooser& p) { return p.options; });
        EXPECT_TRUE(options.value("directory").toBool());
        // The folder it opens in, as the portal takes a path: bytes ending in a NUL.
        EXPECT_EQ(options.value("current_folder").toByteArray(), QByteArray("/home/u/M\xc3\xbcsic\0", 15));

        portal.read([](FakeChooser& p) { return p.answer = 1; });
        ASSERT_TRUE(chooser.open(songsRequest()));
        ASSERT_TRUE(dismissed.wait(soonMs));
        EXPECT_EQ(chosen.size(), 1);
    }

    // A portal too old to choose folders: a folder is not asked of it, songs still are.
    {
        ChooserOnItsOwnThread portal([](FakeChooser& p) { p.interfaceVersion = 2; });
        ASSERT_TRUE(portal.registered);
        PortalFileChooser chooser(QDBusConnection::sessionBus());
        PortalFileChooser::Request folder;
        folder.folder = true;
        EXPECT_FALSE(chooser.open(folder));
        EXPECT_TRUE(chooser.open(songsRequest()));
    }
}

// Qt Quick's own dialog is opened only where it can show itself: with the QML module its non-native
// dialog needs, or a platform theme that brings a native one and is installed.
TEST(QuickFileDialog, IsUsableOnlyWithItsModuleOrANativeTheme) {
    QTemporaryDir with, without, themes;
    QDir(with.path()).mkpath("Qt/labs/folderlistmodel");
    QFile qmldir(with.path() + "/Qt/labs/folderlistmodel/qmldir");
    ASSERT_TRUE(qmldir.open(QIODevice::WriteOnly));
    qmldir.close();
    QDir(without.path()).mkpath("Qt/labs/settings");
    QFile plugin(themes.path() + "/libqgtk3.so");
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    plugin.close();

    struct Case {
        const char* name;
        QStringList imports;
        QString theme;
        bool usable;
    } cases[] = {
        {"the module installed", {without.path(), with.path()}, "", true},
        {"neither", {without.path()}, "", false},
        {"a native theme", {without.path()}, "gtk3", true},
        {"a theme that is not installed", {without.path()}, "kde", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickFileDialog::usable(c.imports, c.theme, themes.path()), c.usable) << c.name;
}
