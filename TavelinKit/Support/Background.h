#pragma once

#include "Support/Completion.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace tavelin {

/// A job that may block (on a disk, a network folder), run on a worker thread so the main
/// thread never waits. `done` finishes on the main thread once `value` holds the result, so
/// a task there can `co_await job->done.wait()`. Needs the application object; the pool
/// finishes its jobs before the application ends.
///
/// (The awaiting is left to the caller: a coroutine in a template or inline function is
/// refused by the clang of the sanitizer builds.)
template <typename T> struct BackgroundJob {
    std::optional<T> value;
    Completion done;

    static std::shared_ptr<BackgroundJob> start(std::function<T()> work) {
        auto job = std::make_shared<BackgroundJob>();
        QThreadPool::globalInstance()->start([job, work = std::move(work)] {
            T result = work();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [job, result = std::move(result)]() mutable {
                    job->value = std::move(result);
                    job->done.finish();
                },
                Qt::QueuedConnection);
        });
        return job;
    }
};

} // namespace tavelin
