#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <utility>

class QQuickWindow;

// Qt's own controls draw from their window's palette, not from Theme: above all the window's file and
// folder dialogs, shown where the desktop offers no chooser of its own, which came light over a dark
// window. In the dark scheme the palette takes the theme's dark colours; in the light one Qt's own light
// palette stays. The roles that the window's scroll bars are drawn with (mid, dark) are left alone.
namespace ControlsPalette {
// The roles set for a scheme, by their names in Qt Quick's palette; none for the light scheme.
QList<std::pair<const char*, QColor>> colours(bool dark);
// The background of the path bar of Qt's file and folder dialogs in a scheme.
QColor pathBarColour(bool dark);
// Sets them on the window's palette and on Qt's own popups in it and their controls, or, for the light
// scheme, takes them off again.
void dress(QQuickWindow* window, bool dark);
} // namespace ControlsPalette

// Keeps the path bar of one of Qt's dialogs in its scheme's colour, also when the bar's background is made
// after the dialog opened (the dialog's parts can be made a moment later on a busy machine).
class PathBarColour : public QObject {
    Q_OBJECT
public:
    // The watch of `bar`, made with it on first use.
    static PathBarColour& of(QObject& bar);
    void setDark(bool dark);

public slots:
    void apply();

private:
    explicit PathBarColour(QObject& bar);
    QObject& m_bar;
    bool m_dark = false;
};
