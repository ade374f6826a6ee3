#include "Client/FreeBudsClient.h"

#include "Link/AwarenessLevel.h"
#include "Link/CancellationLevel.h"
#include "Link/WireEnum.h"
#include "Records/DiagnosticLog.h"

#include <utility>

namespace tavelin {

QCoro::Task<std::variant<QByteArray, SettingsBackupProblem>> FreeBudsClient::exportSettings() {
    const auto g = guard();
    if (status_ == Status::connected) {
        co_await readAllForBackup();
        if (gone(g)) {
            co_return SettingsBackupProblem::notConnected();
        }
    }
    const SettingsBackup backup = SettingsBackup::capturing(*this);
    // The earbuds may hold what a file must not (a profile chosen while the list of profiles
    // was lost with a disconnect): such a file could never be restored, so none is written.
    if (auto problem = backup.validate()) {
        co_return *std::move(problem);
    }
    co_return backup.encoded();
}

QCoro::Task<> FreeBudsClient::readAllForBackup() {
    if (fullRead) {
        const auto read = fullRead;
        co_await read();
        co_return;
    }
    const int round = ++roundCounter_;
    activeRound_ = round;
    co_await readEverything(round);
}

QCoro::Task<std::optional<SettingsBackupProblem>>
FreeBudsClient::restoreSettings(SettingsBackup backup) {
    if (auto problem = backup.validate()) {
        co_return problem;
    }
    if (status_ != Status::connected) {
        co_return SettingsBackupProblem::notConnected();
    }
    const auto g = guard();
    // The comparison must see what the earbuds hold now, not what was read long ago.
    co_await readAllForBackup();
    if (gone(g) || status_ != Status::connected) {
        co_return SettingsBackupProblem::notConnected();
    }
    co_return applyRestore(backup);
}

std::optional<SettingsBackupProblem> FreeBudsClient::applyRestore(const SettingsBackup& backup) {
    auto planned = RestoreStep::plan(backup, SettingsBackup::capturing(*this));
    if (auto* problem = std::get_if<SettingsBackupProblem>(&planned)) {
        return *problem;
    }
    std::vector<RestoreStep> steps = std::get<std::vector<RestoreStep>>(std::move(planned));
    DiagnosticLog::write(QStringLiteral("restore"), [&] {
        return QStringLiteral("restoring %1 settings from a file").arg(steps.size());
    });
    const std::uint64_t generation = restoreTask_.start(); // a running restore stops here
    publish(restoreProgress_, std::optional(RestoreProgress{RestoreProgress::State::running, 0,
                                                            static_cast<int>(steps.size())}));
    runRestore(std::move(steps), generation);
    return std::nullopt;
}

QCoro::Task<> FreeBudsClient::runRestore(std::vector<RestoreStep> steps, std::uint64_t generation) {
    const auto g = guard();
    const int total = static_cast<int>(steps.size());
    for (int done = 0; done < total; ++done) {
        if (gone(g) || !restoreTask_.isCurrent(generation)) {
            co_return; // a newer restore has taken over, or the client is gone
        }
        if (status_ != Status::connected) {
            // What was written stays; the user must learn that the rest was not.
            restoreTask_.finished(generation);
            publish(lastError_, std::optional(restoreInterruptedMessage));
            publish(restoreProgress_, std::optional(RestoreProgress{
                                          RestoreProgress::State::interrupted, done, total}));
            emit restoreEnded(true);
            co_return;
        }
        // The setter shows its value at once and confirms or reverts it on its own.
        runRestoreStep(steps[static_cast<std::size_t>(done)]);
        publish(restoreProgress_,
                std::optional(RestoreProgress{RestoreProgress::State::running, done + 1, total}));
        co_await clock_.sleep(restoreSpacing);
    }
    if (gone(g) || !restoreTask_.isCurrent(generation)) {
        co_return;
    }
    restoreTask_.finished(generation);
    publish(restoreProgress_,
            std::optional(RestoreProgress{RestoreProgress::State::finished, total, total}));
    emit restoreEnded(false);
}

void FreeBudsClient::runRestoreStep(const RestoreStep& step) {
    using S = RestoreStep::Setting;
    const bool on = step.value != 0;
    // Gesture codes were checked against the earbuds' tables when the file was read.
    const auto gesture = static_cast<std::int8_t>(step.value);
    switch (step.setting) {
    case S::customProfile:
        saveCustomEqualizer(step.profile);
        break;
    case S::cancellationLevel:
        if (const auto level = fromCode<CancellationLevel>(step.value)) {
            setCancellationLevel(*level);
        }
        break;
    case S::awarenessLevel:
        if (const auto level = fromCode<AwarenessLevel>(step.value)) {
            setAwarenessLevel(*level);
        }
        break;
    case S::adaptiveIntensity:
        setAdaptiveIntensity(step.value);
        break;
    case S::ancMode:
        if (const auto mode = fromCode<ANCMode>(step.value)) {
            setANCMode(*mode);
        }
        break;
    case S::spatialAudio:
        if (const auto value = fromCode<SpatialAudio>(step.value)) {
            setSpatialAudio(*value);
        }
        break;
    case S::soundPreference:
        if (const auto value = fromCode<SoundPreference>(step.value)) {
            setSoundPreference(*value);
        }
        break;
    case S::adaptiveVolume:
        setAdaptiveVolume(on);
        break;
    case S::conversationAwareness:
        setConversationAwareness(on);
        break;
    case S::singleEarbudANC:
        setSingleEarbudANC(on);
        break;
    case S::headControl:
        setHeadControl(on);
        break;
    case S::autoPause:
        setAutoPause(on);
        break;
    case S::lowLatency:
        setLowLatency(on);
        break;
    case S::multiConnect:
        setMultiConnect(on);
        break;
    case S::caseTone:
        setCaseTone(on);
        break;
    case S::caseOpeningTone:
        setCaseOpeningTone(on);
        break;
    case S::pinch:
        setPinch(step.slot, gesture);
        break;
    case S::pinchHoldLeft:
        setPinchHold(Side::left, gesture);
        break;
    case S::pinchHoldRight:
        setPinchHold(Side::right, gesture);
        break;
    case S::doubleTap:
        setDoubleTap(gesture);
        break;
    case S::doubleTapInCall:
        setDoubleTapInCall(gesture);
        break;
    case S::tripleTapLeft:
        setTripleTap(Side::left, gesture);
        break;
    case S::tripleTapRight:
        setTripleTap(Side::right, gesture);
        break;
    case S::holdLeft:
        setHold(Side::left, gesture);
        break;
    case S::holdRight:
        setHold(Side::right, gesture);
        break;
    case S::ancCycle:
        setANCCycle(gesture);
        break;
    case S::swipe:
        setSwipe(gesture);
        break;
    case S::equalizer:
        selectEqualizer(step.value);
        break;
    }
}

} // namespace tavelin
