// The two call rules, run on every tick while the earbuds' link is up: keep the computer's
// own microphone as the input, and noise cancelling during calls.

#include "Client/FreeBudsClient.h"

#include "Automation/ComputerPlaybackBackend.h"
#include "Records/DiagnosticLog.h"

#include <QPointer>

namespace tavelin {

void FreeBudsClient::switchInput(const AudioInputDevice& device, Clock::WallTime switchedAt) {
    const QPointer<FreeBudsClient> self(this);
    auto finish = [self, device, switchedAt](bool done) {
        if (!self) {
            return;
        }
        self->inputSwitchPending_ = false;
        // A record reset since (the link went down) or a newer switch is not undone.
        if (!done && self->inputGuard_.lastSwitchAt() == switchedAt) {
            self->inputGuard_.switchFailed();
        }
        DiagnosticLog::write(QStringLiteral("call"), [&] {
            return QStringLiteral("earbuds became the input; gave it back to \"") + device.name +
                   QStringLiteral("\": ") +
                   (done ? QStringLiteral("done") : QStringLiteral("failed"));
        });
    };
    if (!inputControl.setDefaultInput) {
        finish(false);
        return;
    }
    inputSwitchPending_ = true;
    inputControl.setDefaultInput(device, std::move(finish));
}

bool FreeBudsClient::defaultMicActive(const QString& earbudsName) {
    const ComputerPlayback::Backend& backend = ComputerPlayback::backend;
    return backend.snapshot && !backend.snapshot(earbudsName).inputs.isEmpty();
}

void FreeBudsClient::runCallRules() {
    // Microphone rule. It runs once more after its setting went off, to forget its record.
    // While a switch is still unanswered the inputs show the earbuds yet: that is no choice
    // of the user's, so the rule waits for the answer.
    const bool micRule = settings_->boolValue(useComputerMicKey, false);
    if ((micRule || inputGuardActive_) && !inputSwitchPending_) {
        const QString earbuds = deviceName_;
        std::optional<AudioInputDevice> current;
        std::vector<AudioInputDevice> inputs;
        if (micRule) {
            current = inputControl.defaultInput ? inputControl.defaultInput() : std::nullopt;
            inputs =
                inputControl.allInputs ? inputControl.allInputs() : std::vector<AudioInputDevice>{};
        }
        const Clock::WallTime now = stampNow();
        const InputGuard::Action action =
            inputGuard_.decide(micRule, true, earbuds, current, inputs, now);
        inputGuardActive_ = micRule;
        if (action.switchTo) {
            switchInput(*action.switchTo, now);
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
