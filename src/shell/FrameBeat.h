#pragma once

#include <QObject>
#include <QSet>

class QQuickWindow;

// The frames a window draws anyway. What animates in a window for as long as music plays (the light band)
// says so and announces each frame it asks the window for; what moves slowly beside it (the seek bar's played
// part and its times) then moves on in those frames instead of asking for frames of its own. Where the window
// is drawn in software every frame is a picture of the whole window made on the CPU: two clocks that each ask
// for frames cost nearly twice what one does.
class FrameBeat : public QObject {
    Q_OBJECT
public:
    // How long a follower waits past its due time for a beat while one is live: a live source may skip a
    // frame that would show nothing new (a band at rest in a silent passage), and the follower then moves on
    // by itself.
    static constexpr double longestWait = 0.1;

    explicit FrameBeat(QObject* parent = nullptr) : QObject(parent) {}
    // The beat of `window`, made on first ask and kept with it; none without a window.
    static FrameBeat* of(QQuickWindow* window);

    // Whether some source beats now.
    bool live() const { return !m_live.isEmpty(); }
    // A source says whether it beats; a source that goes stops beating.
    void setLive(QObject* source, bool live);
    // A source is about to ask the window for a frame: followers change what they show now, into that frame.
    void beat() { emit beaten(); }

signals:
    void liveChanged();
    void beaten();

private:
    QSet<QObject*> m_live;
};
