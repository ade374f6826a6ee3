#pragma once

#include "Platform/PulseAudioState.h"

#include <QByteArray>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop-api.h>
#include <pulse/thread-mainloop.h>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace tavelin {

/// The sound server's side of the live audio model: one connection on a mainloop thread of
/// its own, subscribed to the server's changes, that keeps a `PulseAudioState` current and
/// publishes a copy after every change. Callers on other threads only ever take that copy
/// (under a small lock the mainloop thread holds just to swap it) and post commands through
/// a wake-up descriptor, so no caller waits on the server or on the mainloop's own lock.
/// A lost connection is tried again on a timer of the mainloop thread.
class PulseAudioWorker {
public:
    /// The first wait after a lost connection; it doubles up to `longestRetry`. A server
    /// that restarts is found again within a second or two; one that is not there at all
    /// (a machine without a sound server) costs an attempt, a new context and its memory
    /// pool, only twice a minute.
    static constexpr std::chrono::milliseconds firstRetry{250};
    static constexpr std::chrono::milliseconds longestRetry{30000};

    /// `server` is a server address such as "unix:/run/user/1000/pulse/native"; empty means
    /// the user's usual server. The thread starts at once; the server is never started.
    explicit PulseAudioWorker(QByteArray server);
    ~PulseAudioWorker();
    PulseAudioWorker(const PulseAudioWorker&) = delete;
    PulseAudioWorker& operator=(const PulseAudioWorker&) = delete;

    /// The latest published state; never null. Safe from any thread, never waits on the
    /// server.
    std::shared_ptr<const PulseAudioState> state() const;

    /// Asks the server to make the source of this name the default. `done` runs later on the
    /// mainloop thread with the server's answer, or false when there is no connection or the
    /// connection is lost first; it is dropped when the worker goes away.
    void setDefaultSource(QByteArray name, std::function<void(bool)> done);

private:
    struct Pending;

    // Everything below runs on the mainloop thread only.
    static void onWake(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void*);
    static void onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void*);
    static void onContextState(pa_context*, void*);
    static void onEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void*);
    static void onServerInfo(pa_context*, const pa_server_info*, void*);
    static void onServerInfoList(pa_context*, const pa_server_info*, void*);
    static void onSink(pa_context*, const pa_sink_info*, int, void*);
    static void onSinkList(pa_context*, const pa_sink_info*, int, void*);
    static void onSource(pa_context*, const pa_source_info*, int, void*);
    static void onSourceList(pa_context*, const pa_source_info*, int, void*);
    static void onSinkInput(pa_context*, const pa_sink_input_info*, int, void*);
    static void onSinkInputList(pa_context*, const pa_sink_input_info*, int, void*);
    static void onSourceOutput(pa_context*, const pa_source_output_info*, int, void*);
    static void onSourceOutputList(pa_context*, const pa_source_output_info*, int, void*);
    static void onDefaultSet(pa_context*, int, void*);

    void connect();
    void dropContext();
    void ready();
    void lost();
    void scheduleRetry();
    void readAll();
    /// Tracks an operation the worker does not wait for; a null one counts as a failure.
    bool fire(pa_operation* operation);
    void listRead();
    void publish();
    void failPending();

    QByteArray server_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    int wakeFd_ = -1;
    pa_io_event* wakeEvent_ = nullptr;
    pa_time_event* retryEvent_ = nullptr;
    bool retryScheduled_ = false;
    std::chrono::milliseconds nextRetry_ = firstRetry;
    pa_context* context_ = nullptr;
    PulseAudioState live_;
    int listsPending_ = 0;
    std::list<std::unique_ptr<Pending>> pending_;

    std::mutex commandsMutex_;
    std::vector<std::function<void()>> commands_;

    mutable std::mutex stateMutex_;
    std::shared_ptr<const PulseAudioState> published_;
};

} // namespace tavelin
