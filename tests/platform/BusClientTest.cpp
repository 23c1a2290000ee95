#include "support/BusClient.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {
// A service that answers one method and leaves the other hanging, as a stuck player would.
class Hanging : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.velto.test.Hanging")
public slots:
    QString answer() { return QStringLiteral("here"); }
    QString hang() {
        setDelayedReply(true);
        return {};
    }
};
} // namespace

TEST(BusClient, ACallThatGetsNoAnswerFailsTheTest) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    Hanging service;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/hanging"), &service, QDBusConnection::ExportAllSlots));
    BusClient client(bus.baseService(), QStringLiteral("/hanging"));
    client.timeoutMs = 300;
    const QString interface = QStringLiteral("org.velto.test.Hanging");

    const QDBusMessage answered = client.call(interface, QStringLiteral("answer"));
    EXPECT_EQ(answered.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(answered.arguments().value(0).toString(), "here");
    // An error reply is an answer: tests look for those on purpose.
    EXPECT_EQ(client.call(interface, QStringLiteral("missing")).type(), QDBusMessage::ErrorMessage);

    EXPECT_NONFATAL_FAILURE(client.call(interface, QStringLiteral("hang")), "no answer to");
    bus.unregisterObject(QStringLiteral("/hanging"));
}

#include "BusClientTest.moc"
