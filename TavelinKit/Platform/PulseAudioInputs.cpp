#include "Platform/PulseAudioInputs.h"

#include "Automation/InputControl.h"
#include "Platform/PulseConnection.h"

#include <pulse/introspect.h>
#include <pulse/proplist.h>

#include <string>

namespace tavelin {

namespace {

struct Sources : PulseConnection::Batch {
    bool serverInfoRead = false;
    std::string defaultSource;
    /// Devices by the server's order; monitors are left out.
    std::vector<AudioInputDevice> devices;
    std::vector<std::string> names;
    bool defaultIsMonitor = false;
    bool succeeded = false;
};

Sources& sourcesOf(void* userdata) {
    return *static_cast<Sources*>(userdata);
}

QByteArray property(const pa_proplist* properties, const char* key) {
    const char* value = properties != nullptr ? pa_proplist_gets(properties, key) : nullptr;
    return value != nullptr ? QByteArray(value) : QByteArray();
}

void onServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    Sources& sources = sourcesOf(userdata);
    if (info != nullptr) {
        sources.serverInfoRead = true;
        if (info->default_source_name != nullptr) {
            sources.defaultSource = info->default_source_name;
        }
    }
    sources.finishOne();
}

void onSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    Sources& sources = sourcesOf(userdata);
    if (eol != 0 || info == nullptr) {
        sources.finishOne();
        return;
    }
    const bool monitor = info->monitor_of_sink != PA_INVALID_INDEX;
    if (monitor) {
        if (info->name != nullptr && sources.defaultSource == info->name) {
            sources.defaultIsMonitor = true;
        }
        return;
    }
    AudioInputDevice device;
    device.id = info->index;
    device.name = info->description != nullptr ? QString::fromUtf8(info->description) : QString();
    device.isBuiltIn = PulseAudioInputs::isBuiltIn(property(info->proplist, PA_PROP_DEVICE_BUS),
                                                   property(info->proplist, "device.form_factor"));
    sources.devices.push_back(std::move(device));
    sources.names.emplace_back(info->name != nullptr ? info->name : "");
}

void onSuccess(pa_context*, int success, void* userdata) {
    Sources& sources = sourcesOf(userdata);
    sources.succeeded = success != 0;
    sources.finishOne();
}

// Reads the default source's name and every source.
bool readSources(PulseConnection::Session& session, Sources& sources) {
    pa_context* context = session.context();
    if (!session.runAll(sources, {pa_context_get_server_info(context, &onServerInfo, &sources)}) ||
        !sources.serverInfoRead) {
        return false;
    }
    return session.runAll(sources, {pa_context_get_source_info_list(context, &onSource, &sources)});
}

} // namespace

PulseAudioInputs::PulseAudioInputs(QByteArray server, std::chrono::milliseconds timeout)
    : connection_(std::make_unique<PulseConnection>(std::move(server), timeout)) {}

PulseAudioInputs::~PulseAudioInputs() = default;

bool PulseAudioInputs::isBuiltIn(const QByteArray& bus, const QByteArray& formFactor) {
    if (bus == "bluetooth" || bus == "usb") {
        return false;
    }
    return bus == "pci" || bus == "platform" || formFactor == "internal";
}

std::optional<AudioInputDevice> PulseAudioInputs::defaultInput() {
    Sources sources;
    if (!connection_->use(
            [&](PulseConnection::Session& session) { return readSources(session, sources); })) {
        return std::nullopt;
    }
    // An output's monitor hears what plays; it is no microphone to give back or take away.
    if (sources.defaultSource.empty() || sources.defaultIsMonitor) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < sources.names.size(); ++i) {
        if (sources.names[i] == sources.defaultSource) {
            return sources.devices[i];
        }
    }
    return std::nullopt;
}

std::vector<AudioInputDevice> PulseAudioInputs::allInputs() {
    Sources sources;
    if (!connection_->use(
            [&](PulseConnection::Session& session) { return readSources(session, sources); })) {
        return {};
    }
    return sources.devices;
}

bool PulseAudioInputs::setDefaultInput(const AudioInputDevice& device) {
    // The server sets the default by name; the id finds the name.
    bool ok = false;
    connection_->use([&](PulseConnection::Session& session) {
        Sources sources;
        if (!readSources(session, sources)) {
            return false;
        }
        std::string name;
        for (std::size_t i = 0; i < sources.devices.size(); ++i) {
            if (sources.devices[i].id == device.id) {
                name = sources.names[i];
            }
        }
        if (name.empty()) {
            return true; // no such source (any more): a failed switch, not a broken server
        }
        Sources change;
        if (!session.runAll(change, {pa_context_set_default_source(session.context(), name.c_str(),
                                                                   &onSuccess, &change)})) {
            return false;
        }
        ok = change.succeeded;
        return true;
    });
    return ok;
}

PulseAudioInputs& PulseAudioInputs::shared() {
    static PulseAudioInputs instance;
    return instance;
}

InputControl InputControl::real() {
    InputControl control;
    control.defaultInput = [] { return PulseAudioInputs::shared().defaultInput(); };
    control.allInputs = [] { return PulseAudioInputs::shared().allInputs(); };
    control.setDefaultInput = [](const AudioInputDevice& device) {
        return PulseAudioInputs::shared().setDefaultInput(device);
    };
    return control;
}

} // namespace tavelin
