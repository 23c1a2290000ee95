#include "shell/look/ExchangeViews.h"

#include <QJSValue>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The views as (key, leaving, arrives), oldest first.
struct Seen {
    QString key;
    bool leaving;
    bool arrives;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& s) {
        return out << s.key.toStdString() << (s.leaving ? " leaving" : "") << (s.arrives ? " arrives" : "");
    }
};

std::vector<Seen> seen(const ExchangeViews& views) {
    std::vector<Seen> out;
    for (int row = 0; row < views.rowCount(); ++row) {
        const QModelIndex at = views.index(row);
        out.push_back({at.data(ExchangeViews::KeyRole).toString(),
                       at.data(ExchangeViews::LeavingRole).toBool(),
                       at.data(ExchangeViews::ArrivesRole).toBool()});
    }
    return out;
}

int serialAt(const ExchangeViews& views, int row) {
    return views.index(row).data(ExchangeViews::SerialRole).toInt();
}

TEST(ExchangeViews, ANewIdentitySendsTheOldViewOutAndBringsItsOwnIn) {
    ExchangeViews views;
    views.show(QStringLiteral("a"), QVariantMap{{"name", "A"}});
    // The first view is simply there.
    EXPECT_EQ(seen(views), (std::vector<Seen>{{"a", false, false}}));
    EXPECT_EQ(views.index(0).data(ExchangeViews::InitialRole).toMap().value("name"), "A");

    // The same identity again keeps its view: nothing is made, nothing leaves.
    QSignalSpy inserted(&views, &QAbstractItemModel::rowsInserted);
    views.show(QStringLiteral("a"), QVariantMap{{"name", "other"}});
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(views.index(0).data(ExchangeViews::InitialRole).toMap().value("name"), "A");

    views.show(QStringLiteral("b"));
    EXPECT_EQ(seen(views), (std::vector<Seen>{{"a", true, false}, {"b", false, true}}));
    // Only a leaving view goes when its way out ends; the current one stays whatever it is told.
    views.gone(serialAt(views, 1));
    EXPECT_EQ(views.count(), 2);
    views.gone(serialAt(views, 0));
    EXPECT_EQ(seen(views), (std::vector<Seen>{{"b", false, true}}));
    // A view that went is not found again.
    views.gone(1);
    EXPECT_EQ(views.count(), 1);
}

TEST(ExchangeViews, RapidChangesLeaveOneViewOnceTheWaysOutEnd) {
    ExchangeViews views;
    for (const char* key : {"a", "b", "c", "d"})
        views.show(QString::fromLatin1(key));
    // Back to a view that is still leaving makes a new one: the leaving one goes on leaving.
    views.show(QStringLiteral("c"));
    EXPECT_EQ(seen(views), (std::vector<Seen>{{"a", true, false},
                                              {"b", true, true},
                                              {"c", true, true},
                                              {"d", true, true},
                                              {"c", false, true}}));
    // The ways out end in any order.
    for (int row : {2, 0, 1, 0})
        views.gone(serialAt(views, row));
    EXPECT_EQ(seen(views), (std::vector<Seen>{{"c", false, true}}));
}

TEST(ExchangeViews, NoIdentityShowsNothingAndUnseenChangesDoNotAnimate) {
    ExchangeViews views;
    QSignalSpy counted(&views, &ExchangeViews::countChanged);
    // Null and undefined from QML, and an invalid value, all mean none.
    for (const QVariant& none : {QVariant(), QVariant::fromValue(nullptr), QVariant::fromValue(QJSValue()),
                                 QVariant::fromValue(QJSValue(QJSValue::NullValue))})
        views.show(none);
    EXPECT_EQ(views.count(), 0);
    EXPECT_EQ(counted.count(), 0);
    // An empty text and zero are identities like any other.
    views.show(QString());
    views.show(0);
    EXPECT_EQ(views.count(), 2);

    views.show(QVariant());
    EXPECT_EQ(views.count(), 2);
    EXPECT_TRUE(seen(views).back().leaving);

    // Unseen: the old views go at once and the new one is at rest.
    views.show(QStringLiteral("a"), {}, false);
    EXPECT_EQ(seen(views), (std::vector<Seen>{{"a", false, false}}));
    views.show(QVariant(), {}, false);
    EXPECT_EQ(views.count(), 0);
}

TEST(ExchangeViews, TheFirstViewArrivesWhenAskedTo) {
    ExchangeViews views;
    views.setFirstArrives(true);
    views.show(QStringLiteral("a"));
    EXPECT_EQ(seen(views), (std::vector<Seen>{{"a", false, true}}));
    // After none, the next view is a first view again.
    views.show(QVariant());
    views.gone(serialAt(views, 0));
    views.setFirstArrives(false);
    views.show(QStringLiteral("b"));
    EXPECT_EQ(seen(views), (std::vector<Seen>{{"b", false, false}}));
}

} // namespace
