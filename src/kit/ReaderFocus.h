#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Tells assistive technology that its parent item took the focus each time `focused` turns true: for a part
// of a view that has the focus without holding the keyboard's (a menu's lit row, while the menu reads the
// keys for the window). The parent says so of itself with `Accessible.focused`.
//
//     ReaderFocus { focused: row.lit }
class ReaderFocus : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
public:
    explicit ReaderFocus(QQuickItem* parent = nullptr);

    bool focused() const { return m_focused; }
    void setFocused(bool focused);

signals:
    void focusedChanged();

protected:
    void componentComplete() override;

private:
    void announce();

    bool m_focused = false;
};
