/*
 * Sets up a Qt Quick test run of the song views in three steps. prepare writes the nine library
 * songs as the library's cache file. started builds the list that repeats a song and derives the
 * many albums. expose hands these, a picture file and a few paths to QML as context properties.
 * expose reads m_twice and m_manyAlbums, so started must already have run, or the twice property
 * would hold a null pointer.
 */
#include "collection/SongValues.h"
#include "library/DerivedCollection.h"
#include "library/LibraryCache.h"
#include "library/LibraryCacheFile.h"
#include "library/LibraryStore.h"
#include "shell/TamskApp.h"
#include "support/MotionRig.h"
#include "support/QuickSetup.h"
#include "support/Songs.h"
#include "support/TestHome.h"

#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

// The song views with the application's real stores over a private home whose library holds nine songs
// ("a" … "i", by "Ann" and "Bob"), a list that holds one song twice (rows 3 and 6), and 43 albums of two
// songs each ("Album 00" … "Album 42", by "Artist 0" … "Artist 4") apart from the library, for a grid that
// scrolls.
class Setup : public AppQuickSetup {
    Q_OBJECT
protected:
    void prepare(TestHome& home) override {
        // Titles before "e" (a to d) get artist Ann and album First; e to i get Bob and Second.
        for (const char* t : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
            m_songs.append(makeSong(home.folder("Music") + "/" + t + ".mp3",
                                    QString::fromUtf8(t) < QStringLiteral("e") ? "Ann" : "Bob",
                                    QString::fromUtf8(t) < QStringLiteral("e") ? "First" : "Second", t));
        LibraryCacheFile::write(LibraryCache::encode(m_songs));
    }
    void started() override {
        const QList<Song>& songs = m_songs;
        m_twice = std::make_unique<SongValues>();
        // The repeated song is songs[3], the one titled "d", since m_songs was filled in title
        // order.
        m_twice->setSongs({songs[0], songs[1], songs[2], songs[3], songs[4], songs[5], songs[3]});
        m_twice->setPlayer(&app().player());
        QList<Song> many;
        for (int i = 0; i < 86; ++i) {
            // Each pair of consecutive songs shares an album: i = 13 gives i / 2 = 6, padded to
            // two digits as "Album 06".
            const QString album = QStringLiteral("Album %1").arg(i / 2, 2, 10, QChar(u'0'));
            // The artist comes from the album number mod 5, so both songs of album 6 go to "Artist
            // 1".
            many.append(makeSong(QStringLiteral("/many/%1/%2.mp3").arg(album).arg(i),
                                 QStringLiteral("Artist %1").arg(i / 2 % 5), album));
        }
        // Only the derived albums are kept; these 86 songs are used for nothing else here.
        m_manyAlbums = DerivedCollection::build(many, {}).albums;
    }
    void expose(QQmlEngine& engine) override {
        engine.rootContext()->setContextProperty(QStringLiteral("motionRig"), &m_motion);
        engine.rootContext()->setContextProperty(QStringLiteral("twice"), m_twice.get());
        engine.rootContext()->setContextProperty(QStringLiteral("manyAlbums"),
                                                 QVariant::fromValue(m_manyAlbums));
        engine.rootContext()->setContextProperty(QStringLiteral("emptyFolder"),
                                                 QUrl::fromLocalFile(home().folder("Empty")));
        // A 16 by 16 red image is saved under the home's Pictures folder so QML can be given a
        // real picture file.
        const QString picture = home().folder("Pictures") + "/face.png";
        QImage face(16, 16, QImage::Format_RGB32);
        face.fill(Qt::red);
        face.save(picture);
        engine.rootContext()->setContextProperty(QStringLiteral("pictureFile"), QUrl::fromLocalFile(picture));
        // VELTO_BUILD_DIR has to be defined at build time as a string literal for this line to
        // compile.
        engine.rootContext()->setContextProperty(QStringLiteral("buildDir"), QStringLiteral(VELTO_BUILD_DIR));
    }

private:
    MotionRig m_motion;
    QList<Song> m_songs;
    std::unique_ptr<SongValues> m_twice;
    QList<Album> m_manyAlbums;
};

// Runs the QML test cases under the name velto_songs, with Setup as the Qt Quick Test setup
// object.
QUICK_TEST_MAIN_WITH_SETUP(velto_songs, Setup)

#include "SongListQuickMain.moc"
