#include "Platform/PulseAudioSnapshot.h"

#include "Automation/MacPlayback.h"
#include "Platform/LinuxAppIdentity.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/thread-mainloop.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tavelin {

namespace {

using MacPlayback::AudioFacts;
using MacPlayback::AudioStream;

QString property(const pa_proplist* properties, const char* key) {
    const char* value = properties != nullptr ? pa_proplist_gets(properties, key) : nullptr;
    return value != nullptr ? QString::fromUtf8(value) : QString();
}

QString identityOf(const pa_proplist* properties) {
    static const QString ownHost = QSysInfo::machineHostName();
    const LinuxAppIdentity identity{property(properties, PA_PROP_APPLICATION_ID),
                                    property(properties, PA_PROP_APPLICATION_PROCESS_BINARY),
                                    property(properties, PA_PROP_APPLICATION_PROCESS_ID),
                                    property(properties, PA_PROP_APPLICATION_PROCESS_HOST),
                                    property(properties, PA_PROP_MEDIA_ROLE)};
    return identity.bundleIdentifier(QCoreApplication::applicationPid(), ownHost);
}

// One read's state. It lives on the reader's stack; the server's callbacks fill it on the
// mainloop thread while the reader waits, both under the mainloop's lock.
struct Query {
    pa_threaded_mainloop* loop = nullptr;
    int pending = 0;
    bool serverInfoRead = false;
    std::optional<std::string> defaultSink;
    std::optional<QString> sinkDescription;
    std::vector<AudioStream> playback;
    std::vector<std::pair<uint32_t, AudioStream>> recording;
    std::set<uint32_t> monitorSources;

    void finishOne() {
        --pending;
        pa_threaded_mainloop_signal(loop, 0);
    }
};

Query& queryOf(void* userdata) {
    return *static_cast<Query*>(userdata);
}

void onServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    Query& query = queryOf(userdata);
    if (info != nullptr) {
        query.serverInfoRead = true;
        if (info->default_sink_name != nullptr && *info->default_sink_name != '\0') {
            query.defaultSink = std::string(info->default_sink_name);
        }
    }
    query.finishOne();
}

void onSink(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    Query& query = queryOf(userdata);
    if (eol != 0 || info == nullptr) {
        // A default sink that does not exist (eol < 0) is no default output.
        query.finishOne();
        return;
    }
    query.sinkDescription =
        info->description != nullptr ? QString::fromUtf8(info->description) : QString();
}

void onSinkInput(pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
    Query& query = queryOf(userdata);
    if (eol != 0 || info == nullptr) {
        query.finishOne();
        return;
    }
    query.playback.push_back(AudioStream{identityOf(info->proplist), info->corked != 0, false});
}

void onSourceOutput(pa_context*, const pa_source_output_info* info, int eol, void* userdata) {
    Query& query = queryOf(userdata);
    if (eol != 0 || info == nullptr) {
        query.finishOne();
        return;
    }
    query.recording.emplace_back(info->source,
                                 AudioStream{identityOf(info->proplist), info->corked != 0, false});
}

void onSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    Query& query = queryOf(userdata);
    if (eol != 0 || info == nullptr) {
        query.finishOne();
        return;
    }
    if (info->monitor_of_sink != PA_INVALID_INDEX) {
        query.monitorSources.insert(info->index);
    }
}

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

struct PulseAudioSnapshot::Connection {
    QByteArray server;
    pa_usec_t timeout = 0;
    std::mutex readMutex;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;

    bool contextReady() const {
        return context != nullptr && pa_context_get_state(context) == PA_CONTEXT_READY;
    }

    // Waits (lock held) until `done` holds or the deadline passes; true when `done` holds.
    bool waitUntil(pa_usec_t deadline, const std::function<bool()>& done) {
        if (done()) {
            return true;
        }
        Timer timer{loop, false};
        pa_time_event* event = pa_context_rttime_new(context, deadline, &onTimer, &timer);
        if (event == nullptr) {
            return false;
        }
        while (!done() && !timer.expired) {
            pa_threaded_mainloop_wait(loop);
        }
        pa_threaded_mainloop_get_api(loop)->time_free(event);
        return done();
    }

    void dropContext() {
        if (context == nullptr) {
            return;
        }
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    bool connect(pa_usec_t deadline) {
        if (contextReady()) {
            return true;
        }
        dropContext();
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Tavelin");
        if (context == nullptr) {
            return false;
        }
        pa_context_set_state_callback(context, &onContextState, loop);
        if (pa_context_connect(context, server.isEmpty() ? nullptr : server.constData(),
                               PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return false;
        }
        return waitUntil(deadline,
                         [this] {
                             return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) ||
                                    contextReady();
                         }) &&
               contextReady();
    }

    // Runs the operations and waits for all of them; unfinished ones are cancelled, so no
    // callback can reach the query after this returns.
    bool runAll(Query& query, pa_usec_t deadline, std::vector<pa_operation*> operations) {
        bool started = true;
        for (pa_operation* operation : operations) {
            if (operation == nullptr) {
                started = false;
            } else {
                ++query.pending;
            }
        }
        const bool finished =
            started && waitUntil(deadline, [&] { return query.pending == 0 || !contextReady(); }) &&
            query.pending == 0;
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

    std::optional<AudioFacts> readLocked(pa_usec_t deadline) {
        if (!connect(deadline)) {
            return std::nullopt;
        }
        Query query;
        query.loop = loop;
        if (!runAll(query, deadline,
                    {pa_context_get_server_info(context, &onServerInfo, &query)}) ||
            !query.serverInfoRead) {
            return std::nullopt;
        }
        std::vector<pa_operation*> operations = {
            pa_context_get_sink_input_info_list(context, &onSinkInput, &query),
            pa_context_get_source_output_info_list(context, &onSourceOutput, &query),
            pa_context_get_source_info_list(context, &onSource, &query)};
        if (query.defaultSink) {
            operations.push_back(pa_context_get_sink_info_by_name(
                context, query.defaultSink->c_str(), &onSink, &query));
        }
        if (!runAll(query, deadline, std::move(operations))) {
            return std::nullopt;
        }

        AudioFacts facts;
        facts.defaultOutput = query.sinkDescription;
        facts.playback = std::move(query.playback);
        for (auto& [source, stream] : query.recording) {
            stream.fromMonitor = query.monitorSources.contains(source);
            facts.recording.push_back(std::move(stream));
        }
        return facts;
    }
};

PulseAudioSnapshot::PulseAudioSnapshot(QByteArray server, std::chrono::milliseconds timeout)
    : connection_(std::make_unique<Connection>()) {
    connection_->server = std::move(server);
    connection_->timeout = static_cast<pa_usec_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(timeout).count());
    connection_->loop = pa_threaded_mainloop_new();
    if (connection_->loop != nullptr && pa_threaded_mainloop_start(connection_->loop) < 0) {
        pa_threaded_mainloop_free(connection_->loop);
        connection_->loop = nullptr;
    }
}

PulseAudioSnapshot::~PulseAudioSnapshot() {
    if (connection_->loop == nullptr) {
        return;
    }
    pa_threaded_mainloop_lock(connection_->loop);
    connection_->dropContext();
    pa_threaded_mainloop_unlock(connection_->loop);
    pa_threaded_mainloop_stop(connection_->loop);
    pa_threaded_mainloop_free(connection_->loop);
}

std::optional<MacPlayback::AudioFacts> PulseAudioSnapshot::read() {
    Connection& c = *connection_;
    const std::lock_guard<std::mutex> guard(c.readMutex);
    if (c.loop == nullptr) {
        return std::nullopt;
    }
    const pa_usec_t deadline = pa_rtclock_now() + c.timeout;
    pa_threaded_mainloop_lock(c.loop);
    std::optional<AudioFacts> facts = c.readLocked(deadline);
    if (!facts) {
        // A server that failed or stalled gets a fresh connection next time.
        c.dropContext();
    }
    pa_threaded_mainloop_unlock(c.loop);
    return facts;
}

PulseAudioSnapshot& PulseAudioSnapshot::shared() {
    static PulseAudioSnapshot instance;
    return instance;
}

namespace MacPlayback {

AudioSnapshot realSnapshot(const QString& deviceName) {
    return AudioSnapshot::from(PulseAudioSnapshot::shared().read().value_or(AudioFacts{}),
                               deviceName);
}

} // namespace MacPlayback

} // namespace tavelin
