#include "Support/SerialQueue.h"

#include <future>

namespace tavelin {

namespace {
// The queue whose worker runs on this thread, so `sync` from inside a job runs inline.
thread_local const SerialQueue* runningQueue = nullptr;
} // namespace

SerialQueue::~SerialQueue() {
    shutdown();
}

void SerialQueue::startLocked() {
    if (!worker_.joinable() && !stopping_) {
        worker_ = std::thread([this] { run(); });
    }
}

void SerialQueue::async(std::function<void()> job) {
    {
        std::unique_lock lock(mutex_);
        if (!stopped_) {
            jobs_.push_back(std::move(job));
            startLocked();
            wake_.notify_one();
            return;
        }
    }
    job(); // the worker has ended: run on the caller's thread so nothing is lost
}

void SerialQueue::sync(const std::function<void()>& job) {
    if (runningQueue == this) {
        job(); // already on the queue: inline keeps the order and avoids a deadlock
        return;
    }
    std::promise<void> done;
    auto future = done.get_future();
    async([&] {
        job();
        done.set_value();
    });
    future.wait();
}

void SerialQueue::drain() {
    sync([] {});
}

void SerialQueue::shutdown() {
    std::thread worker;
    {
        std::unique_lock lock(mutex_);
        if (stopping_) {
            return;
        }
        stopping_ = true;
        if (!worker_.joinable()) {
            stopped_ = true;
            return;
        }
        wake_.notify_one();
        worker = std::move(worker_);
    }
    worker.join();
}

void SerialQueue::run() {
    runningQueue = this;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            stopped_ = true; // decided under the lock: later jobs run on their callers
            return;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace tavelin
