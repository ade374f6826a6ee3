#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tavelin {

/// One worker thread that runs queued jobs one after another, in the order queued.
/// `sync` waits until every job queued before it has run. `shutdown` (also run by the
/// destructor) runs what is still queued and joins the thread, so no job is lost and no
/// thread outlives its owner.
class SerialQueue {
public:
    SerialQueue() = default;
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    /// Queues a job. After `shutdown` the job runs at once on the caller's thread, so
    /// late writers still reach their file.
    void async(std::function<void()> job);
    /// Runs the job on the queue after everything queued before, and waits for it.
    void sync(const std::function<void()>& job);
    /// Waits until everything queued so far has run.
    void drain();
    void shutdown();

private:
    void run();
    void startLocked();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::thread worker_;
    bool stopping_ = false;
    bool stopped_ = false;
};

} // namespace tavelin
