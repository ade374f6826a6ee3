#include "Platform/PulseAudioSnapshot.h"

#include "Automation/MacPlayback.h"
#include "Platform/LinuxAppIdentity.h"
#include "Platform/PulseConnection.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <pulse/introspect.h>
#include <pulse/proplist.h>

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
struct Query : PulseConnection::Batch {
    bool serverInfoRead = false;
    std::optional<std::string> defaultSink;
    std::optional<QString> sinkDescription;
    std::vector<AudioStream> playback;
    std::vector<std::pair<uint32_t, AudioStream>> recording;
    std::set<uint32_t> monitorSources;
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

} // namespace

struct PulseAudioSnapshot::Connection {
    PulseConnection server;

    Connection(QByteArray address, std::chrono::milliseconds timeout)
        : server(std::move(address), timeout) {}

    static bool readInto(PulseConnection::Session& session, AudioFacts& facts) {
        pa_context* context = session.context();
        Query query;
        if (!session.runAll(query, {pa_context_get_server_info(context, &onServerInfo, &query)}) ||
            !query.serverInfoRead) {
            return false;
        }
        std::vector<pa_operation*> operations = {
            pa_context_get_sink_input_info_list(context, &onSinkInput, &query),
            pa_context_get_source_output_info_list(context, &onSourceOutput, &query),
            pa_context_get_source_info_list(context, &onSource, &query)};
        if (query.defaultSink) {
            operations.push_back(pa_context_get_sink_info_by_name(
                context, query.defaultSink->c_str(), &onSink, &query));
        }
        if (!session.runAll(query, std::move(operations))) {
            return false;
        }

        facts.defaultOutput = query.sinkDescription;
        facts.playback = std::move(query.playback);
        for (auto& [source, stream] : query.recording) {
            stream.fromMonitor = query.monitorSources.contains(source);
            facts.recording.push_back(std::move(stream));
        }
        return true;
    }
};

PulseAudioSnapshot::PulseAudioSnapshot(QByteArray server, std::chrono::milliseconds timeout)
    : connection_(std::make_unique<Connection>(std::move(server), timeout)) {}

PulseAudioSnapshot::~PulseAudioSnapshot() = default;

std::optional<MacPlayback::AudioFacts> PulseAudioSnapshot::read() {
    AudioFacts facts;
    if (!connection_->server.use([&](PulseConnection::Session& session) {
            return Connection::readInto(session, facts);
        })) {
        return std::nullopt;
    }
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
