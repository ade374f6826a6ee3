#include "Platform/PulseAudioWorker.h"

#include "Platform/LinuxAppIdentity.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/subscribe.h>
#include <pulse/timeval.h>

#include <cerrno>

#include <sys/eventfd.h>
#include <unistd.h>

namespace tavelin {

namespace {

// Every server list read after a connection: server info, sinks, sources, sink inputs and
// source outputs.
constexpr int listsPerConnection = 5;

QByteArray bytes(const char* text) {
    return text != nullptr ? QByteArray(text) : QByteArray();
}

QString text(const char* value) {
    return value != nullptr ? QString::fromUtf8(value) : QString();
}

QString property(const pa_proplist* properties, const char* key) {
    return text(properties != nullptr ? pa_proplist_gets(properties, key) : nullptr);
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

PulseAudioWorker& workerOf(void* userdata) {
    return *static_cast<PulseAudioWorker*>(userdata);
}

} // namespace

/// One default-source change the server has not answered yet.
struct PulseAudioWorker::Pending {
    PulseAudioWorker* worker = nullptr;
    QByteArray name;
    std::function<void(bool)> done;
    pa_operation* operation = nullptr;
};

PulseAudioWorker::PulseAudioWorker(QByteArray server)
    : server_(std::move(server)), published_(std::make_shared<const PulseAudioState>()) {
    loop_ = pa_threaded_mainloop_new();
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (loop_ == nullptr || wakeFd_ < 0) {
        return;
    }
    // The events are made before the thread runs, so no lock is needed; the retry timer,
    // due at once, makes the first connection on the mainloop thread.
    api_ = pa_threaded_mainloop_get_api(loop_);
    wakeEvent_ = api_->io_new(api_, wakeFd_, PA_IO_EVENT_INPUT, &onWake, this);
    timeval now{};
    pa_gettimeofday(&now);
    retryEvent_ = api_->time_new(api_, &now, &onRetry, this);
    retryScheduled_ = true;
    if (wakeEvent_ == nullptr || retryEvent_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
        if (wakeEvent_ != nullptr) {
            api_->io_free(wakeEvent_);
        }
        if (retryEvent_ != nullptr) {
            api_->time_free(retryEvent_);
        }
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

PulseAudioWorker::~PulseAudioWorker() {
    if (loop_ != nullptr) {
        // Once the thread has stopped, nothing else touches the loop: the clean-up below
        // needs no lock. Waiting callers are dropped, not answered.
        pa_threaded_mainloop_stop(loop_);
        for (const std::unique_ptr<Pending>& pending : pending_) {
            pa_operation_cancel(pending->operation);
            pa_operation_unref(pending->operation);
        }
        pending_.clear();
        dropContext();
        api_->io_free(wakeEvent_);
        api_->time_free(retryEvent_);
        pa_threaded_mainloop_free(loop_);
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

std::shared_ptr<const PulseAudioState> PulseAudioWorker::state() const {
    const std::lock_guard<std::mutex> guard(stateMutex_);
    return published_;
}

void PulseAudioWorker::setDefaultSource(QByteArray name, std::function<void(bool)> done) {
    if (loop_ == nullptr) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(commandsMutex_);
        commands_.push_back([this, name = std::move(name), done = std::move(done)]() mutable {
            if (context_ == nullptr || pa_context_get_state(context_) != PA_CONTEXT_READY) {
                done(false);
                return;
            }
            auto pending = std::make_unique<Pending>();
            pending->worker = this;
            pending->name = std::move(name);
            pending->done = std::move(done);
            pending->operation = pa_context_set_default_source(context_, pending->name.constData(),
                                                               &onDefaultSet, pending.get());
            if (pending->operation == nullptr) {
                pending->done(false);
                return;
            }
            pending_.push_back(std::move(pending));
        });
    }
    const std::uint64_t one = 1;
    // A full counter (it never is) still wakes the loop: the write may fail harmlessly.
    (void)::write(wakeFd_, &one, sizeof one);
}

void PulseAudioWorker::onWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t,
                              void* userdata) {
    PulseAudioWorker& worker = workerOf(userdata);
    std::uint64_t count = 0;
    (void)::read(fd, &count, sizeof count);
    std::vector<std::function<void()>> commands;
    {
        const std::lock_guard<std::mutex> guard(worker.commandsMutex_);
        commands.swap(worker.commands_);
    }
    for (std::function<void()>& command : commands) {
        command();
    }
}

void PulseAudioWorker::onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*,
                               void* userdata) {
    PulseAudioWorker& worker = workerOf(userdata);
    worker.retryScheduled_ = false;
    worker.api_->time_restart(worker.retryEvent_, nullptr);
    worker.connect();
}

void PulseAudioWorker::connect() {
    dropContext();
    context_ = pa_context_new(api_, "Tavelin");
    if (context_ == nullptr) {
        scheduleRetry();
        return;
    }
    pa_context_set_state_callback(context_, &onContextState, this);
    if (pa_context_connect(context_, server_.isEmpty() ? nullptr : server_.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        lost();
    }
}

void PulseAudioWorker::dropContext() {
    if (context_ == nullptr) {
        return;
    }
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseAudioWorker::onContextState(pa_context* context, void* userdata) {
    PulseAudioWorker& worker = workerOf(userdata);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        worker.ready();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        worker.lost();
        break;
    default:
        break;
    }
}

void PulseAudioWorker::ready() {
    nextRetry_ = firstRetry;
    live_ = PulseAudioState{};
    pa_context_set_subscribe_callback(context_, &onEvent, this);
    const auto mask = static_cast<pa_subscription_mask_t>(
        PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
        PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT);
    // Subscribed before the lists are read, so no change falls between the two.
    if (!fire(pa_context_subscribe(context_, mask, nullptr, nullptr))) {
        pa_context_disconnect(context_);
        return;
    }
    readAll();
}

void PulseAudioWorker::readAll() {
    listsPending_ = listsPerConnection;
    const bool started =
        fire(pa_context_get_server_info(context_, &onServerInfoList, this)) &&
        fire(pa_context_get_sink_info_list(context_, &onSinkList, this)) &&
        fire(pa_context_get_source_info_list(context_, &onSourceList, this)) &&
        fire(pa_context_get_sink_input_info_list(context_, &onSinkInputList, this)) &&
        fire(pa_context_get_source_output_info_list(context_, &onSourceOutputList, this));
    if (!started) {
        // The connection broke under us; its end brings the retry.
        pa_context_disconnect(context_);
    }
}

bool PulseAudioWorker::fire(pa_operation* operation) {
    if (operation == nullptr) {
        return false;
    }
    // The callbacks carry the answer; a lost connection cancels the operation with it.
    pa_operation_unref(operation);
    return true;
}

void PulseAudioWorker::listRead() {
    if (--listsPending_ == 0) {
        live_.ready = true;
        publish();
    }
}

void PulseAudioWorker::lost() {
    live_ = PulseAudioState{};
    listsPending_ = 0;
    publish();
    failPending();
    scheduleRetry();
}

void PulseAudioWorker::failPending() {
    std::list<std::unique_ptr<Pending>> pending;
    pending.swap(pending_);
    for (const std::unique_ptr<Pending>& change : pending) {
        pa_operation_cancel(change->operation);
        pa_operation_unref(change->operation);
        change->done(false);
    }
}

void PulseAudioWorker::scheduleRetry() {
    if (retryScheduled_) {
        return;
    }
    retryScheduled_ = true;
    const auto wait = static_cast<pa_usec_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(nextRetry_).count());
    nextRetry_ = std::min(nextRetry_ * 2, longestRetry);
    if (context_ != nullptr) {
        // On the monotonic clock, so that a change of the wall clock neither hurries nor
        // holds back the retry.
        pa_context_rttime_restart(context_, retryEvent_, pa_rtclock_now() + wait);
        return;
    }
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, wait);
    api_->time_restart(retryEvent_, &when);
}

void PulseAudioWorker::publish() {
    // While the first reads after a connection are still out, the half-read state is kept
    // to ourselves: readers see "not ready" until it is whole.
    if (!live_.ready && listsPending_ > 0) {
        return;
    }
    auto copy = std::make_shared<const PulseAudioState>(live_);
    const std::lock_guard<std::mutex> guard(stateMutex_);
    published_ = std::move(copy);
}

void PulseAudioWorker::onEvent(pa_context* context, pa_subscription_event_type_t type,
                               uint32_t index, void* userdata) {
    PulseAudioWorker& worker = workerOf(userdata);
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const bool removed = (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
    PulseAudioState& live = worker.live_;
    // A removal is applied at once; anything else is read afresh. The server answers in
    // order, so a read of something removed meanwhile finds nothing and changes nothing.
    switch (facility) {
    case PA_SUBSCRIPTION_EVENT_SERVER:
        worker.fire(pa_context_get_server_info(context, &onServerInfo, userdata));
        break;
    case PA_SUBSCRIPTION_EVENT_SINK:
        if (removed) {
            live.sinks.erase(index);
            worker.publish();
        } else {
            worker.fire(pa_context_get_sink_info_by_index(context, index, &onSink, userdata));
        }
        break;
    case PA_SUBSCRIPTION_EVENT_SOURCE:
        if (removed) {
            live.sources.erase(index);
            worker.publish();
        } else {
            worker.fire(pa_context_get_source_info_by_index(context, index, &onSource, userdata));
        }
        break;
    case PA_SUBSCRIPTION_EVENT_SINK_INPUT:
        if (removed) {
            live.sinkInputs.erase(index);
            worker.publish();
        } else {
            worker.fire(pa_context_get_sink_input_info(context, index, &onSinkInput, userdata));
        }
        break;
    case PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT:
        if (removed) {
            live.sourceOutputs.erase(index);
            worker.publish();
        } else {
            worker.fire(
                pa_context_get_source_output_info(context, index, &onSourceOutput, userdata));
        }
        break;
    default:
        break;
    }
}

void PulseAudioWorker::onServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    PulseAudioWorker& worker = workerOf(userdata);
    if (info != nullptr) {
        worker.live_.defaultSink = bytes(info->default_sink_name);
        worker.live_.defaultSource = bytes(info->default_source_name);
    }
    worker.publish();
}

void PulseAudioWorker::onServerInfoList(pa_context* context, const pa_server_info* info,
                                        void* userdata) {
    onServerInfo(context, info, userdata);
    workerOf(userdata).listRead();
}

void PulseAudioWorker::onSink(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    PulseAudioWorker& worker = workerOf(userdata);
    if (eol != 0 || info == nullptr) {
        return;
    }
    worker.live_.sinks[info->index] =
        PulseAudioState::Sink{bytes(info->name), text(info->description)};
    worker.publish();
}

void PulseAudioWorker::onSinkList(pa_context* context, const pa_sink_info* info, int eol,
                                  void* userdata) {
    if (eol != 0 || info == nullptr) {
        workerOf(userdata).listRead();
        return;
    }
    onSink(context, info, eol, userdata);
}

void PulseAudioWorker::onSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    PulseAudioWorker& worker = workerOf(userdata);
    if (eol != 0 || info == nullptr) {
        return;
    }
    worker.live_.sources[info->index] =
        PulseAudioState::Source{bytes(info->name), text(info->description),
                                bytes(pa_proplist_gets(info->proplist, PA_PROP_DEVICE_BUS)),
                                bytes(pa_proplist_gets(info->proplist, PA_PROP_DEVICE_FORM_FACTOR)),
                                info->monitor_of_sink != PA_INVALID_INDEX};
    worker.publish();
}

void PulseAudioWorker::onSourceList(pa_context* context, const pa_source_info* info, int eol,
                                    void* userdata) {
    if (eol != 0 || info == nullptr) {
        workerOf(userdata).listRead();
        return;
    }
    onSource(context, info, eol, userdata);
}

void PulseAudioWorker::onSinkInput(pa_context*, const pa_sink_input_info* info, int eol,
                                   void* userdata) {
    PulseAudioWorker& worker = workerOf(userdata);
    if (eol != 0 || info == nullptr) {
        return;
    }
    worker.live_.sinkInputs[info->index] =
        PulseAudioState::Stream{identityOf(info->proplist), info->corked != 0, info->sink};
    worker.publish();
}

void PulseAudioWorker::onSinkInputList(pa_context* context, const pa_sink_input_info* info, int eol,
                                       void* userdata) {
    if (eol != 0 || info == nullptr) {
        workerOf(userdata).listRead();
        return;
    }
    onSinkInput(context, info, eol, userdata);
}

void PulseAudioWorker::onSourceOutput(pa_context*, const pa_source_output_info* info, int eol,
                                      void* userdata) {
    PulseAudioWorker& worker = workerOf(userdata);
    if (eol != 0 || info == nullptr) {
        return;
    }
    worker.live_.sourceOutputs[info->index] =
        PulseAudioState::Stream{identityOf(info->proplist), info->corked != 0, info->source};
    worker.publish();
}

void PulseAudioWorker::onSourceOutputList(pa_context* context, const pa_source_output_info* info,
                                          int eol, void* userdata) {
    if (eol != 0 || info == nullptr) {
        workerOf(userdata).listRead();
        return;
    }
    onSourceOutput(context, info, eol, userdata);
}

void PulseAudioWorker::onDefaultSet(pa_context*, int success, void* userdata) {
    auto* change = static_cast<Pending*>(userdata);
    PulseAudioWorker& worker = *change->worker;
    if (success != 0) {
        // The server's own change event follows; until it is read the new default is
        // already what the server agreed to.
        worker.live_.defaultSource = change->name;
        worker.publish();
    }
    std::function<void(bool)> done = std::move(change->done);
    for (auto it = worker.pending_.begin(); it != worker.pending_.end(); ++it) {
        if (it->get() == change) {
            pa_operation_unref((*it)->operation);
            worker.pending_.erase(it);
            break;
        }
    }
    done(success != 0);
}

} // namespace tavelin
