#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThread>
#include <utility>

// Hands a future's result to `receiver` on the receiver's thread, and never after the receiver is gone.
//
// A continuation aimed at an object (QFuture::then with a context) checks the object on the thread that
// finished the future and then posts to it, with nothing keeping it alive between the two: an object deleted
// in that gap gets an event after its deletion. A watcher the receiver owns is cut off from the future under
// the future's own lock when it is destroyed with the receiver, so nothing reaches a receiver already gone.
//
// `done` gets the first result; it is not called when the future was cancelled or gave no result, as a
// continuation taking the result is not. A future already finished is handed over at once; otherwise it
// comes through the receiver's event loop, and the watcher goes once it has. Call on the receiver's thread.
//
// A worker of our own handing one result back to the object that started it queues a `handOff` call to it
// instead (HandOff.h): the result many may wait for is the future's case.
template <typename T, typename F> void whenDone(const QFuture<T>& future, QObject* receiver, F&& done) {
    Q_ASSERT(receiver && receiver->thread() == QThread::currentThread());
    if (future.isFinished()) {
        if (!future.isCanceled() && future.resultCount() > 0) done(future.result());
        return;
    }
    auto* watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, done = std::forward<F>(done)]() mutable {
                         watcher->deleteLater();
                         const QFuture<T> finished = watcher->future();
                         if (!finished.isCanceled() && finished.resultCount() > 0) done(finished.result());
                     });
    watcher->setFuture(future);
}
