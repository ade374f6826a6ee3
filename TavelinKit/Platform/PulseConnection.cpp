#include "Platform/PulseConnection.h"

#include <pulse/rtclock.h>

namespace tavelin {

namespace {

void onContextState(pa_context*, void* userdata) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(userdata), 0);
}

struct Timer {
    pa_threaded_mainloop* loop = nullptr;
    bool expired = false;
};

void onTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
    auto* timer = static_cast<Timer*>(userdata);
    timer->expired = true;
    pa_threaded_mainloop_signal(timer->loop, 0);
}

} // namespace

void PulseConnection::Batch::finishOne() {
    --pending;
    pa_threaded_mainloop_signal(loop, 0);
}

PulseConnection::PulseConnection(QByteArray server, std::chrono::milliseconds timeout)
    : server_(std::move(server)),
      timeout_(static_cast<pa_usec_t>(
          std::chrono::duration_cast<std::chrono::microseconds>(timeout).count())) {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ != nullptr && pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

PulseConnection::~PulseConnection() {
    if (loop_ == nullptr) {
        return;
    }
    pa_threaded_mainloop_lock(loop_);
    dropContext();
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool PulseConnection::contextReady() const {
    return context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

// Waits (lock held) until `done` holds or the deadline passes; true when `done` holds.
bool PulseConnection::waitUntil(pa_usec_t deadline, const std::function<bool()>& done) {
    if (done()) {
        return true;
    }
    Timer timer{loop_, false};
    pa_time_event* event = pa_context_rttime_new(context_, deadline, &onTimer, &timer);
    if (event == nullptr) {
        return false;
    }
    while (!done() && !timer.expired) {
        pa_threaded_mainloop_wait(loop_);
    }
    pa_threaded_mainloop_get_api(loop_)->time_free(event);
    return done();
}

void PulseConnection::dropContext() {
    if (context_ == nullptr) {
        return;
    }
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

bool PulseConnection::connect(pa_usec_t deadline) {
    if (contextReady()) {
        return true;
    }
    dropContext();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Tavelin");
    if (context_ == nullptr) {
        return false;
    }
    pa_context_set_state_callback(context_, &onContextState, loop_);
    if (pa_context_connect(context_, server_.isEmpty() ? nullptr : server_.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return false;
    }
    return waitUntil(deadline,
                     [this] {
                         return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ||
                                contextReady();
                     }) &&
           contextReady();
}

bool PulseConnection::Session::runAll(Batch& batch, std::vector<pa_operation*> operations) {
    PulseConnection& c = connection_;
    batch.loop = c.loop_;
    bool started = true;
    for (pa_operation* operation : operations) {
        if (operation == nullptr) {
            started = false;
        } else {
            ++batch.pending;
        }
    }
    const bool finished = started && c.waitUntil(deadline_, [&] {
        return batch.pending == 0 || !c.contextReady();
    }) && batch.pending == 0;
    for (pa_operation* operation : operations) {
        if (operation == nullptr) {
            continue;
        }
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            pa_operation_cancel(operation);
        }
        pa_operation_unref(operation);
    }
    return finished;
}

bool PulseConnection::use(const std::function<bool(Session&)>& work) {
    const std::lock_guard<std::mutex> guard(useMutex_);
    if (loop_ == nullptr) {
        return false;
    }
    const pa_usec_t deadline = pa_rtclock_now() + timeout_;
    pa_threaded_mainloop_lock(loop_);
    bool ok = connect(deadline);
    if (ok) {
        Session session(*this, deadline);
        ok = work(session);
    }
    if (!ok) {
        // A server that failed or stalled gets a fresh connection next time.
        dropContext();
    }
    pa_threaded_mainloop_unlock(loop_);
    return ok;
}

} // namespace tavelin
