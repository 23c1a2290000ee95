#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The views of one view exchange (Exchange), oldest first: the view of the current identity last, before it
// the ones still on their way out. Showing another identity sends the current view out and adds one for the
// new identity; a leaving view is dropped when its way out has ended, so once the changes stop one view is
// left however many came and went. The same identity again keeps its view, and a null identity shows none.
class ExchangeViews : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The first view comes in too, as a view that replaces another does; otherwise it is simply there.
    Q_PROPERTY(bool firstArrives READ firstArrives WRITE setFirstArrives NOTIFY firstArrivesChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, InitialRole, SerialRole, LeavingRole, ArrivesRole };

    struct View {
        QVariant key;
        // What the view is made with, taken when its identity came: a leaving view keeps showing it.
        QVariant initial;
        int serial = 0;
        bool leaving = false;
        bool arrives = false;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_views.size()); }
    bool firstArrives() const { return m_firstArrives; }
    void setFirstArrives(bool on);
    const std::vector<View>& views() const { return m_views; }

    // Shows the view of `key`. `animated` false (nobody sees the change) drops the old view at once and
    // puts the new one at rest.
    Q_INVOKABLE void show(const QVariant& key, const QVariant& initial = QVariant(), bool animated = true);
    // The way out of the leaving view `serial` has ended: it goes. The current view never goes this way.
    Q_INVOKABLE void gone(int serial);

signals:
    void countChanged();
    void firstArrivesChanged();

private:
    static bool isNone(const QVariant& key);
    void removeAt(int row);

    std::vector<View> m_views;
    int m_nextSerial = 1;
    bool m_firstArrives = false;
};
