#pragma once

#include <coroutine>
#include <utility>
#include <vector>

namespace tavelin {

/// The end of one task that other tasks can wait for. Waiting after the end goes on at
/// once; waiters are resumed in the order they came, from inside `finish`.
class Completion {
public:
    Completion() = default;
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;

    bool isFinished() const { return finished_; }

    void finish() {
        if (finished_) {
            return;
        }
        finished_ = true;
        const std::vector<std::coroutine_handle<>> waiters = std::exchange(waiters_, {});
        for (const std::coroutine_handle<> waiter : waiters) {
            waiter.resume();
        }
    }

    class Awaiter {
    public:
        explicit Awaiter(Completion& completion) : completion_(completion) {}
        bool await_ready() const noexcept { return completion_.finished_; }
        void await_suspend(std::coroutine_handle<> handle) {
            completion_.waiters_.push_back(handle);
        }
        void await_resume() const noexcept {}

    private:
        Completion& completion_;
    };

    /// `co_await completion.wait()`; the completion must outlive the wait.
    Awaiter wait() { return Awaiter(*this); }

private:
    bool finished_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};

} // namespace tavelin
