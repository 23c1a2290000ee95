#include "library/LibraryCache.h"
#include "library/LibraryCacheFile.h"
#include "library/LibraryStore.h"
#include "shell/TamskApp.h"
#include "support/MotionRig.h"
#include "support/QuickSetup.h"
#include "support/Songs.h"
#include "support/TestHome.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

// The artist page with the application's real stores over a private home whose library holds "Ann" with
// twelve albums of two songs, one a year from 2001, and "Bob" with one: enough albums for the page's grid to
// reach below the fold; and, for the column, thirty artists "Aa 01" … and one named "all".
class Setup : public AppQuickSetup {
    Q_OBJECT
protected:
    void prepare(TestHome& home) override {
        QList<Song> songs;
        for (int a = 1; a <= 12; ++a)
            for (int s = 1; s <= 2; ++s) {
                const QString album = QStringLiteral("Album %1").arg(a, 2, 10, QLatin1Char('0'));
                Song song = makeSong(home.folder("Music") + QStringLiteral("/%1-%2.mp3").arg(a).arg(s),
                                     QStringLiteral("Ann"), album, album + QStringLiteral(" song %1").arg(s));
                song.year = 2000 + a;
                songs.append(song);
            }
        songs.append(makeSong(home.folder("Music") + "/b.mp3", "Bob", "Second", "b"));
        // Thirty artists before one named "all" in the column, so its row lies below the fold.
        for (int a = 1; a <= 30; ++a) {
            const QString name = QStringLiteral("Aa %1").arg(a, 2, 10, QLatin1Char('0'));
            songs.append(makeSong(home.folder("Music") + QStringLiteral("/aa%1.mp3").arg(a), name,
                                  name + QStringLiteral(" album"), QStringLiteral("t")));
        }
        songs.append(makeSong(home.folder("Music") + "/all.mp3", "all", "Everything", "e"));
        LibraryCacheFile::write(LibraryCache::encode(songs));
    }
    void expose(QQmlEngine& engine) override {
        engine.rootContext()->setContextProperty(QStringLiteral("motionRig"), &m_motion);
    }

private:
    MotionRig m_motion;
};

QUICK_TEST_MAIN_WITH_SETUP(velto_artist_page, Setup)

#include "ArtistPageQuickMain.moc"
