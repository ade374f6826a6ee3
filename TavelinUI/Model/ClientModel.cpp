#include "Model/ClientModel.h"

#include "Shell/ShellLog.h"
#include "Support/DisplayText.h"
#include "Support/OptionalVariant.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace tavelin {

namespace {

constexpr const char* clientEngineSlot = "tavelinClientModel";

/// What a client publishes before it has done anything; read while the model has none.
struct StartState {
    FreeBudsClient::Status status() const { return FreeBudsClient::Status::noDevice; }
    QString deviceName() const { return {}; }
    std::optional<Clock::WallTime> lastConnectedAt() const { return std::nullopt; }
    std::optional<Clock::WallTime> lastDisconnectedAt() const { return std::nullopt; }
    std::vector<PairedDevice> candidates() const { return {}; }
    std::optional<QString> selectedAddress() const { return std::nullopt; }
    BatteryState battery() const { return {}; }
    ANCState anc() const { return {}; }
    DeviceInfo info() const { return {}; }
    GestureSettings gestures() const { return {}; }
    std::optional<bool> inEar() const { return std::nullopt; }
    std::optional<bool> autoPause() const { return std::nullopt; }
    std::optional<bool> lowLatency() const { return std::nullopt; }
    std::optional<SoundPreference> soundPreference() const { return std::nullopt; }
    std::optional<SpatialAudio> spatialAudio() const { return std::nullopt; }
    std::optional<int> equalizer() const { return std::nullopt; }
    std::optional<std::vector<int>> offeredPresets() const { return std::nullopt; }
    ToggleState toggles() const { return {}; }
    std::vector<ConnectedDevice> devices() const { return {}; }
    std::optional<bool> multiConnect() const { return std::nullopt; }
    std::optional<int> earbudVolume() const { return std::nullopt; }
    std::vector<CustomEqualizer> customEqualizers() const { return {}; }
    WearState wear() const { return {}; }
    bool canControlComputerPlayback() const { return false; }
    std::optional<bool> caseTone() const { return std::nullopt; }
    bool caseToneChangeable() const { return false; }
    std::optional<bool> caseOpeningTone() const { return std::nullopt; }
    std::optional<QString> lastError() const { return std::nullopt; }
    std::optional<BluetoothProblem> bluetoothProblem() const { return std::nullopt; }
    bool bringingAudio() const { return false; }
    FitTestState fitTest() const { return FitTestState::idle(); }
    std::optional<Side> findingSide() const { return std::nullopt; }
    std::optional<ActiveTimedPlan> timedPlan() const { return std::nullopt; }
    std::optional<int> nextCustomEqualizerID() const { return std::nullopt; }
    bool customEqualizersRead() const { return false; }
    std::optional<RestoreProgress> restoreProgress() const { return std::nullopt; }
};

QVariant dateVariant(const std::optional<Clock::WallTime>& time) {
    if (!time) {
        return {};
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch()).count();
    // In UTC: the same moment for the views, which show it in local time, without a look
    // at the time zone database on every change of the client.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

template <typename E> QVariant codeVariant(const std::optional<E>& value) {
    return value ? QVariant(code(*value)) : QVariant();
}

template <typename E> QVariant nameVariant(const std::optional<E>& value) {
    return value ? QVariant(name(*value)) : QVariant();
}

// Every text below that the earbuds, the desktop or a link chose is outside text: the views
// get it as one plain line that cannot reorder what is shown around it.

std::optional<QString> shown(const std::optional<QString>& text) {
    return text ? std::optional(DisplayText::oneLine(*text)) : std::nullopt;
}

DeviceInfo shown(DeviceInfo info) {
    for (std::optional<QString>* text :
         {&info.model, &info.submodel, &info.firmware, &info.hardware, &info.serial}) {
        *text = shown(*text);
    }
    return info;
}

/// Hosts and custom profiles, with their names made fit to show.
template <typename T> std::vector<T> shownNames(std::vector<T> items) {
    for (T& item : items) {
        item.name = DisplayText::oneLine(item.name);
    }
    return items;
}

template <typename T> QVariant gadgetList(const std::vector<T>& items) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(items.size()));
    for (const T& item : items) {
        list << QVariant::fromValue(item);
    }
    return list;
}

QVariant candidateList(const std::vector<PairedDevice>& devices) {
    QVariantList list;
    for (const PairedDevice& device : devices) {
        list << QVariantMap{{QStringLiteral("address"), device.address},
                            {QStringLiteral("name"), DisplayText::oneLine(device.name)},
                            {QStringLiteral("isConnected"), device.isConnected}};
    }
    return list;
}

QVariant byteVariant(const std::optional<std::int8_t>& value) {
    return value ? QVariant(static_cast<int>(*value)) : QVariant();
}

/// The gesture table: `pinch` lists the reported slots in the client's read order as
/// {kind, inCall, code}; every other field is a code or undefined.
QVariant gestureMap(const GestureSettings& g) {
    QVariantList pinch;
    for (const PinchSlot& slot : FreeBudsClient::pinchSlots()) {
        const auto found = g.pinch.find(slot);
        if (found != g.pinch.end()) {
            pinch << QVariantMap{{QStringLiteral("kind"), static_cast<int>(code(slot.kind))},
                                 {QStringLiteral("inCall"), slot.inCall},
                                 {QStringLiteral("code"), static_cast<int>(found->second)}};
        }
    }
    return QVariantMap{
        {QStringLiteral("pinch"), pinch},
        {QStringLiteral("pinchHoldLeft"), byteVariant(g.pinchHoldLeft)},
        {QStringLiteral("pinchHoldRight"), byteVariant(g.pinchHoldRight)},
        {QStringLiteral("doubleTap"), byteVariant(g.doubleTap)},
        {QStringLiteral("doubleTapInCall"), byteVariant(g.doubleTapInCall)},
        {QStringLiteral("tripleTapLeft"), byteVariant(g.tripleTapLeft)},
        {QStringLiteral("tripleTapRight"), byteVariant(g.tripleTapRight)},
        {QStringLiteral("holdLeft"), byteVariant(g.holdLeft)},
        {QStringLiteral("holdRight"), byteVariant(g.holdRight)},
        {QStringLiteral("ancCycle"), byteVariant(g.ancCycle)},
        {QStringLiteral("swipe"), byteVariant(g.swipe)},
    };
}

QVariant planVariant(const std::optional<ActiveTimedPlan>& plan) {
    if (!plan) {
        return {};
    }
    return QVariantMap{{QStringLiteral("plan"), name(plan->plan)},
                       {QStringLiteral("endsAt"), dateVariant(plan->endsAt)}};
}

QVariant presetList(const std::optional<std::vector<int>>& presets) {
    if (!presets) {
        return {};
    }
    QVariantList list;
    for (const int id : *presets) {
        list << id;
    }
    return list;
}

QVariant presetIDs(const std::vector<EqualizerPreset>& presets) {
    QVariantList list;
    for (const EqualizerPreset preset : presets) {
        list << code(preset);
    }
    return list;
}

QVariant gainList(const std::vector<int>& gains) {
    QVariantList list;
    for (const int gain : gains) {
        list << gain;
    }
    return list;
}

QVariant progressVariant(const std::optional<RestoreProgress>& progress) {
    if (!progress) {
        return {};
    }
    QString state;
    switch (progress->state) {
    case RestoreProgress::State::running:
        state = QStringLiteral("running");
        break;
    case RestoreProgress::State::finished:
        state = QStringLiteral("finished");
        break;
    case RestoreProgress::State::interrupted:
        state = QStringLiteral("interrupted");
        break;
    }
    return QVariantMap{{QStringLiteral("state"), state},
                       {QStringLiteral("done"), progress->done},
                       {QStringLiteral("total"), progress->total}};
}

} // namespace

template <typename Source> QVariant ClientModel::readFrom(const Source& s, Field field) {
    switch (field) {
    case Field::status:
        return name(s.status());
    case Field::deviceName:
        return DisplayText::oneLine(s.deviceName());
    case Field::lastConnectedAt:
        return dateVariant(s.lastConnectedAt());
    case Field::lastDisconnectedAt:
        return dateVariant(s.lastDisconnectedAt());
    case Field::candidates:
        return candidateList(s.candidates());
    case Field::selectedAddress:
        return optionalVariant(s.selectedAddress());
    case Field::battery:
        return QVariant::fromValue(s.battery());
    case Field::anc:
        return QVariant::fromValue(s.anc());
    case Field::info:
        return QVariant::fromValue(shown(s.info()));
    case Field::gestures:
        return gestureMap(s.gestures());
    case Field::inEar:
        return optionalVariant(s.inEar());
    case Field::autoPause:
        return optionalVariant(s.autoPause());
    case Field::lowLatency:
        return optionalVariant(s.lowLatency());
    case Field::soundPreference:
        return codeVariant(s.soundPreference());
    case Field::spatialAudio:
        return codeVariant(s.spatialAudio());
    case Field::equalizer:
        return optionalVariant(s.equalizer());
    case Field::offeredPresets:
        return presetList(s.offeredPresets());
    case Field::toggles:
        return QVariant::fromValue(s.toggles());
    case Field::devices:
        return gadgetList(shownNames(s.devices()));
    case Field::multiConnect:
        return optionalVariant(s.multiConnect());
    case Field::earbudVolume:
        return optionalVariant(s.earbudVolume());
    case Field::customEqualizers:
        return gadgetList(shownNames(s.customEqualizers()));
    case Field::wear:
        return QVariant::fromValue(s.wear());
    case Field::canControlComputerPlayback:
        return s.canControlComputerPlayback();
    case Field::caseTone:
        return optionalVariant(s.caseTone());
    case Field::caseToneChangeable:
        return s.caseToneChangeable();
    case Field::caseOpeningTone:
        return optionalVariant(s.caseOpeningTone());
    case Field::lastError:
        // Errors quote names and the system's words; they may wrap, but stay one paragraph.
        return optionalVariant(s.lastError() ? std::optional(DisplayText::message(*s.lastError()))
                                             : std::nullopt);
    case Field::bluetoothProblem:
        return nameVariant(s.bluetoothProblem());
    case Field::bringingAudio:
        return s.bringingAudio();
    case Field::fitTest:
        return QVariant::fromValue(s.fitTest());
    case Field::findingSide:
        return nameVariant(s.findingSide());
    case Field::timedPlan:
        return planVariant(s.timedPlan());
    case Field::visiblePresets:
        return presetIDs(tavelin::visiblePresets(s.offeredPresets(), s.equalizer()));
    case Field::nextCustomEqualizerID:
        return optionalVariant(s.nextCustomEqualizerID());
    case Field::customEqualizersRead:
        return s.customEqualizersRead();
    case Field::restoreProgress:
        return progressVariant(s.restoreProgress());
    case Field::count:
        break;
    }
    return {};
}

namespace {

/// Two published values are the same when their types and values are.
bool same(const QVariant& a, const QVariant& b) {
    return a.metaType() == b.metaType() && a == b;
}

} // namespace

/// The client's values behind the fields whose views are lists and maps, as they were when
/// those were last built. Most changes of the client touch none of them.
struct ClientModel::SourceCache {
    const FreeBudsClient* client = nullptr;
    std::optional<std::vector<PairedDevice>> candidates;
    std::optional<DeviceInfo> info;
    std::optional<GestureSettings> gestures;
    std::optional<std::vector<ConnectedDevice>> devices;
    std::optional<std::vector<CustomEqualizer>> customEqualizers;
};

namespace {

template <typename T> bool unchanged(std::optional<T>& last, const T& now) {
    if (last && *last == now) {
        return true;
    }
    last = now;
    return false;
}

} // namespace

bool ClientModel::sourceUnchanged(Field field) {
    if (!client_ || sources_->client != client_.data()) {
        *sources_ = SourceCache{};
        sources_->client = client_.data();
        if (!client_) {
            return false;
        }
    }
    const FreeBudsClient& c = *client_;
    switch (field) {
    case Field::candidates:
        return unchanged(sources_->candidates, c.candidates());
    case Field::info:
        return unchanged(sources_->info, c.info());
    case Field::gestures:
        return unchanged(sources_->gestures, c.gestures());
    case Field::devices:
        return unchanged(sources_->devices, c.devices());
    case Field::customEqualizers:
        return unchanged(sources_->customEqualizers, c.customEqualizers());
    default:
        return false;
    }
}

ClientModel::ClientModel(FreeBudsClient* client, QObject* parent)
    : QObject(parent), sources_(std::make_unique<SourceCache>()) {
    for (std::size_t i = 0; i < fieldCount; ++i) {
        values_[i] = read(static_cast<Field>(i));
    }
    setClient(client);
}

ClientModel::~ClientModel() = default;

ClientModel* ClientModel::forEngine(QObject* engine) {
    if (engine == nullptr) {
        return nullptr;
    }
    auto* model = qobject_cast<ClientModel*>(engine->property(clientEngineSlot).value<QObject*>());
    if (model == nullptr) {
        model = new ClientModel(nullptr, engine);
        setForEngine(engine, model);
    }
    return model;
}

void ClientModel::setForEngine(QObject* engine, ClientModel* model) {
    engine->setProperty(clientEngineSlot, QVariant::fromValue<QObject*>(model));
}

void ClientModel::setClient(FreeBudsClient* client) {
    disconnect(changedConnection_);
    disconnect(destroyedConnection_);
    disconnect(updatesConnection_);
    disconnect(restoreEndedConnection_);
    client_ = client;
    if (client != nullptr) {
        updatesConnection_ =
            connect(&client->updates(), &UpdateChecker::changed, this, &ClientModel::reloadUpdates);
        restoreEndedConnection_ =
            connect(client, &FreeBudsClient::restoreEnded, this, [this](bool interrupted) {
                emit restoreEnded(interrupted ? QStringLiteral("interrupted")
                                              : QStringLiteral("finished"));
            });
        changedConnection_ = connect(client, &FreeBudsClient::changed, this, &ClientModel::reload);
        // Going away counts as a change back to the start values.
        destroyedConnection_ = connect(
            client, &QObject::destroyed, this,
            [this] {
                reload();
                reloadUpdates();
            },
            Qt::QueuedConnection);
    }
    reload();
    reloadUpdates();
}

QVariant ClientModel::read(Field field) const {
    if (client_) {
        return readFrom(*client_, field);
    }
    return readFrom(StartState{}, field);
}

void ClientModel::reload() {
    using Signal = void (ClientModel::*)();
    static constexpr std::array<Signal, fieldCount> signalOf{
        &ClientModel::statusChanged,
        &ClientModel::deviceNameChanged,
        &ClientModel::lastConnectedAtChanged,
        &ClientModel::lastDisconnectedAtChanged,
        &ClientModel::candidatesChanged,
        &ClientModel::selectedAddressChanged,
        &ClientModel::batteryChanged,
        &ClientModel::ancChanged,
        &ClientModel::infoChanged,
        &ClientModel::gesturesChanged,
        &ClientModel::inEarChanged,
        &ClientModel::autoPauseChanged,
        &ClientModel::lowLatencyChanged,
        &ClientModel::soundPreferenceChanged,
        &ClientModel::spatialAudioChanged,
        &ClientModel::equalizerChanged,
        &ClientModel::offeredPresetsChanged,
        &ClientModel::togglesChanged,
        &ClientModel::devicesChanged,
        &ClientModel::multiConnectChanged,
        &ClientModel::earbudVolumeChanged,
        &ClientModel::customEqualizersChanged,
        &ClientModel::wearChanged,
        &ClientModel::canControlComputerPlaybackChanged,
        &ClientModel::caseToneChanged,
        &ClientModel::caseToneChangeableChanged,
        &ClientModel::caseOpeningToneChanged,
        &ClientModel::lastErrorChanged,
        &ClientModel::bluetoothProblemChanged,
        &ClientModel::bringingAudioChanged,
        &ClientModel::fitTestChanged,
        &ClientModel::findingSideChanged,
        &ClientModel::timedPlanChanged,
        &ClientModel::visiblePresetsChanged,
        &ClientModel::nextCustomEqualizerIDChanged,
        &ClientModel::customEqualizersReadChanged,
        &ClientModel::restoreProgressChanged,
    };
    std::array<bool, fieldCount> changed{};
    for (std::size_t i = 0; i < fieldCount; ++i) {
        if (sourceUnchanged(static_cast<Field>(i))) {
            continue;
        }
        QVariant next = read(static_cast<Field>(i));
        if (!same(next, values_[i])) {
            values_[i] = std::move(next);
            changed[i] = true;
        }
    }
    // Signalled after every field is current, so a handler reads a consistent state.
    for (std::size_t i = 0; i < fieldCount; ++i) {
        if (changed[i]) {
            (this->*signalOf[i])();
        }
    }
}

QVariant ClientModel::pinchCode(int kind, bool inCall) const {
    if (!client_) {
        return {};
    }
    const std::optional<PinchKind> pinchKind = fromCode<PinchKind>(kind);
    if (!pinchKind) {
        return {};
    }
    const auto& table = client_->gestures().pinch;
    const auto found = table.find(PinchSlot{*pinchKind, inCall});
    return found != table.end() ? QVariant(static_cast<int>(found->second)) : QVariant();
}

void ClientModel::start() {
    if (client_) {
        client_->start();
    }
}

void ClientModel::connectToComputer() {
    if (client_) {
        client_->connectToComputer();
    }
}

void ClientModel::retryNow() {
    if (client_) {
        client_->retryNow();
    }
}

void ClientModel::selectDevice(const QString& address) {
    if (client_) {
        client_->selectDevice(address);
    }
}

void ClientModel::refresh() {
    if (client_) {
        client_->refresh();
    }
}

void ClientModel::refreshForPanel() {
    if (client_) {
        client_->refreshForPanel();
    }
}

// ---- Settings and features ----
// The invokables that forward to the client's setters go here, beside the declarations in
// the header's section of the same name.

void ClientModel::setANCMode(int mode) {
    if (const auto value = fromCode<ANCMode>(mode); client_ && value) {
        client_->setANCMode(*value);
    }
}

void ClientModel::setCancellationLevel(int level) {
    if (const auto value = fromCode<CancellationLevel>(level); client_ && value) {
        client_->setCancellationLevel(*value);
    }
}

void ClientModel::setAwarenessLevel(int level) {
    if (const auto value = fromCode<AwarenessLevel>(level); client_ && value) {
        client_->setAwarenessLevel(*value);
    }
}

void ClientModel::setAdaptiveIntensity(int value) {
    if (client_) {
        client_->setAdaptiveIntensity(value);
    }
}

void ClientModel::startFitTest() {
    if (client_) {
        client_->startFitTest();
    }
}

void ClientModel::setAutoPause(bool on) {
    if (client_) {
        client_->setAutoPause(on);
    }
}

void ClientModel::setLowLatency(bool on) {
    if (client_) {
        client_->setLowLatency(on);
    }
}

void ClientModel::setAdaptiveVolume(bool on) {
    if (client_) {
        client_->setAdaptiveVolume(on);
    }
}

void ClientModel::setConversationAwareness(bool on) {
    if (client_) {
        client_->setConversationAwareness(on);
    }
}

void ClientModel::setSingleEarbudANC(bool on) {
    if (client_) {
        client_->setSingleEarbudANC(on);
    }
}

void ClientModel::setHeadControl(bool on) {
    if (client_) {
        client_->setHeadControl(on);
    }
}

void ClientModel::setCaseTone(bool on) {
    if (client_) {
        client_->setCaseTone(on);
    }
}

void ClientModel::setCaseOpeningTone(bool on) {
    if (client_) {
        client_->setCaseOpeningTone(on);
    }
}

void ClientModel::setSoundPreference(int code) {
    if (const auto value = fromCode<SoundPreference>(code); client_ && value) {
        client_->setSoundPreference(*value);
    }
}

void ClientModel::setSpatialAudio(int code) {
    if (const auto value = fromCode<SpatialAudio>(code); client_ && value) {
        client_->setSpatialAudio(*value);
    }
}

namespace {

std::optional<std::int8_t> actionCode(int code) {
    if (code < std::numeric_limits<std::int8_t>::min() ||
        code > std::numeric_limits<std::int8_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int8_t>(code);
}

std::optional<Side> sideCode(int code) {
    if (code == wireByte(Side::left)) {
        return Side::left;
    }
    if (code == wireByte(Side::right)) {
        return Side::right;
    }
    return std::nullopt;
}

} // namespace

void ClientModel::setPinch(int kind, bool inCall, int code) {
    const auto pinchKind = fromCode<PinchKind>(kind);
    if (const auto action = actionCode(code); client_ && pinchKind && action) {
        client_->setPinch(PinchSlot{*pinchKind, inCall}, *action);
    }
}

void ClientModel::setPinchHold(int side, int code) {
    const auto which = sideCode(side);
    if (const auto action = actionCode(code); client_ && which && action) {
        client_->setPinchHold(*which, *action);
    }
}

void ClientModel::setDoubleTap(int code) {
    if (const auto action = actionCode(code); client_ && action) {
        client_->setDoubleTap(*action);
    }
}

void ClientModel::setDoubleTapInCall(int code) {
    if (const auto action = actionCode(code); client_ && action) {
        client_->setDoubleTapInCall(*action);
    }
}

void ClientModel::setTripleTap(int side, int code) {
    const auto which = sideCode(side);
    if (const auto action = actionCode(code); client_ && which && action) {
        client_->setTripleTap(*which, *action);
    }
}

void ClientModel::setHold(int side, int code) {
    const auto which = sideCode(side);
    if (const auto action = actionCode(code); client_ && which && action) {
        client_->setHold(*which, *action);
    }
}

void ClientModel::setANCCycle(int code) {
    if (const auto action = actionCode(code); client_ && action) {
        client_->setANCCycle(*action);
    }
}

void ClientModel::setSwipe(int code) {
    if (const auto action = actionCode(code); client_ && action) {
        client_->setSwipe(*action);
    }
}

QStringList ClientModel::addingIgnoredApp(const QString& entry, const QStringList& list) const {
    return ComputerPlayback::addingIgnoredApp(entry, list);
}

bool ClientModel::findEarbud(const QString& side) {
    for (const Side candidate : {Side::left, Side::right}) {
        if (client_ && name(candidate) == side) {
            return client_->findEarbud(candidate);
        }
    }
    return false;
}

void ClientModel::stopFindingEarbud() {
    if (client_) {
        client_->stopFindingEarbud();
    }
}

void ClientModel::startTimedPlan(const QString& plan) {
    if (!client_) {
        return;
    }
    for (const TimedPlan candidate : {TimedPlan::focus, TimedPlan::sleep}) {
        if (name(candidate) == plan) {
            client_->startTimedPlan(candidate);
            return;
        }
    }
}

void ClientModel::cancelTimedPlan() {
    if (client_) {
        client_->cancelTimedPlan();
    }
}

bool ClientModel::canOpenBluetoothSettings() const {
    return findBluetoothSettings && findBluetoothSettings().has_value();
}

bool ClientModel::openBluetoothSettings() {
    if (!findBluetoothSettings || !startBluetoothSettings) {
        return false;
    }
    const std::optional<BluetoothSettingsProgram> program = findBluetoothSettings();
    return program && startBluetoothSettings(*program);
}

} // namespace tavelin

namespace tavelin {

// ---- Equalizer profiles ----

std::optional<CustomEqualizer> ClientModel::profile(int id, const QString& name,
                                                    const QList<int>& gains) {
    if (gains.size() != static_cast<qsizetype>(CustomEqualizer::bandCount)) {
        return std::nullopt;
    }
    CustomEqualizer p;
    p.id = id;
    p.name = name;
    for (const int gain : gains) {
        p.gains.push_back(std::clamp(gain, CustomEqualizer::gainRange.lowerBound,
                                     CustomEqualizer::gainRange.upperBound));
    }
    return p;
}

void ClientModel::selectEqualizer(int id) {
    if (client_) {
        client_->selectEqualizer(id);
    }
}

void ClientModel::previewCustomEqualizer(int id, const QString& name, const QList<int>& gains) {
    if (const auto p = profile(id, name, gains); client_ && p) {
        client_->previewCustomEqualizer(*p);
    }
}

void ClientModel::saveCustomEqualizer(int id, const QString& name, const QList<int>& gains) {
    if (const auto p = profile(id, name, gains); client_ && p) {
        client_->saveCustomEqualizer(*p);
    }
}

bool ClientModel::saveNewCustomEqualizer(const QString& name, const QList<int>& gains) {
    const auto p = profile(0, name, gains);
    return client_ && p && client_->saveNewCustomEqualizer(*p).has_value();
}

void ClientModel::deleteCustomEqualizer(int id) {
    if (!client_) {
        return;
    }
    // The delete carries the whole stored definition.
    for (const CustomEqualizer& stored : client_->customEqualizers()) {
        if (stored.id == id) {
            client_->deleteCustomEqualizer(stored);
            return;
        }
    }
}

void ClientModel::restoreEqualizerAfterPreview() {
    if (client_) {
        client_->restoreEqualizerAfterPreview();
    }
}

QString ClientModel::shareLink(const QString& name, const QList<int>& gains) const {
    const auto url = EqualizerShare::encode(name, std::vector<int>(gains.begin(), gains.end()));
    return url ? url->toString(QUrl::FullyEncoded) : QString();
}

QVariant ClientModel::pendingSharedProfile() const {
    if (!pendingShared_) {
        return {};
    }
    return QVariantMap{{QStringLiteral("name"), DisplayText::oneLine(pendingShared_->name)},
                       {QStringLiteral("gains"), gainList(pendingShared_->gains)}};
}

bool ClientModel::offerSharedProfile(const QUrl& url) {
    std::optional<EqualizerShare::SharedProfile> shared = EqualizerShare::decode(url);
    if (!shared) {
        return false;
    }
    // One question at a time, and the one on screen is what the user is answering: a link
    // that comes in meanwhile (a page may open them in a loop) is not queued behind it.
    if (isSharedProfilePromptOpen()) {
        qCInfo(lcShell, "shared profile link dropped: a prompt is open already");
        return true;
    }
    promptQuestion_ = questions_.open(QStringLiteral("shared profile"));
    if (promptQuestion_ == 0) {
        qCInfo(lcShell, "shared profile link dropped: another question is open");
        return true;
    }
    qCInfo(lcShell, "shared profile waits for the user's answer");
    pendingShared_ = std::move(shared);
    emit pendingSharedProfileChanged();
    return true;
}

bool ClientModel::acceptSharedProfile() {
    if (!pendingShared_) {
        return false;
    }
    const EqualizerShare::SharedProfile shared = *std::exchange(pendingShared_, std::nullopt);
    const bool added = client_ && client_->importSharedProfile(shared.name, shared.gains);
    sharedProfileFailed_ = !added;
    qCInfo(lcShell, "shared profile %s", added ? "added" : "could not be added");
    if (added) {
        questions_.close(std::exchange(promptQuestion_, 0));
    }
    emit pendingSharedProfileChanged();
    return added;
}

void ClientModel::dismissSharedProfile() {
    if (isSharedProfilePromptOpen()) {
        pendingShared_.reset();
        sharedProfileFailed_ = false;
        questions_.close(std::exchange(promptQuestion_, 0));
        emit pendingSharedProfileChanged();
    }
}

// ---- Hosts ----

std::optional<ConnectedDevice> ClientModel::host(const QString& id) const {
    if (!client_) {
        return std::nullopt;
    }
    for (const ConnectedDevice& device : client_->devices()) {
        if (device.id == id) {
            return device;
        }
    }
    return std::nullopt;
}

void ClientModel::refreshDevices() {
    if (client_) {
        client_->refreshDevices();
    }
}

void ClientModel::connectHost(const QString& id) {
    if (const auto device = host(id)) {
        client_->connect(*device);
    }
}

void ClientModel::disconnectHost(const QString& id) {
    if (const auto device = host(id)) {
        client_->disconnect(*device);
    }
}

void ClientModel::setAudioPriority(const QString& id, bool enabled) {
    if (const auto device = host(id)) {
        client_->setAudioPriority(*device, enabled);
    }
}

void ClientModel::setVoicePriority(const QString& id, bool enabled) {
    if (const auto device = host(id)) {
        client_->setVoicePriority(*device, enabled);
    }
}

void ClientModel::setMultiConnect(bool on) {
    if (client_) {
        client_->setMultiConnect(on);
    }
}

void ClientModel::bringAudioToThisComputer() {
    if (client_) {
        client_->bringAudioToThisComputer();
    }
}

} // namespace tavelin
