#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>

// One request of an Image element answered by a picture made elsewhere. The watcher lives in the thread
// that made the response and hears of the result through that thread's event queue. A null picture (an
// address without one) is no failure: the answer is "nothing to draw", the Image is ready with no size and
// its view shows its placeholder. A failure would print a warning line for every coverless album shown.
//
// When the Image no longer wants the picture (its cell left the view, its source changed, the engine is
// going), the engine cancels the response: the future is cancelled too, so a load nobody else waits for
// is dropped before it decodes, and the response lets go of the future and says it is finished at once.
// The engine deletes a response only once it is finished; one left waiting for a load that ends after the
// engine's image thread has stopped would never be deleted, and would keep the picture with it.
class FutureImageResponse : public QQuickImageResponse {
public:
    explicit FutureImageResponse(QFuture<QImage> future) {
        QObject::connect(&m_watcher, &QFutureWatcher<QImage>::finished, this, [this] {
            if (m_answered) return;
            m_answered = true;
            if (!m_watcher.future().isCanceled() && m_watcher.future().resultCount() > 0)
                m_picture = m_watcher.result();
            emit finished();
        });
        m_watcher.setFuture(future);
    }
    // None for a null picture.
    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(m_picture);
    }

    void cancel() override {
        if (m_answered) return;
        m_answered = true;
        m_watcher.future().cancel();
        emit finished();
    }

private:
    QFutureWatcher<QImage> m_watcher;
    QImage m_picture;
    bool m_answered = false;
};
