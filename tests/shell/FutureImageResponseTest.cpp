#include "shell/artwork/FutureImageResponse.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QPointer>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Pictures that are still coming: every request waits on one promise the test keeps.
struct Pending {
    QMutex lock;
    QList<QPointer<QQuickImageResponse>> responses; // made on the engine's loader thread
    QPromise<QImage> picture;

    qsizetype requested() {
        QMutexLocker hold(&lock);
        return responses.size();
    }
};

class PendingProvider : public QQuickAsyncImageProvider {
public:
    explicit PendingProvider(Pending& pending) : m_pending(pending) {}
    QQuickImageResponse* requestImageResponse(const QString&, const QSize&) override {
        auto* response = new FutureImageResponse(m_pending.picture.future());
        QMutexLocker hold(&m_pending.lock);
        m_pending.responses.append(response);
        return response;
    }

private:
    Pending& m_pending;
};

} // namespace

// The engine frees a response only after it finished. One whose picture is still being made when its Image
// and engine go away must not be left behind with the picture it waits for: a view closed while covers
// load, or the program quitting then, would otherwise lose that memory.
TEST(FutureImageResponse, APictureStillComingWhenTheViewAndEngineEndIsLetGo) {
    Pending pending;
    pending.picture.start();
    {
        QQmlEngine engine;
        engine.addImageProvider(QStringLiteral("pending"), new PendingProvider(pending));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage { source: 'image://pending/cover' }", QUrl());
        std::unique_ptr<QObject> image(component.create());
        ASSERT_TRUE(image) << component.errorString().toStdString();
        const QDeadlineTimer deadline(5000);
        while (pending.requested() == 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        ASSERT_EQ(pending.requested(), 1);
    }
    // The engine's loader thread has ended; the picture arrives after all, to nobody.
    pending.picture.addResult(QImage(4, 4, QImage::Format_RGB32));
    pending.picture.finish();
    QCoreApplication::processEvents();
    QMutexLocker hold(&pending.lock);
    EXPECT_TRUE(pending.responses.first().isNull());
}
