#pragma once

#include "Support/Completion.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavelin {

namespace detail {

template <typename T> struct BackgroundResult {
    std::optional<T> value;
    Completion done;
};

template <typename T> QCoro::Task<T> awaitBackground(std::shared_ptr<BackgroundResult<T>> result) {
    co_await result->done.wait();
    co_return std::move(*result->value);
}

} // namespace detail

/// Runs a job that may block (on a disk, a network folder) on a worker thread and resumes
/// the awaiting task on the main thread with its result, so the main thread never waits.
/// Needs the application object; the pool finishes its jobs before the application ends.
///
/// Not a coroutine itself: the job is handed to the worker before anything is awaited, and
/// no lambda captures a coroutine's parameters (which GCC 12 may destroy twice).
template <typename T> QCoro::Task<T> inBackground(std::function<T()> job) {
    auto result = std::make_shared<detail::BackgroundResult<T>>();
    QThreadPool::globalInstance()->start([result, job = std::move(job)] {
        T value = job();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [result, value = std::move(value)]() mutable {
                result->value = std::move(value);
                result->done.finish();
            },
            Qt::QueuedConnection);
    });
    return detail::awaitBackground(std::move(result));
}

} // namespace tavelin
