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

/// Runs a job that may block (on a disk, a network folder) on a worker thread and resumes
/// the awaiting task on the main thread with its result, so the main thread never waits.
/// Needs the application object; the pool finishes its jobs before the application ends.
template <typename T> QCoro::Task<T> inBackground(std::function<T()> job) {
    struct Shared {
        std::optional<T> result;
        Completion done;
    };
    auto shared = std::make_shared<Shared>();
    QThreadPool::globalInstance()->start([shared, job = std::move(job)] {
        T result = job();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared, result = std::move(result)]() mutable {
                shared->result = std::move(result);
                shared->done.finish();
            },
            Qt::QueuedConnection);
    });
    co_await shared->done.wait();
    co_return std::move(*shared->result);
}

} // namespace tavelin
