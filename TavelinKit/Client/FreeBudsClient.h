#pragma once

#include "Client/ActiveTimedPlan.h"
#ifndef Q_MOC_RUN
#include "Client/RequestResult.h"
#endif
#include "Automation/AudioSnapshot.h"
#include "Automation/CallANCRule.h"
#include "Automation/ComputerPlayback.h"
#include "Automation/InputControl.h"
#include "Automation/InputGuard.h"
#include "Automation/PausedMedia.h"
#include "Automation/PlaybackPolicy.h"
#include "Client/RestoreProgress.h"
#include "Client/RestoreStep.h"
#include "Client/SettingRow.h"
#include "Client/SettingsBackup.h"
#include "Client/TaskSlot.h"
#include "Client/TavelinAction.h"
#include "Link/ANCMode.h"
#include "Link/ANCState.h"
#include "Link/BatteryState.h"
#include "Link/BluetoothEnvironment.h"
#include "Link/BluetoothProblem.h"
#include "Link/ConnectedDevice.h"
#include "Link/ControlTransport.h"
#include "Link/CustomEqualizer.h"
#include "Link/DeviceInfo.h"
#include "Link/EqualizerPreset.h"
#include "Link/FitTestCollector.h"
#include "Link/FitTestState.h"
#include "Link/GestureSettings.h"
#include "Link/PacketDecoder.h"
#include "Link/Side.h"
#include "Link/SoundPreference.h"
#include "Link/SpatialAudio.h"
#include "Link/ToggleState.h"
#include "Link/WearState.h"
#include "Records/BatteryHistory.h"
#include "Records/UpdateChecker.h"
#include "Records/UsageStats.h"
#include "Settings/SettingsStore.h"
#ifndef Q_MOC_RUN
#include "Client/FitTestTone.h"
#include "Support/Clock.h"
#endif
#include "Client/TonePlayer.h"

#include <QLoggingCategory>
#include <QObject>

// moc cannot parse the coroutine and concept headers.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcClient)

namespace tavelin {

class Completion;
class FitTestTone;
class InterruptibleSleep;

/// The one object that talks to the earbuds. It owns the control channel and its state
/// machine, matches requests to answers, reads the whole device state after connecting and
/// publishes what it learns. Everything runs on the main thread; every write of published
/// state emits `changed` (also when the value is equal), and observers re-read what they
/// show. Views never build packets: they read the state and call operations.
class FreeBudsClient : public QObject {
    Q_OBJECT
public:
    enum class Status { noDevice, disconnected, connecting, noAnswer, connected };
    Q_ENUM(Status)

    /// Seams through which clocks, storage and services are exchanged.
    struct Services {
        Clock* clock = nullptr;                         // required; outlives the client
        std::shared_ptr<SettingsStore> settings;        // default: SettingsStore::standard()
        std::shared_ptr<BatteryHistory> batteryHistory; // default: the data folder, 200000 bytes
        std::shared_ptr<UsageStats> usageStats;         // default: loaded from the data folder
        /// Default: a checker on the client's clock and settings with no way to the network.
        std::shared_ptr<UpdateChecker> updates;
        /// Whether the process may press media keys (the Play/Pause key); default false.
        std::function<bool()> canControlPlayback;
        /// Turns the event loop for a while at shutdown; tests pass one that returns at once.
        std::function<void(Clock::Duration)> drainEventLoop = &FreeBudsClient::drainRealEventLoop;
        /// Plays the fit test's sound; default: `TonePlayer::real()`.
        TonePlayer tonePlayer;
    };

    static void drainRealEventLoop(Clock::Duration duration);

    static inline const QString selectedDeviceKey = QStringLiteral("selectedDeviceAddress");
    static inline const QString lastConnectedKey = QStringLiteral("lastConnectedAt");
    static inline const QString lastDisconnectedKey = QStringLiteral("lastDisconnectedAt");
    static inline const QString useComputerMicKey = QStringLiteral("useMacMicInCalls");
    static inline const QString resumeOnReinsertKey = QStringLiteral("resumeMusicOnReinsert");
    static inline const QString callANCKey = QStringLiteral("callNoiseCancelling");

    static constexpr Clock::Duration tickInterval{2000};
    static constexpr Clock::Duration wearPollInterval{800};
    static constexpr Clock::Duration pairedListAge{10000};
    static constexpr Clock::Duration openTimeLimit{12000};
    static constexpr Clock::Duration requestTimeout{2000};
    static constexpr Clock::Duration ackTimeout{1500};
    /// How often a timed plan looks at the clock: at most this late after the computer
    /// wakes from a sleep that went past the plan's end.
    static constexpr Clock::Duration planStep{1000};
    static constexpr Clock::Duration busyPause{40};
    static constexpr int busyLooks = 151;
    static constexpr Clock::Duration writeSettle{250};
    static constexpr Clock::Duration deviceRefreshDelay{700};
    static constexpr Clock::Duration shutdownDrain{400};
    /// The least time between two equalizer preview packets.
    static constexpr Clock::Duration previewInterval{120};
    /// Between the steps of a host's connect or disconnect, and from the last step to the
    /// read of the host list.
    static constexpr Clock::Duration deviceStepSpacing{60};
    static constexpr Clock::Duration deviceStepsSettle{1200};
    /// From the priority packets to the read of the host list.
    static constexpr Clock::Duration prioritySettle{500};
    /// Bringing the audio here: the poll step and the limit of each of its two waits.
    static constexpr Clock::Duration bringPollInterval{250};
    static constexpr Clock::Duration bringTimeout{25000};
    /// The adaptive preset, which the earbuds fall back to when the active profile goes.
    static constexpr int fallbackEqualizerID = 17;

    FreeBudsClient(BluetoothEnvironment bluetooth, Services services, QObject* parent = nullptr);
    ~FreeBudsClient() override;

    // ---- Published state ----
    Status status() const { return status_; }
    const QString& deviceName() const { return deviceName_; }
    std::optional<Clock::WallTime> lastConnectedAt() const { return lastConnectedAt_; }
    std::optional<Clock::WallTime> lastDisconnectedAt() const { return lastDisconnectedAt_; }
    const std::vector<PairedDevice>& candidates() const { return candidates_; }
    const BatteryState& battery() const { return battery_; }
    const ANCState& anc() const { return anc_; }
    const DeviceInfo& info() const { return info_; }
    const GestureSettings& gestures() const { return gestures_; }
    std::optional<bool> inEar() const { return inEar_; }
    std::optional<bool> autoPause() const { return autoPause_; }
    std::optional<bool> lowLatency() const { return lowLatency_; }
    std::optional<SoundPreference> soundPreference() const { return soundPreference_; }
    std::optional<SpatialAudio> spatialAudio() const { return spatialAudio_; }
    std::optional<int> equalizer() const { return equalizer_; }
    const std::optional<std::vector<int>>& offeredPresets() const { return offeredPresets_; }
    const ToggleState& toggles() const { return toggles_; }
    const std::vector<ConnectedDevice>& devices() const { return devices_; }
    std::optional<bool> multiConnect() const { return multiConnect_; }
    std::optional<int> earbudVolume() const { return earbudVolume_; }
    const std::vector<CustomEqualizer>& customEqualizers() const { return customEqualizers_; }
    /// Whether this connection has read the earbuds' custom profiles: until then the empty
    /// list says nothing about which ids are taken.
    bool customEqualizersRead() const { return customEqualizersRead_; }
    const WearState& wear() const { return wear_; }
    bool canControlComputerPlayback() const { return canControlComputerPlayback_; }
    std::optional<bool> caseTone() const { return caseTone_; }
    bool caseToneChangeable() const { return caseToneChangeable_; }
    std::optional<bool> caseOpeningTone() const { return caseOpeningTone_; }
    const std::optional<QString>& lastError() const { return lastError_; }
    std::optional<BluetoothProblem> bluetoothProblem() const { return bluetoothProblem_; }
    bool bringingAudio() const { return bringingAudio_; }
    const FitTestState& fitTest() const { return fitTest_; }
    std::optional<Side> findingSide() const { return findingSide_; }
    const std::optional<ActiveTimedPlan>& timedPlan() const { return timedPlan_; }

    // ---- Readable from outside ----
    int noAnswerEpisodes() const { return noAnswerEpisodes_; }
    std::optional<bool> computerIsStreaming() const { return computerIsStreaming_; }
    std::optional<int> activeRound() const { return activeRound_; }
    std::size_t pendingCount() const { return pending_.size(); }
    bool hasTransport() const { return transport_ != nullptr; }
    const Bytes& caseOptionsBlock() const { return caseOptionsBlock_; }
    const PlaybackPolicy& playbackPolicy() const { return playbackPolicy_; }
    /// What the last automatic pause stopped; empty once resumed or forgotten.
    const ComputerPlayback::PausedMedia& pausedMedia() const { return pausedMedia_; }
    const InputGuard& inputGuard() const { return inputGuard_; }
    const CallANCRule& callRule() const { return callRule_; }

    /// The setting "resumeMusicOnReinsert": a stored Boolean as it is, anything else true.
    bool resumeOnReinsert() const;

    /// The earbuds the user picked, stored under "selectedDeviceAddress".
    std::optional<QString> selectedAddress() const;
    void setSelectedAddress(const std::optional<QString>& address);

    // ---- Seams settable from outside ----
    double silenceLimit = 8.0; // seconds
    std::optional<QString> computerIDOverride;
    BatteryHistory& batteryHistory() { return *batteryHistory_; }
    UsageStats& usageStats() { return *usageStats_; }
    UpdateChecker& updates() { return *updates_; }
    /// Replaces the pause of the computer's media at the end of a sleep plan.
    std::function<QCoro::Task<>()> planPause;
    /// Asks the user once to let the program press media keys; nothing by default.
    std::function<void()> promptForPlaybackControl;
    /// One look at the computer's audio for the earbuds of this name; the wear decision, the
    /// start of a pause and the resume's check take theirs here.
    std::function<ComputerPlayback::AudioSnapshot(const QString& deviceName)> audioSnapshot =
        &ComputerPlayback::realSnapshot;
    /// The computer's audio inputs, for the microphone call rule.
    InputControl inputControl = InputControl::real();
    /// Whether a call is in progress, given the earbuds' name. By default: some application
    /// records while the default output is the earbuds.
    std::function<bool(const QString& earbudsName)> micActive = &FreeBudsClient::defaultMicActive;
    static bool defaultMicActive(const QString& earbudsName);

    // ---- Connection state machine ----
    Q_INVOKABLE void start();
    void tick();
    std::optional<QString> resolveAddress(bool force = false);
    Q_INVOKABLE void selectDevice(const QString& address);
    Q_INVOKABLE void connectToComputer();
    /// Asks once, as `connectToComputer` does, as soon as Bluetooth can connect the chosen
    /// earbuds: now when it can, else at the first change that makes it so (the Bluetooth
    /// service appears, the radio is switched on, the earbuds become known). Nothing is asked
    /// while the radio is off, and nothing when the earbuds are connected by then.
    void connectWhenReady();
    Q_INVOKABLE void retryNow();
    /// Stops the timers, saves the statistics, closes the channel, then lets the event loop
    /// turn for 0.4 s so the close goes out.
    void shutdown();

    // ---- Requests ----
    using CancelCheck = std::function<bool()>;
    /// What a waiting request takes as its answer.
    enum class AnswerMatch {
        /// The answer to a read: for the ids shared by several features or pinch slots, only
        /// a packet about the same feature or slot.
        read,
        /// The acknowledgement of a write: any packet with the id (earbuds may acknowledge
        /// with a status item in place of the feature's).
        acknowledgement,
    };
    /// Sends the packet and waits for the next packet with the same command id that `match`
    /// accepts.
    QCoro::Task<RequestResult> request(HuaweiPacket packet,
                                       Clock::Duration timeout = requestTimeout,
                                       CancelCheck cancelled = {},
                                       AnswerMatch match = AnswerMatch::read);
    /// Whether `answer` is the answer to the read request `read` (same command id): a feature
    /// read takes only its feature (item 1); a pinch read only its slot, the kind (item 1)
    /// and whether it is the in-call slot (item 2 = 1), except the hold kind, whose answer's
    /// item 2 says nothing about the slot. Any other id takes any answer.
    static bool answersRead(const HuaweiPacket& read, const HuaweiPacket& answer);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void refreshForPanel();
    QCoro::Task<> readEverything(int round);

    // ---- Devices ----
    /// Six address bytes (or any bytes) as lower-case hexadecimal digits, no separators.
    static QString addressID(ByteView bytes);
    static HuaweiPacket pinchRead(const PinchSlot& slot);
    static std::vector<CustomEqualizer> parseCustomEqualizers(ByteView bytes);
    /// The read order of the pinch table (then the hold slot).
    static const std::vector<PinchSlot>& pinchSlots();
    static const std::vector<HuaweiPacket>& panelReads();
    /// This computer's host id, from the adapter address; kept once it could be read, asked
    /// again at each use until then.
    std::optional<QString> thisComputerID() const;
    /// The host id that stands for this computer: the override, else `thisComputerID`.
    std::optional<QString> computerID() const;
    /// A short name of a host for diagnostic lines ("computer" for this one, "phone-1",
    /// "device-2").
    QString alias(const QString& id);
    void refreshDevices();

    /// Maps one packet from the earbuds to the published state.
    void apply(const HuaweiPacket& packet);

    /// Writes "TX"/"RX" packet lines to the core log.
    static void logPacket(const char* direction, const HuaweiPacket& packet);

    // ---- Settings: each publishes the new value at once, writes it and reads it back; when
    // the earbuds do not confirm it the previous value comes back with a message ----
    /// Also ends a running timed plan, unless the plan itself changes the mode.
    void setANCMode(ANCMode mode);
    void setCancellationLevel(CancellationLevel level);
    void setAwarenessLevel(AwarenessLevel level);
    /// Clamped into 0 to 10.
    void setAdaptiveIntensity(int value);
    void setSpatialAudio(SpatialAudio value);
    Q_INVOKABLE void setAdaptiveVolume(bool on);
    Q_INVOKABLE void setConversationAwareness(bool on);
    Q_INVOKABLE void setSingleEarbudANC(bool on);
    Q_INVOKABLE void setHeadControl(bool on);
    void setEqualizer(EqualizerPreset preset);
    Q_INVOKABLE void setAutoPause(bool on);
    /// Asks for the permission to press media keys, at most once per run.
    void askForPlaybackControlIfNeeded();
    Q_INVOKABLE void setLowLatency(bool on);
    void setSoundPreference(SoundPreference value);
    Q_INVOKABLE void setCaseTone(bool on);
    /// Does nothing until the earbuds have sent their case options.
    Q_INVOKABLE void setCaseOpeningTone(bool on);
    void setPinch(const PinchSlot& slot, std::int8_t code);
    void setPinchHold(Side side, std::int8_t code);
    void setDoubleTap(std::int8_t code);
    void setDoubleTapInCall(std::int8_t code);
    void setTripleTap(Side side, std::int8_t code);
    void setHold(Side side, std::int8_t code);
    void setANCCycle(std::int8_t code);
    void setSwipe(std::int8_t code);

    // ---- Find sound ----
    /// Plays the loud find sound on one earbud for up to 30 s; false when it was not started
    /// (not connected, an earbud in an ear or not known yet to be out, or the send failed).
    bool findEarbud(Side side);
    Q_INVOKABLE void stopFindingEarbud();

    // ---- Fit test ----
    /// Starts the ear-tip fit test: refused (with the reason published in `fitTest`) unless
    /// both earbuds are in the ears and the computer's sound plays on them; ignored while
    /// not connected or while a test runs. The result comes within 40 s.
    Q_INVOKABLE void startFitTest();
    static constexpr Clock::Duration fitStatusDelay{2000};
    static constexpr Clock::Duration fitTimeLimit{40000};

    // ---- Timed plans ----
    void startTimedPlan(TimedPlan plan);
    /// Ends the running plan without its end action.
    Q_INVOKABLE void cancelTimedPlan();

    // ---- Equalizer profiles ----
    /// Makes a preset or a custom profile active by its id; ids that do not fit one byte
    /// are ignored.
    Q_INVOKABLE void selectEqualizer(int id);
    /// The id a new profile would get; nothing when the earbuds hold five already, or
    /// while this connection has not read their profiles yet. An id whose save is still
    /// under way counts as taken: the earbuds list it only once the save is confirmed.
    std::optional<int> nextCustomEqualizerID() const;
    /// Plays the profile on the earbuds at once without storing it. Packets are at least
    /// 0.12 s apart; of the previews that come sooner only the newest is sent.
    void previewCustomEqualizer(const CustomEqualizer& profile);
    /// Stores the profile (new or changed) and makes it active; ends a preview. Its id is
    /// held from now until the save has ended, in success or failure. False when the
    /// profile cannot be written (nothing is sent then).
    bool saveCustomEqualizer(const CustomEqualizer& profile);
    /// Stores the profile as a new one under `nextCustomEqualizerID`, taken at once: a
    /// second new profile before this one's save has ended gets another id. The id given;
    /// nothing when no id is free or the profile cannot be written.
    std::optional<int> saveNewCustomEqualizer(CustomEqualizer profile);
    void deleteCustomEqualizer(const CustomEqualizer& profile);
    /// Ends a preview without saving and brings back the equalizer that was active before
    /// it. Without a channel the earlier equalizer is kept for the next read round.
    Q_INVOKABLE void restoreEqualizerAfterPreview();
    /// Saves a shared profile under a new id; false when the earbuds are not connected,
    /// their profiles were not read yet, or they already hold five profiles.
    bool importSharedProfile(const QString& name, const std::vector<int>& gains);

    // ---- Hosts of the earbuds ----
    // QObject's own connect and disconnect stay usable beside the host operations.
    using QObject::connect;
    using QObject::disconnect;
    /// Asks the earbuds to connect or disconnect a host; the list read afterwards shows
    /// the outcome.
    void connect(const ConnectedDevice& device);
    void disconnect(const ConnectedDevice& device);
    void setAudioPriority(const ConnectedDevice& device, bool enabled);
    void setVoicePriority(const ConnectedDevice& device, bool enabled);
    Q_INVOKABLE void setMultiConnect(bool on);

    // ---- Actions from URLs, desktop actions and the hot key ----
    void perform(TavelinAction action);
    /// Connects the earbuds to this computer if needed, waits until they list it as
    /// connected and gives it audio priority. Ignored while a run is in progress.
    Q_INVOKABLE void bringAudioToThisComputer();

    // ---- Settings file ----
    static inline const QString restoreInterruptedMessage =
        QStringLiteral("The restore was interrupted because the earbuds were no longer connected. "
                       "Some settings were not restored.");
    /// The pause after each write of a restore.
    Clock::Duration restoreSpacing{600};
    /// When set, replaces the full read before export and restore.
    std::function<QCoro::Task<>()> fullRead;
    /// The settings file's bytes, captured after a full read while connected (else from
    /// what was last read). A capture that a restore would refuse is not written: the
    /// problem comes back instead.
    QCoro::Task<std::variant<QByteArray, SettingsBackupProblem>> exportSettings();
    /// Checks the record, reads the earbuds afresh and queues the writes of the settings
    /// that differ; returns once they are queued. `restoreProgress` follows them.
    QCoro::Task<std::optional<SettingsBackupProblem>> restoreSettings(SettingsBackup backup);
    /// Brings the published state up to date; never fails.
    QCoro::Task<> readAllForBackup();
    /// Plans the writes and starts them, cancelling a restore that runs; fails only when
    /// the earbuds would end up with too many profiles (then nothing changes).
    std::optional<SettingsBackupProblem> applyRestore(const SettingsBackup& backup);
    /// The last restore's progress; absent before the first.
    const std::optional<RestoreProgress>& restoreProgress() const { return restoreProgress_; }
    bool restoreRunning() const { return restoreTask_.running(); }

signals:
    void changed();
    /// A restore has written all its steps, or stopped because the earbuds went away.
    void restoreEnded(bool interrupted);

protected:
    // ---- Settings changes (used by the setters) ----
    using Revert = std::function<void()>;
    /// Writes, reads back and on failure reverts and tells the user.
    void change(HuaweiPacket write, bool awaitAck, HuaweiPacket thenRead, Revert revert = {},
                std::function<void()> confirm = {});
    /// Publishes a value at once; the returned operation puts the old value back only while
    /// the value shown is still the one published here.
    template <typename T, typename Get, typename Set> Revert show(Get get, Set set, T value) {
        T old = get();
        set(value);
        QPointer<FreeBudsClient> self(this);
        return [self, get, set, old = std::move(old), value = std::move(value)] {
            if (!self || self->destroying_) {
                return;
            }
            if (get() == value) {
                set(old);
            }
        };
    }

    /// Sends a packet that expects no answer, after its "TX" line.
    std::optional<RequestError> sendDirect(const HuaweiPacket& packet, bool logIt = true);

private:
    friend class FreeBudsClientTestAccess;

    struct Waiting {
        std::uint64_t token = 0;
        std::shared_ptr<PendingAnswer> answer;
        /// For a read whose id is shared by several features or pinch slots: the request, so
        /// that an answer about another one is not taken as its answer.
        std::optional<HuaweiPacket> read;
        /// The time-out's callback, cancelled when the request ends another way.
        std::optional<Clock::TimerID> timeout;
    };

    template <typename T> void publish(T& field, T value) {
        field = std::move(value);
        updateWearTimer();
        emit changed();
    }
    /// Arms the wear poll's timer while the poll has work, and stops it otherwise.
    void updateWearTimer();
    void setStatus(Status status);
    void noteConnectionTimes(Status from, Status to);
    Clock::WallTime stampNow() const { return clock_.wallNow(); }
    Clock::MonotonicTime now() const { return clock_.monotonicNow(); }
    std::weak_ptr<char> guard() const { return lifetime_; }
    static bool gone(const std::weak_ptr<char>& g) { return g.expired(); }

    // Connection state machine
    void openChannel(const BluetoothLink& link);
    /// The environment told of a change: a new paired list or problem is acted on at once.
    void bluetoothChanged();
    BluetoothAccess currentAccess() const;
    /// The connect that `connectWhenReady` keeps for later, when Bluetooth is ready now.
    void connectIfReady(const BluetoothAccess& access, const BluetoothLink& link);
    void openOutcome(const std::shared_ptr<ControlTransport>& t,
                     std::optional<TransportError> error);
    void openFailed(const TransportError& error);
    QCoro::Task<> roundAfterOpen(int round);
    void receive(const Bytes& bytes);
    void channelClosed();
    void checkChannelIsAlive();
    void abandonOpenThatNeverAnswers();
    void enterNoAnswer();
    void tearDown();
    void resetDeviceState();
    void stopFindSoundLeftOver();
    void failAllPending();
    void cancelTimeout(Waiting& entry);

    // Requests
    QCoro::Task<> runChange(HuaweiPacket write, bool awaitAck, HuaweiPacket thenRead, Revert revert,
                            std::function<void()> confirm);
    QCoro::Task<> readStep(HuaweiPacket packet);
    QCoro::Task<> runRefresh(int round);
    QCoro::Task<> runPanelRefresh();
    QCoro::Task<> runRefreshDevices();
    QCoro::Task<> deviceRefreshAfterDelay(std::uint64_t generation);
    void answer(const HuaweiPacket& packet);

    // Dispatch
    void applyBattery(const HuaweiPacket& packet);
    void applyANC(const HuaweiPacket& packet);
    void applyInfo(const HuaweiPacket& packet);
    void applyPinch(const HuaweiPacket& packet);
    void applyDevice(const HuaweiPacket& packet);
    void applyDeviceEvent(const HuaweiPacket& packet);
    void logDeviceEvent(const HuaweiPacket& packet);
    void applyVolume(const HuaweiPacket& packet);
    void applyFeature(const HuaweiPacket& packet);
    void applyWear(const HuaweiPacket& packet);
    void applyFitResult(const HuaweiPacket& packet);
    void scheduleDeviceRefresh();

    // Services of the automation and features that later work fills in.
    void pollWear();
    void countUsage();
    void runCallRules();
    /// Asks for the input switch the microphone rule decided on; the answer, when it comes,
    /// is logged and a failure undoes the counted switch.
    void switchInput(const AudioInputDevice& device, Clock::WallTime switchedAt);
    void forgetPause();
    void handleWearChange();
    void pauseMusic();
    void resumeMusic();
    void cancelResume();
    QCoro::Task<> runPause(QStringList bundles, QString deviceName, bool allowKey,
                           std::shared_ptr<Completion> done);
    QCoro::Task<> runResume(std::uint64_t generation, std::shared_ptr<Completion> pause,
                            std::shared_ptr<InterruptibleSleep> sleeper);
    /// The earbuds' current word on this computer's audio, read through a weak reference.
    std::function<std::optional<bool>()> earbudsStreaming() const;
    /// The `music` of a fresh look at the audio.
    QStringList playingBundles() const;
    QCoro::Task<> pauseComputerSoundForSleep();

    // Equalizer profiles
    void sendPreview(const CustomEqualizer& profile);
    QCoro::Task<> sendPreviewLater(std::uint64_t generation, Clock::Duration delay);

    // Hosts and bringing the audio here
    QCoro::Task<> runDeviceSteps(std::vector<std::uint8_t> steps, ConnectedDevice device);
    QCoro::Task<> sendPriorityPackets(std::vector<HuaweiPacket> packets);
    QCoro::Task<> runBringAudioTask();
    QCoro::Task<bool> runBringAudio();

    // Setters
    static const SettingRow& settingRow(EarbudSetting setting);
    /// Publishes the value and returns the revert of the setting's rule.
    Revert showSetting(EarbudSetting setting, const SettingTarget& target, int value);
    /// The unconditional revert to `old`.
    Revert putBack(EarbudSetting setting, const SettingTarget& target, std::optional<int> old);
    /// Writes the value (already published) and reads it back.
    void sendSetting(EarbudSetting setting, const SettingTarget& target, int value, Revert revert);
    void applySetting(EarbudSetting setting, const SettingTarget& target, int value);
    QCoro::Task<> runCaseOpeningTone(bool on, std::optional<bool> old);

    // Settings file
    QCoro::Task<> runRestore(std::vector<RestoreStep> steps, std::uint64_t generation);
    void runRestoreStep(const RestoreStep& step);

    // Find sound and timed plans
    QCoro::Task<> stopFindingLater(std::uint64_t generation);
    QCoro::Task<> runTimedPlan(ActiveTimedPlan active, std::uint64_t generation);
    QCoro::Task<> runFitTest(std::uint64_t generation);

    // ---- Fields ----
    std::shared_ptr<char> lifetime_ = std::make_shared<char>();
    bool destroying_ = false;
    /// A connect is kept until Bluetooth can carry it out.
    bool connectWhenReady_ = false;
    Clock& clock_;
    std::shared_ptr<SettingsStore> settings_;
    BluetoothEnvironment bluetooth_;
    std::function<bool()> canControlPlayback_;
    std::function<void(Clock::Duration)> drainEventLoop_;

    Status status_ = Status::noDevice;
    QString deviceName_;
    std::optional<Clock::WallTime> lastConnectedAt_;
    std::optional<Clock::WallTime> lastDisconnectedAt_;
    std::vector<PairedDevice> candidates_;
    BatteryState battery_;
    ANCState anc_;
    DeviceInfo info_;
    GestureSettings gestures_;
    std::optional<bool> inEar_;
    std::optional<bool> autoPause_;
    std::optional<bool> lowLatency_;
    std::optional<SoundPreference> soundPreference_;
    std::optional<SpatialAudio> spatialAudio_;
    std::optional<int> equalizer_;
    std::optional<std::vector<int>> offeredPresets_;
    ToggleState toggles_;
    std::vector<ConnectedDevice> devices_;
    std::optional<bool> multiConnect_;
    std::optional<int> earbudVolume_;
    std::vector<CustomEqualizer> customEqualizers_;
    bool customEqualizersRead_ = false;
    /// The ids of profile saves under way, once per save.
    std::multiset<int> savingProfileIDs_;
    WearState wear_;
    bool canControlComputerPlayback_ = false;
    std::optional<bool> caseTone_;
    bool caseToneChangeable_ = false;
    std::optional<bool> caseOpeningTone_;
    std::optional<QString> lastError_;
    std::optional<BluetoothProblem> bluetoothProblem_;
    bool bringingAudio_ = false;
    FitTestState fitTest_ = FitTestState::idle();
    std::optional<Side> findingSide_;

    Bytes caseOptionsBlock_;
    std::shared_ptr<ControlTransport> transport_;
    PacketDecoder decoder_;
    std::unique_ptr<RepeatingTimer> timer_;
    std::unique_ptr<RepeatingTimer> wearTimer_;
    Clock::MonotonicTime lastReceived_;
    bool receivedSinceOpen_ = false;
    int silentAttempts_ = 0;
    bool isOpening_ = false;
    std::optional<Clock::MonotonicTime> openStartedAt_;
    std::optional<Clock::MonotonicTime> nextAttempt_; // absent: the distant past
    std::vector<PairedDevice> pairedCache_;
    std::optional<Clock::MonotonicTime> pairedCacheDate_; // absent: the distant past
    int noAnswerEpisodes_ = 0;

    std::map<std::uint16_t, Waiting> pending_;
    std::uint64_t tokenCounter_ = 0;
    std::optional<int> activeRound_;
    int roundCounter_ = 0;

    TaskSlot deviceRefreshTask_;
    TaskSlot findTask_;
    TaskSlot planTask_;
    std::optional<ActiveTimedPlan> timedPlan_;
    bool applyingPlan_ = false;
    bool askedForAccessibility_ = false;
    /// A wear report has been handled since the channel opened: until then the published
    /// wear state only says what was known before, not where the earbuds are.
    bool wearKnownSinceOpen_ = false;
    std::map<QString, QString> deviceAliases_;
    mutable std::optional<QString> thisComputerID_;

    std::shared_ptr<BatteryHistory> batteryHistory_;
    std::shared_ptr<UsageStats> usageStats_;
    std::shared_ptr<UpdateChecker> updates_;
    FitTestCollector fitCollector_;
    TaskSlot fitTestTask_;
    std::unique_ptr<FitTestTone> fitTone_;
    bool stopFindingOnReconnect_ = false;
    std::optional<int> equalizerBeforePreview_;
    /// When the last preview packet was handed on; absent: the distant past.
    std::optional<Clock::MonotonicTime> lastEqualizerPreview_;
    /// The newest preview that waits for the throttle.
    std::optional<CustomEqualizer> pendingPreview_;
    TaskSlot previewTask_;
    TaskSlot restoreTask_;
    std::optional<RestoreProgress> restoreProgress_;
    std::optional<bool> computerIsStreaming_;
    bool wearSeen_ = false;
    std::optional<Clock::WallTime> lastUsageTick_;
    std::optional<Clock::MonotonicTime> lastWearPoll_;

    // Wear-driven pause and resume.
    PlaybackPolicy playbackPolicy_;
    ComputerPlayback::PausedMedia pausedMedia_;
    /// The running or last pause task; a resume waits for it. Never cleared.
    std::shared_ptr<Completion> pauseTask_;
    TaskSlot resumeTask_;
    /// Cuts the waits of the running resume task short when it is cancelled.
    std::shared_ptr<InterruptibleSleep> resumeSleeper_;

    // Call rules.
    InputGuard inputGuard_;
    /// The microphone rule ran with its setting on at the previous tick.
    bool inputGuardActive_ = false;
    /// A switch of the default input has been asked for and not answered yet.
    bool inputSwitchPending_ = false;
    CallANCRule callRule_;
};

QString name(FreeBudsClient::Status status);

} // namespace tavelin
