#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// When an entrance plays. A view may be made long before it is seen (a section behind another, a half at
// the back): its entrance waits until it first comes on screen, then plays once; later hiding and showing
// do not replay it. A view made again (a new identity) gets a new Entrance and plays again.
class Entrance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the view: it is on screen (visible, in a window).
    Q_PROPERTY(bool showing READ showing WRITE setShowing NOTIFY showingChanged)
    Q_PROPERTY(bool played READ played NOTIFY playedChanged)
public:
    using QObject::QObject;

    bool showing() const { return m_showing; }
    void setShowing(bool showing);
    bool played() const { return m_played; }
    // The view now shows something else (a cell of a list handed another row): its entrance plays again, at
    // once when it is on screen, otherwise when it comes on screen.
    Q_INVOKABLE void again();

signals:
    void showingChanged();
    void playedChanged();
    // The entrance is to start now.
    void play();

private:
    bool m_showing = false;
    bool m_played = false;
};
