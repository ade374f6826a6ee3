#include "Platform/PulseAudioModel.h"

#include "Automation/ComputerPlayback.h"
#include "Platform/PulseAudioWorker.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>

namespace tavelin {

namespace {

std::atomic<PulseAudioModel*> sharedModel{nullptr};

} // namespace

PulseAudioModel::PulseAudioModel(QByteArray server, QObject* parent)
    : QObject(parent), worker_(std::make_unique<PulseAudioWorker>(std::move(server))) {}

PulseAudioModel::~PulseAudioModel() {
    PulseAudioModel* self = this;
    sharedModel.compare_exchange_strong(self, nullptr);
    // Stops the server's thread before this object goes: no answer is posted to it after.
    worker_.reset();
}

std::shared_ptr<const PulseAudioState> PulseAudioModel::state() const {
    return worker_->state();
}

ComputerPlayback::AudioSnapshot PulseAudioModel::snapshot(const QString& deviceName) const {
    return ComputerPlayback::AudioSnapshot::from(
        state()->audioFacts().value_or(ComputerPlayback::AudioFacts{}), deviceName);
}

std::optional<QByteArray> PulseAudioModel::earbudsSink(const QString& deviceName) const {
    const std::optional<PulseAudioState::Sink> sink = state()->defaultOutput();
    if (!sink || !ComputerPlayback::AudioSnapshot::outputIsEarbuds(sink->description, deviceName)) {
        return std::nullopt;
    }
    return sink->name;
}

std::optional<AudioInputDevice> PulseAudioModel::defaultInput() const {
    return state()->defaultInput();
}

std::vector<AudioInputDevice> PulseAudioModel::allInputs() const {
    return state()->inputs();
}

void PulseAudioModel::setDefaultInput(const AudioInputDevice& device,
                                      std::function<void(bool)> done) {
    // Answers come back through the event loop, also the one given here at once, so the
    // caller never sees `done` run inside its own call. The worker's thread ends before this
    // object does, so `this` is alive whenever the server's answer posts to it.
    auto answer = [this, done = std::move(done)](bool ok) {
        QMetaObject::invokeMethod(
            this, [done, ok] { done(ok); }, Qt::QueuedConnection);
    };
    // The server sets the default by name; the id finds the name.
    const std::shared_ptr<const PulseAudioState> now = state();
    const QByteArray name = now->ready ? now->sourceName(device.id) : QByteArray();
    if (name.isEmpty()) {
        answer(false);
        return;
    }
    worker_->setDefaultSource(name, std::move(answer));
}

InputControl PulseAudioModel::inputControl() {
    const QPointer<PulseAudioModel> self(this);
    InputControl control;
    control.defaultInput = [self]() -> std::optional<AudioInputDevice> {
        return self ? self->defaultInput() : std::nullopt;
    };
    control.allInputs = [self] {
        return self ? self->allInputs() : std::vector<AudioInputDevice>{};
    };
    control.setDefaultInput = [self](const AudioInputDevice& device,
                                     std::function<void(bool)> done) {
        if (self) {
            self->setDefaultInput(device, std::move(done));
        } else {
            done(false);
        }
    };
    return control;
}

PulseAudioModel* PulseAudioModel::shared() {
    return sharedModel.load();
}

void PulseAudioModel::setShared(PulseAudioModel* model) {
    sharedModel.store(model);
}

InputControl InputControl::real() {
    InputControl control;
    control.defaultInput = []() -> std::optional<AudioInputDevice> {
        PulseAudioModel* model = PulseAudioModel::shared();
        return model != nullptr ? model->defaultInput() : std::nullopt;
    };
    control.allInputs = [] {
        PulseAudioModel* model = PulseAudioModel::shared();
        return model != nullptr ? model->allInputs() : std::vector<AudioInputDevice>{};
    };
    control.setDefaultInput = [](const AudioInputDevice& device, std::function<void(bool)> done) {
        PulseAudioModel* model = PulseAudioModel::shared();
        if (model != nullptr) {
            model->setDefaultInput(device, std::move(done));
        } else {
            done(false);
        }
    };
    return control;
}

namespace ComputerPlayback {

AudioSnapshot realSnapshot(const QString& deviceName) {
    PulseAudioModel* model = PulseAudioModel::shared();
    return model != nullptr ? model->snapshot(deviceName) : AudioSnapshot::from({}, deviceName);
}

} // namespace ComputerPlayback

} // namespace tavelin
