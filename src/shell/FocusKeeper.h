#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Keeps the keyboard focus of a view on the control the user chose, whatever the view redraws: a control
// that is made anew (a line of a block replaced when the song changes) takes the focus back when its
// successor stands where it stood, and a control that is hidden or disabled lets the focus go to the view
// until it is shown again. The chosen control is known by its object name, the one thing a successor shares
// with it. Tab and Shift+Tab are announced (`tabbing`) before Qt walks its focus chain, so that the view can
// show what it hides first; the walk then goes on from the chosen control.
class FocusKeeper : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The view whose controls are kept: the keeper's parent unless set.
    Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)
    // The object name of the control that last took the keyboard focus in the view; empty for none.
    Q_PROPERTY(QString chosen READ chosen NOTIFY chosenChanged)
public:
    explicit FocusKeeper(QQuickItem* parent = nullptr);
    ~FocusKeeper() override;

    QQuickItem* scope() const;
    void setScope(QQuickItem* scope);
    QString chosen() const { return m_chosen; }

    // Gives the focus back to the chosen control when it stands shown and enabled in the view and the focus
    // is not on a control of its own elsewhere; true when the chosen control holds it after.
    Q_INVOKABLE bool restore();
    // The shown, enabled Tab stop of the view named `name`; none.
    QQuickItem* control(const QString& name) const;

signals:
    void scopeChanged();
    void chosenChanged();
    // Tab or Shift+Tab is about to move the focus in the window while the view holds it.
    void tabbing(int key, int modifiers);

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);
    void focusMoved();
    // The focus fell off a control (onto the view, a scope above it or nowhere), not onto another control.
    bool fell(const QQuickItem* focus) const;
    bool inside(const QQuickItem* item) const;
    // The Tab stop of the view that holds `focus`: the item itself or the one around it (a list whose row
    // has the focus); none when nothing up to the view is one.
    const QQuickItem* stopOf(const QQuickItem* focus) const;

    QPointer<QQuickItem> m_scope;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusWatch;
    QString m_chosen;
    bool m_restoring = false;
};
