#pragma once

#include "pocketplayer/IvraScreenTask.h"

#include <QCoreApplication>
#include <QImage>
#include <QPromise>
#include <memory>
#include <vector>

// Helpers of the device picture's tests: solid images and screen renders that finish when the test says so.

inline QImage solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Delivers what finished renders queued for the thread's event loop.
inline void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Renders that finish when the test says so, counted.
struct ManualRenderer {
    struct Call {
        IvraModel model;
        QUrl art;
        std::shared_ptr<QPromise<QImage>> promise;
    };
    std::vector<Call> calls;

    IvraScreenTask::Renderer function() {
        return [this](IvraModel model, const QUrl& art, QObject*) {
            auto promise = std::make_shared<QPromise<QImage>>();
            promise->start();
            calls.push_back({model, art, promise});
            return promise->future();
        };
    }
    void finish(size_t i, const QImage& image) {
        calls.at(i).promise->addResult(image);
        calls.at(i).promise->finish();
        settle();
    }
};
