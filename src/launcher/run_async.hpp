#pragma once
// Background work for the pages: a task on Qt's global thread pool, its
// result handed to a handler on the GUI thread.
#include <QFuture>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

namespace vd26::launcher {

// The handler gets the finished future; it never runs when `owner` is gone
// first, since the watcher goes with it.
template <typename T, typename Task, typename Handler>
void runAsync(QObject* owner, Task task, Handler handler)
{
    auto* watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, owner, [watcher, handler = std::move(handler)] {
        handler(watcher->future());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(task)));
}

// The future's result, or the task's own exception rethrown: Qt 6.4 keeps a
// task's std::exception as a QUnhandledException whose text is only
// "std::exception".
template <typename T>
T resultOf(const QFuture<T>& future)
{
    try {
        return future.result();
    } catch (const QUnhandledException& e) {
        if (e.exception())
            std::rethrow_exception(e.exception());
        throw;
    }
}

} // namespace vd26::launcher
