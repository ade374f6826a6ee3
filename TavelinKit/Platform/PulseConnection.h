#pragma once

#include <QByteArray>

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace tavelin {

/// One connection to the sound server (PulseAudio, or PipeWire's PulseAudio service) on a
/// mainloop thread of its own, opened on demand and again after it breaks. Every use waits
/// at most `timeout` in all, so a stuck server cannot hold the caller for long. A server is
/// never started.
class PulseConnection {
public:
    /// The callbacks of one batch of server operations count down here.
    struct Batch {
        pa_threaded_mainloop* loop = nullptr;
        int pending = 0;
        /// Called by each operation's callback when it is done (under the mainloop's lock).
        void finishOne();
    };

    /// What a use of the connection can do while it holds the mainloop's lock.
    class Session {
    public:
        pa_context* context() const { return connection_.context_; }
        /// Waits for all the operations, each of which calls `batch.finishOne()` once; true
        /// when all finished before the deadline. Unfinished ones are cancelled, so no
        /// callback reaches the batch after this returns.
        bool runAll(Batch& batch, std::vector<pa_operation*> operations);

    private:
        friend class PulseConnection;
        Session(PulseConnection& connection, pa_usec_t deadline)
            : connection_(connection), deadline_(deadline) {}
        PulseConnection& connection_;
        pa_usec_t deadline_;
    };

    /// `server` is a server address such as "unix:/run/user/1000/pulse/native"; empty means
    /// the user's usual server.
    PulseConnection(QByteArray server, std::chrono::milliseconds timeout);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    /// Connects when needed and runs `work` with the lock held; false when no server
    /// answered in time or `work` returned false, and then the connection is dropped so the
    /// next use starts afresh. Uses run one at a time; safe from any thread.
    bool use(const std::function<bool(Session&)>& work);

private:
    bool contextReady() const;
    bool waitUntil(pa_usec_t deadline, const std::function<bool()>& done);
    void dropContext();
    bool connect(pa_usec_t deadline);

    QByteArray server_;
    pa_usec_t timeout_ = 0;
    std::mutex useMutex_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

} // namespace tavelin
