// The two call rules, run on every tick while the earbuds' link is up: keep the computer's
// own microphone as the input, and noise cancelling during calls.

#include "Client/FreeBudsClient.h"

#include "Automation/MacPlaybackBackend.h"
#include "Records/DiagnosticLog.h"

namespace tavelin {

bool FreeBudsClient::defaultMicActive(const QString& earbudsName) {
    const MacPlayback::Backend& backend = MacPlayback::backend;
    return backend.snapshot && !backend.snapshot(earbudsName).inputs.isEmpty();
}

void FreeBudsClient::runCallRules() {
    // Microphone rule. It runs once more after its setting went off, to forget its record.
    const bool micRule = settings_->boolValue(useMacMicKey, false);
    if (micRule || inputGuardActive_) {
        const QString earbuds = deviceName_;
        std::optional<AudioInputDevice> current;
        std::vector<AudioInputDevice> inputs;
        if (micRule) {
            current = inputControl.defaultInput ? inputControl.defaultInput() : std::nullopt;
            inputs =
                inputControl.allInputs ? inputControl.allInputs() : std::vector<AudioInputDevice>{};
        }
        const InputGuard::Action action =
            inputGuard_.decide(micRule, true, earbuds, current, inputs, stampNow());
        inputGuardActive_ = micRule;
        if (action.switchTo) {
            const AudioInputDevice& device = *action.switchTo;
            const bool done = inputControl.setDefaultInput && inputControl.setDefaultInput(device);
            if (!done) {
                inputGuard_.switchFailed();
            }
            DiagnosticLog::write(QStringLiteral("call"), [&] {
                return QStringLiteral("earbuds became the input; gave it back to \"") +
                       device.name + QStringLiteral("\": ") +
                       (done ? QStringLiteral("done") : QStringLiteral("failed"));
            });
        }
    }

    // Noise rule.
    const bool ancRule = settings_->boolValue(callANCKey, false);
    if (!ancRule && !callRule_.isInCall()) {
        return;
    }
    const bool channelUp = status_ == Status::connected;
    const bool inCall = ancRule && channelUp && micActive && micActive(deviceName_);
    const CallANCRule::Action action =
        callRule_.update(ancRule, inCall, anc_.mode, channelUp, stampNow());
    if (action.set) {
        const ANCMode mode = *action.set;
        DiagnosticLog::write(QStringLiteral("call"), [&] {
            return QStringLiteral("call rule: noise control -> ") + name(mode);
        });
        // The rule's change leaves a running timed plan alone.
        applyingPlan_ = true;
        setANCMode(mode);
        applyingPlan_ = false;
    }
}

} // namespace tavelin
