#include "library/PlaylistStore.h"
#include "playback/Player.h"
#include "shell/TamskApp.h"
#include "support/QuickSetup.h"
#include "support/TestHome.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

// The Up Next panel over the application's real stores; the probe fills the queue with numbered songs of
// three minutes ("/music/sN.mp3", title "SN", artist "Singer N") without a library.
class QueueProbe : public QObject {
    Q_OBJECT
public:
    QueueProbe(TamskApp& app, QObject* parent) : QObject(parent), m_app(app) {}

    Q_INVOKABLE void play(int count, int index, const QString& smartDJ = {}) {
        QList<Song> songs;
        for (int i = 0; i < count; ++i) {
            Song song;
            song.url = FileUrl::fromPath(QStringLiteral("/music/s%1.mp3").arg(i));
            song.title = QStringLiteral("S%1").arg(i);
            song.artist = QStringLiteral("Singer %1").arg(i);
            song.duration = 180;
            songs.append(song);
        }
        m_app.player().play(songs, index, smartDJ.isEmpty() ? std::nullopt : std::optional<QString>(smartDJ));
    }
    // Appends songs as a Smart DJ continuation does.
    Q_INVOKABLE void enqueue(int count) {
        QList<Song> songs;
        for (int i = 0; i < count; ++i) {
            Song song;
            song.url = FileUrl::fromPath(QStringLiteral("/music/more%1.mp3").arg(i));
            song.title = QStringLiteral("More %1").arg(i);
            song.duration = 180;
            songs.append(song);
        }
        m_app.player().enqueue(songs);
    }
    // Nothing queued, as when the program starts.
    Q_INVOKABLE void clear() {
        m_app.player().setQueue({});
        m_app.player().setIndex(0);
        m_app.player().setSmartDJArtist(std::nullopt);
    }
    Q_INVOKABLE int playlistCount() const { return int(m_app.playlists().playlists().size()); }
    Q_INVOKABLE QString firstPlaylistName() const {
        return m_app.playlists().playlists().isEmpty() ? QString()
                                                       : m_app.playlists().playlists().front().name;
    }

private:
    TamskApp& m_app;
};

class Setup : public AppQuickSetup {
    Q_OBJECT
protected:
    void expose(QQmlEngine& engine) override {
        // Each test file gets an engine of its own; the probe goes with it.
        engine.rootContext()->setContextProperty(QStringLiteral("queueProbe"),
                                                 new QueueProbe(app(), &engine));
        QDir().mkpath(QStringLiteral(VELTO_BUILD_DIR "/screenshots"));
        // Pictures of the panel go beside the smoke test's screenshots.
        engine.rootContext()->setContextProperty(QStringLiteral("screenshots"),
                                                 QStringLiteral(VELTO_BUILD_DIR "/screenshots"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(velto_queue, Setup)

#include "QueueQuickMain.moc"
