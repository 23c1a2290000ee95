#pragma once

#include "CardTurn.h"

#include "library/FileUrl.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FlipTileState;

// The tiles of one wall whose turns ended while the wall is drawn in software on the slow beat of a pause.
// Coming to rest, a tile would have the wall's picture redrawn, the dearest thing such a frame draws (its two
// layers, each a pass over the whole page, and one more frame that the redrawn layers ask for); instead
// it stays drawn on its own, at rest, as it looked at the end of its turn, over the wall's picture, which
// still holds what it showed before. When enough turns have ended, the picture is redrawn once for all of
// them, in the frame that draws the last end anyway. A tile drawn on its own looks as the wall's picture
// draws it.
class HeldTiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Whether the wall writes its held tiles into its picture (as the software wall does) rather than drawing
    // each on its own in every frame.
    Q_PROPERTY(bool written READ written WRITE setWritten NOTIFY writtenChanged)
public:
    // How many ended turns share one redraw of the wall's picture: each held tile costs something while it
    // waits, each redraw saved spares a dear frame. Drawn on its own, a held tile costs a pass over its place
    // in every frame meanwhile, far less than a redraw, but the passes add up: a small batch. Written into
    // the picture, a held tile costs nothing a frame, and a redraw there is dearer still (both layers over
    // the whole page, read back and baked), while a held tile keeps only its drawing (a layer and the cover
    // at the tile's size): a large batch. What to weigh them by is the paused page's cost in software GL
    // (NowPlayingBench's idle case).
    static constexpr int drawnBatch = 4;
    static constexpr int writtenBatch = 24;

    explicit HeldTiles(QObject* parent = nullptr) : QObject(parent) {}
    bool written() const { return m_written; }
    void setWritten(bool written);
    int batch() const { return m_written ? writtenBatch : drawnBatch; }
    // The turn of `tile` ended: it is held, or it and the held ones come to rest together.
    void ended(FlipTileState* tile);
    // `tile` turns again, or goes: it is no longer held.
    void leave(FlipTileState* tile);
    // Every held tile comes to rest.
    Q_INVOKABLE void settle();
    int count() const;

signals:
    void writtenChanged();

private:
    std::vector<QPointer<FlipTileState>> m_held;
    bool m_written = false;
};

// One tile of the cover wall: what it shows, its entrance and its turns. The view only binds the shown
// item, the angle with its animation and the fade; loading goes through the cover cache (or the loader a
// test gives), so a picture is in the cache before the tile turns back to show it.
//
// A tile at rest is drawn into the wall's picture, which costs a picture of the whole page to redraw; a
// turning tile is drawn on its own above it. So the tile says when it turns, and what it shows at rest
// (`rest…`) holds still through a turn: the wall's picture is redrawn once, when the turn is over, not
// for every frame of it.
class FlipTileState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString shownId READ shownId NOTIFY shownChanged)
    Q_PROPERTY(QUrl shownUrl READ shownUrl NOTIFY shownChanged)
    Q_PROPERTY(QString shownPictureOf READ shownPictureOf NOTIFY shownChanged)
    Q_PROPERTY(QUrl restUrl READ restUrl NOTIFY restChanged)
    Q_PROPERTY(QString restPictureOf READ restPictureOf NOTIFY restChanged)
    Q_PROPERTY(bool turning READ turning NOTIFY turningChanged)
    // Its turn over, the tile is still drawn on its own at rest, until the wall's picture takes it
    // (HeldTiles).
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)
    // Whether the view draws the tile on its own, above the wall's picture: while it turns and while it is
    // held after its turn. Otherwise the wall's picture draws it, as it shows at rest.
    Q_PROPERTY(bool drawnOnItsOwn READ drawnOnItsOwn NOTIFY drawnOnItsOwnChanged)
    // The tiles of its wall held after their turns; none: the tile comes to rest as its turn ends.
    Q_PROPERTY(HeldTiles* holder READ holder WRITE setHolder NOTIFY holderChanged)
    Q_PROPERTY(double angle READ angle NOTIFY angleChanged)
    Q_PROPERTY(int angleMs READ angleMs NOTIFY angleChanged)
    Q_PROPERTY(QEasingCurve angleEasing READ angleEasing NOTIFY angleChanged)
    Q_PROPERTY(bool faded READ faded NOTIFY fadedChanged)
    Q_PROPERTY(int fadeDelayMs READ fadeDelayMs NOTIFY fadedChanged)
    Q_PROPERTY(bool flips READ flips WRITE setFlips NOTIFY flipsChanged)
    Q_PROPERTY(double introDelay READ introDelay WRITE setIntroDelay NOTIFY introDelayChanged)
    Q_PROPERTY(int fadeMs READ fadeDuration CONSTANT)
    // The pixels the tile's picture covers: the cover is loaded at that size before the tile shows it.
    Q_PROPERTY(QSizeF pictureSize READ pictureSize WRITE setPictureSize NOTIFY pictureSizeChanged)
    // Whether the page shows the tile. A tile it does not show loads nothing: it takes its items without
    // turning, and its entrance waits until it comes into view.
    Q_PROPERTY(bool seen READ seen WRITE setSeen NOTIFY seenChanged)
    // 0: the view animates the angle at every frame. Otherwise the tile steps its turns itself, on a beat of
    // that many milliseconds (see WallBeat): at each beat it shows the turn as it stands then, angle and
    // picture, and the view only shows each step. A coarse beat draws a turn in a few steps.
    Q_PROPERTY(int stepMs READ stepMs WRITE setStepMs NOTIFY stepMsChanged)
public:
    static constexpr int turnInMs = 220;
    static constexpr int turnBackMs = 340;
    static constexpr int fadeMs = 600;

    using Load = std::function<void(const FileUrl&, std::function<void()> done)>;

    explicit FlipTileState(QObject* parent = nullptr);
    ~FlipTileState() override;

    // The priority a tile whose entrance waits `introDelay` seconds asks the cover cache at: the earlier in
    // the sweep, the sooner its picture, and the playing song's cover before them all.
    static int loadPriority(double introDelay);

    // What the wall wants the tile to show; an empty id is no item. Changes compare by id.
    Q_INVOKABLE void setItem(const QString& id, const QUrl& url, const QString& pictureOf);

    QString shownId() const { return m_shown ? m_shown->id : QString(); }
    QUrl shownUrl() const;
    QString shownPictureOf() const { return m_shown ? m_shown->pictureOf : QString(); }
    // What the tile shows when no turn is under way: the shown item, held from a turn's start to its end.
    QString restId() const { return m_rest ? m_rest->id : QString(); }
    QUrl restUrl() const;
    QString restPictureOf() const { return m_rest ? m_rest->pictureOf : QString(); }
    // From the start of a turn until the tile faces the viewer again.
    bool turning() const { return m_turns > 0; }
    bool held() const { return m_held; }
    bool drawnOnItsOwn() const { return turning() || held(); }
    HeldTiles* holder() const { return m_holder; }
    void setHolder(HeldTiles* holder);
    // The holder lets the tile come to rest: what it shows now goes into the wall's picture.
    void release();
    double angle() const { return m_angle; }
    int angleMs() const { return m_angleMs; }
    QEasingCurve angleEasing() const { return m_angleEasing; }
    bool faded() const { return m_faded; }
    int fadeDelayMs() const { return m_fadeDelayMs; }
    bool flips() const { return m_flips; }
    void setFlips(bool flips);
    double introDelay() const { return m_introDelay; }
    int fadeDuration() const { return fadeMs; }
    void setIntroDelay(double seconds);
    QSizeF pictureSize() const { return m_pictureSize; }
    void setPictureSize(const QSizeF& size);
    bool seen() const { return m_seen; }
    void setSeen(bool seen);
    int stepMs() const { return m_stepMs; }
    void setStepMs(int ms);

    // Tests give their own clock (seconds), loading and sleeping.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
    void setLoad(Load load) { m_load = std::move(load); }
    void setSleep(CardTurn::Sleep sleep);

signals:
    void shownChanged();
    void restChanged();
    void turningChanged();
    void heldChanged();
    void drawnOnItsOwnChanged();
    void holderChanged();
    void angleChanged();
    void fadedChanged();
    void flipsChanged();
    void introDelayChanged();
    void pictureSizeChanged();
    void seenChanged();
    void stepMsChanged();
    // A stepped turn is about to show its next step (its angle, perhaps its picture).
    void stepping();

private:
    struct Item {
        QString id;
        std::optional<FileUrl> url;
        QString pictureOf;
    };
    void arrive(const Item& item);
    // Loads the shown picture, then fades the tile in.
    void enter();
    void read(const Item& item, std::function<void()> done);
    void show(const std::optional<Item>& item);
    void setRest(const std::optional<Item>& item);
    // A turn begins: the view draws the tile on its own from now until the last turn under way ends.
    void startTurning();
    void turnEnded();
    // A turn starts while the tile is held: it is drawn on its own anyway, and comes to rest at that turn's
    // end.
    void unhold();
    void setAngle(double degrees, int ms, const QEasingCurve& easing);
    // A turn stepped on the beat: from the beat `startMs` (the clock's milliseconds) on, what the turn shows
    // at each later beat; `stepped` once it has shown a step.
    void stepTurn(quint64 run, const Item& item, double startMs, bool swapped, bool stepped);

    std::optional<Item> m_item; // what the wall wants
    std::optional<Item> m_shown;
    std::optional<Item> m_rest;
    int m_turns = 0; // turns under way
    bool m_held = false;
    // As last told: it changes with the two above, but not with every change of either.
    bool m_drawnOnItsOwn = false;
    QPointer<HeldTiles> m_holder;
    std::optional<QString> m_next; // the id the latest turn brings in
    bool m_arrived = false;
    bool m_seen = true;
    // Arrived while out of view: the entrance runs once the tile is seen.
    bool m_entranceWaits = false;
    double m_angle = 0;
    int m_stepMs = 0;
    quint64 m_angleRun = 0;        // a new stepped turn takes over from the one under way
    bool m_steppedTurning = false; // a stepped turn counts in m_turns
    int m_angleMs = 0;
    QEasingCurve m_angleEasing;
    bool m_faded = false;
    int m_fadeDelayMs = 0;
    bool m_flips = true;
    double m_introDelay = 0;
    QSize m_pictureSize;
    // Loads asked for before the tile was laid out, run once its size is known.
    std::vector<std::function<void()>> m_awaitingSize;

    std::function<double()> m_clock;
    Load m_load;
    CardTurn::Sleep m_sleep;
    std::unique_ptr<CardTurn> m_turn;
    // Loads and sleeps that end after the tile is gone find this empty and do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
