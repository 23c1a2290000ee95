#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class DropMenu;
class QQuickItem;

// The hint bubble of a control, set on the control as attached properties:
//
//     HoverHint.text: "Shuffle off"
//     HoverHint.hovering: hovered
//
// After the pointer has rested on the control for 0.3 s the bubble appears above it (or below it), and it
// goes as soon as the pointer leaves; every new entry waits the whole 0.3 s again. A menu that opens or a
// drag that passes over the window puts it away too, and it stays away until the pointer has left the
// control and come back: it never lies over a menu, a dragged card or what the user does next. The bubble is
// drawn in the window's menu layer, mapped from the control, so that the clipping of a list and the order of
// siblings never hide it; it takes no input and is hidden from accessibility.
class HoverHint : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("HoverHint is set through its attached properties")
    QML_ATTACHED(HoverHint)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(Edge edge READ edge WRITE setEdge NOTIFY edgeChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    // Items the bubble must leave uncovered besides its control: its own caption, the buttons beside it.
    Q_PROPERTY(QVariantList keepClear READ keepClear WRITE setKeepClear NOTIFY keepClearChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    // The drawn bubble while there is one (for tests and the layer).
    Q_PROPERTY(QQuickItem* bubble READ bubble NOTIFY bubbleChanged)
public:
    enum Edge { Top, Bottom };
    Q_ENUM(Edge)

    explicit HoverHint(QObject* target = nullptr);
    ~HoverHint() override;
    static HoverHint* qmlAttachedProperties(QObject* object);

    QString text() const { return m_text; }
    void setText(const QString& text);
    Edge edge() const { return m_edge; }
    void setEdge(Edge edge);
    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering);
    QVariantList keepClear() const { return m_keepClear; }
    void setKeepClear(const QVariantList& items);
    bool shown() const { return m_shown; }
    QQuickItem* bubble() const { return m_bubble; }

    // Where the bubble of a control at `control` lies: centred on it, its top 26 px above the control's
    // top, or its bottom 26 px below the control's bottom.
    static QRectF bubbleFrame(const QRectF& control, double bubbleWidth, Edge edge);
    // The same inside `bounds` (the window): a bubble that would pass the top or bottom goes to the
    // control's other edge, and one that would pass a side is shifted in, keeping `margin` clear of it.
    // Nothing is ever cut: a bubble wider than the bounds starts at their left.
    static QRectF bubbleFrame(const QRectF& control, double bubbleWidth, Edge edge, const QRectF& bounds);
    // Moves `frame` inside `bounds` with `margin` on the sides; its size is kept.
    static QRectF keptInside(QRectF frame, const QRectF& bounds, double margin);
    static constexpr double windowMargin = 4;
    // Where a bubble whose usual place is `frame` goes when it must leave `control` and `clear` uncovered:
    // it stays on its side of the control, moved on past whatever it would cover, 'gap' clear of it; where
    // that side has no room inside `bounds`, the other side is tried the same way. No place on either side
    // (none at all): the bubble waits, and nothing is shown.
    static std::optional<QRectF> clearFrame(const QRectF& frame, const QRectF& control,
                                            const QList<QRectF>& clear, const QRectF& bounds, double gap);

signals:
    void textChanged();
    void edgeChanged();
    void hoveringChanged();
    void keepClearChanged();
    void shownChanged();
    void bubbleChanged();

protected:
    // What the bubble is, how long the pointer rests before it shows, and where it lies in `bounds` for a
    // control at `control`: a help text differs from a hint in these alone.
    virtual QUrl bubbleSource() const;
    virtual int waitMs() const;
    virtual QRectF frameFor(const QRectF& control, QSizeF bubble, const QRectF& bounds) const;
    // The gap the bubble keeps to its control, and to what it moves past.
    virtual double gapToControl() const;

    // Drags passing over the control's window, watched while the pointer is on the control.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The engine's menus, whose opening and closing the hint follows from its first hover on.
    DropMenu* menusWatched();
    void menuClosed();
    // Puts the bubble away until the pointer leaves the control.
    void holdBack();
    // The window is watched for drags and for where the pointer is while the control is hovered or its
    // bubble held back.
    void watchWindow();
    bool pointerOnTarget() const;
    void setShown(bool shown);
    // Puts the bubble in its place; false when it has none clear of what it must leave uncovered.
    bool place();
    QQuickItem* makeBubble();

    QQuickItem* m_target = nullptr;
    QString m_text;
    QVariantList m_keepClear;
    Edge m_edge = Top;
    bool m_hovering = false;
    bool m_shown = false;
    // Put away by a menu or a drag during this hover.
    bool m_heldBack = false;
    QPointer<QObject> m_watched;
    // The pointer's last place in the watched window's scene.
    std::optional<QPointF> m_pointer;
    QMetaObject::Connection m_menuConnection;
    // The control's scheme, followed from the first placing of its bubble on.
    QMetaObject::Connection m_schemeConnection;
    // Each entry or exit starts a new generation; a wait that finishes in an older one does nothing.
    quint64 m_generation = 0;
    QPointer<QQuickItem> m_bubble;
};
