/*
 * Tests FolderListing::list against a real folder: regular and hidden entries, a name made of raw
 * bytes, links to a folder, to a file and to nowhere, and a named pipe. The first test checks the
 * names listed and the kind each entry reports for its full byte path. The second checks that
 * anything that cannot be listed gives an empty list. Paths reach the system calls and the listing
 * as bytes from QFile::encodeName, so names are compared byte for byte.
 */
#include "platform/files/FolderListing.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray bytes(const QString& path) {
    return QFile::encodeName(path);
}
} // namespace

// What the scanner and the folder watch both walk by: hidden names and "." and ".." left out, names as the
// kernel gives them (one that is no UTF-8 too) in byte order, and each entry's kind with links followed.
TEST(FolderListing, ListsVisibleEntriesInByteOrderWithTheirKinds) {
    TestHome home;
    const QString root = home.folder("list");
    QDir().mkpath(root + "/b folder");
    QDir().mkpath(root + "/.hidden");
    TestHome::writeFile(root + "/a.mp3", "x");
    TestHome::writeFile(root + "/B.mp3", "x");
    TestHome::writeFile(root + "/.hidden.mp3", "x");
    // The name is opened with the system call from bytes, so it reaches the disk as those bytes
    // rather than through a QString conversion.
    const int latin1 = ::open(bytes(root) + "/caf\xE9.mp3", O_WRONLY | O_CREAT, 0600); // no valid UTF-8
    ASSERT_GE(latin1, 0);
    ::close(latin1);
    // The link targets are relative, so they resolve inside the listed folder.
    ASSERT_EQ(::symlink("b folder", bytes(root + "/link to folder").constData()), 0);
    ASSERT_EQ(::symlink("a.mp3", bytes(root + "/link to file").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", bytes(root + "/dangling").constData()), 0);
    ASSERT_EQ(::mkfifo(bytes(root + "/pipe.mp3").constData(), 0600), 0);

    using Kind = FolderListing::Entry::Kind;
    QList<QByteArray> names;
    QList<Kind> kinds;
    for (const FolderListing::Entry& e : FolderListing::list(bytes(root))) {
        names.append(e.name);
        // An entry holds only its name, so its kind is asked with the joined byte path.
        kinds.append(e.kind(bytes(root) + '/' + e.name));
    }
    // Byte order puts "B.mp3" before "a.mp3", since an upper-case ASCII letter has the lower byte
    // value.
    EXPECT_EQ(names, (QList<QByteArray>{"B.mp3", "a.mp3", "b folder", "caf\xE9.mp3", "dangling",
                                        "link to file", "link to folder", "pipe.mp3"}));
    // A link counts as its target's kind, a dangling link as missing, and the pipe as other.
    EXPECT_EQ(kinds, (QList<Kind>{Kind::file, Kind::file, Kind::folder, Kind::file, Kind::missing, Kind::file,
                                  Kind::folder, Kind::other}));
}

TEST(FolderListing, WhatCannotBeListedIsEmpty) {
    TestHome home;
    const QString root = home.folder("list");
    TestHome::writeFile(root + "/song.mp3", "x");
    // A path that does not exist and a path that is a regular file both list as nothing.
    EXPECT_TRUE(FolderListing::list(bytes(root + "/missing")).empty());
    EXPECT_TRUE(FolderListing::list(bytes(root + "/song.mp3")).empty());
    if (::geteuid() != 0) { // root reads every folder
        const QString locked = home.folder("locked");
        TestHome::writeFile(locked + "/song.mp3", "x");
        ASSERT_EQ(::chmod(bytes(locked).constData(), 0), 0);
        EXPECT_TRUE(FolderListing::list(bytes(locked)).empty());
        // Gives the owner back its rights, so that the folder can be entered and removed again.
        EXPECT_EQ(::chmod(bytes(locked).constData(), 0700), 0);
    }
}
