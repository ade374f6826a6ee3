#pragma once

#include "Automation/ComputerPlayback.h"
#include "Client/EqualizerShare.h"
#include "Client/FreeBudsClient.h"
#include "Client/SettingsBackup.h"
#include "Model/QuestionGate.h"
#include "Platform/BluetoothSettingsProgram.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>

namespace tavelin {

/// The device client as the views see it: its published state as QML properties and its
/// operations as invokables (the views' singleton `Client`).
///
/// Values the client has not read are `undefined` (an invalid QVariant). Wire enumerations
/// keep the earbuds' codes as numbers (noise-control mode, levels, spatial audio, sound
/// preference, equalizer ids); other enumerations are their case names ("connected",
/// "left", "radioOff"). Records are value types with the same fields (`battery.left`,
/// `anc.mode`, `fitTest.kind`).
///
/// The model re-reads the client on each of its change announcements and signals only the
/// properties whose value changed, so a battery report does not rebuild the device rows.
class ClientModel : public QObject {
    Q_OBJECT

    Q_PROPERTY(QVariant status READ status NOTIFY statusChanged)
    Q_PROPERTY(QVariant deviceName READ deviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QVariant lastConnectedAt READ lastConnectedAt NOTIFY lastConnectedAtChanged)
    Q_PROPERTY(QVariant lastDisconnectedAt READ lastDisconnectedAt NOTIFY lastDisconnectedAtChanged)
    Q_PROPERTY(QVariant candidates READ candidates NOTIFY candidatesChanged)
    Q_PROPERTY(QVariant selectedAddress READ selectedAddress NOTIFY selectedAddressChanged)
    Q_PROPERTY(QVariant battery READ battery NOTIFY batteryChanged)
    Q_PROPERTY(QVariant anc READ anc NOTIFY ancChanged)
    Q_PROPERTY(QVariant info READ info NOTIFY infoChanged)
    Q_PROPERTY(QVariant gestures READ gestures NOTIFY gesturesChanged)
    Q_PROPERTY(QVariant inEar READ inEar NOTIFY inEarChanged)
    Q_PROPERTY(QVariant autoPause READ autoPause NOTIFY autoPauseChanged)
    Q_PROPERTY(QVariant lowLatency READ lowLatency NOTIFY lowLatencyChanged)
    Q_PROPERTY(QVariant soundPreference READ soundPreference NOTIFY soundPreferenceChanged)
    Q_PROPERTY(QVariant spatialAudio READ spatialAudio NOTIFY spatialAudioChanged)
    Q_PROPERTY(QVariant equalizer READ equalizer NOTIFY equalizerChanged)
    Q_PROPERTY(QVariant offeredPresets READ offeredPresets NOTIFY offeredPresetsChanged)
    Q_PROPERTY(QVariant toggles READ toggles NOTIFY togglesChanged)
    Q_PROPERTY(QVariant devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(QVariant multiConnect READ multiConnect NOTIFY multiConnectChanged)
    Q_PROPERTY(QVariant earbudVolume READ earbudVolume NOTIFY earbudVolumeChanged)
    Q_PROPERTY(QVariant customEqualizers READ customEqualizers NOTIFY customEqualizersChanged)
    Q_PROPERTY(QVariant wear READ wear NOTIFY wearChanged)
    Q_PROPERTY(QVariant canControlComputerPlayback READ canControlComputerPlayback NOTIFY
                   canControlComputerPlaybackChanged)
    Q_PROPERTY(QVariant caseTone READ caseTone NOTIFY caseToneChanged)
    Q_PROPERTY(QVariant caseToneChangeable READ caseToneChangeable NOTIFY caseToneChangeableChanged)
    Q_PROPERTY(QVariant caseOpeningTone READ caseOpeningTone NOTIFY caseOpeningToneChanged)
    Q_PROPERTY(QVariant lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QVariant bluetoothProblem READ bluetoothProblem NOTIFY bluetoothProblemChanged)
    Q_PROPERTY(QVariant bringingAudio READ bringingAudio NOTIFY bringingAudioChanged)
    Q_PROPERTY(QVariant fitTest READ fitTest NOTIFY fitTestChanged)
    Q_PROPERTY(QVariant findingSide READ findingSide NOTIFY findingSideChanged)
    Q_PROPERTY(QVariant timedPlan READ timedPlan NOTIFY timedPlanChanged)
    Q_PROPERTY(QVariant visiblePresets READ visiblePresets NOTIFY visiblePresetsChanged)
    Q_PROPERTY(QVariant nextCustomEqualizerID READ nextCustomEqualizerID NOTIFY
                   nextCustomEqualizerIDChanged)
    Q_PROPERTY(
        QVariant customEqualizersRead READ customEqualizersRead NOTIFY customEqualizersReadChanged)
    Q_PROPERTY(QVariant restoreProgress READ restoreProgress NOTIFY restoreProgressChanged)
    Q_PROPERTY(bool backupBusy READ backupBusy NOTIFY backupBusyChanged)
    Q_PROPERTY(QString backupFileName READ backupFileName CONSTANT)
    Q_PROPERTY(
        QVariant pendingSharedProfile READ pendingSharedProfile NOTIFY pendingSharedProfileChanged)
    Q_PROPERTY(bool sharedProfileFailed READ sharedProfileFailed NOTIFY pendingSharedProfileChanged)
    // The update flow: see ClientModelUpdates.cpp.
    Q_PROPERTY(QVariantMap updateState READ updateState NOTIFY updatesChanged)
    Q_PROPERTY(QVariant releaseNotes READ releaseNotes NOTIFY updatesChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion NOTIFY updatesChanged)
    Q_PROPERTY(QVariantMap knownFirmware READ knownFirmware NOTIFY updatesChanged)

public:
    /// Over no client (null): every value at its start (status "noDevice", nothing read) and
    /// every operation ignored, until `setClient`.
    explicit ClientModel(FreeBudsClient* client, QObject* parent = nullptr);
    ~ClientModel() override;

    /// The model the views of this QML engine read (see ViewEngine::prepare); an empty one
    /// when none was set.
    static ClientModel* forEngine(QObject* engine);
    static void setForEngine(QObject* engine, ClientModel* model);

    FreeBudsClient* client() const { return client_; }
    void setClient(FreeBudsClient* client);

    QVariant status() const { return get(Field::status); }
    QVariant deviceName() const { return get(Field::deviceName); }
    QVariant lastConnectedAt() const { return get(Field::lastConnectedAt); }
    QVariant lastDisconnectedAt() const { return get(Field::lastDisconnectedAt); }
    QVariant candidates() const { return get(Field::candidates); }
    QVariant selectedAddress() const { return get(Field::selectedAddress); }
    QVariant battery() const { return get(Field::battery); }
    QVariant anc() const { return get(Field::anc); }
    QVariant info() const { return get(Field::info); }
    QVariant gestures() const { return get(Field::gestures); }
    QVariant inEar() const { return get(Field::inEar); }
    QVariant autoPause() const { return get(Field::autoPause); }
    QVariant lowLatency() const { return get(Field::lowLatency); }
    QVariant soundPreference() const { return get(Field::soundPreference); }
    QVariant spatialAudio() const { return get(Field::spatialAudio); }
    QVariant equalizer() const { return get(Field::equalizer); }
    QVariant offeredPresets() const { return get(Field::offeredPresets); }
    QVariant toggles() const { return get(Field::toggles); }
    QVariant devices() const { return get(Field::devices); }
    QVariant multiConnect() const { return get(Field::multiConnect); }
    QVariant earbudVolume() const { return get(Field::earbudVolume); }
    QVariant customEqualizers() const { return get(Field::customEqualizers); }
    QVariant wear() const { return get(Field::wear); }
    /// Whether players that are not MPRIS players can be paused (an X11 session with XTest).
    QVariant canControlComputerPlayback() const { return get(Field::canControlComputerPlayback); }
    QVariant caseTone() const { return get(Field::caseTone); }
    QVariant caseToneChangeable() const { return get(Field::caseToneChangeable); }
    QVariant caseOpeningTone() const { return get(Field::caseOpeningTone); }
    QVariant lastError() const { return get(Field::lastError); }
    QVariant bluetoothProblem() const { return get(Field::bluetoothProblem); }
    QVariant bringingAudio() const { return get(Field::bringingAudio); }
    QVariant fitTest() const { return get(Field::fitTest); }
    QVariant findingSide() const { return get(Field::findingSide); }
    /// {plan: "focus" or "sleep", endsAt: date}; undefined while no plan runs.
    QVariant timedPlan() const { return get(Field::timedPlan); }
    /// The preset ids to offer, in listing order: those the earbuds offer, classic, and the
    /// active one.
    QVariant visiblePresets() const { return get(Field::visiblePresets); }
    /// The id a new profile gets; undefined when the earbuds hold five.
    QVariant nextCustomEqualizerID() const { return get(Field::nextCustomEqualizerID); }
    QVariant customEqualizersRead() const { return get(Field::customEqualizersRead); }
    /// The last restore from a settings file: {state, done, total}, where state is
    /// "running", "finished" or "interrupted" and done counts the settings written so far
    /// of total; undefined before the first restore.
    QVariant restoreProgress() const { return get(Field::restoreProgress); }
    /// {name, gains} of the share link opened last that waits for the user's answer;
    /// undefined when none waits.
    QVariant pendingSharedProfile() const;
    /// The user agreed to add a shared profile and the earbuds could not take it; the
    /// prompt says so until `dismissSharedProfile`.
    bool sharedProfileFailed() const { return sharedProfileFailed_; }
    /// The shared-profile prompt is on screen: a profile waits for the answer, or the
    /// prompt says that it could not be added.
    bool isSharedProfilePromptOpen() const { return pendingShared_ || sharedProfileFailed_; }

    /// The code of one pinch slot (a `PinchKind` code, in a call or not); undefined when the
    /// earbuds have not reported it.
    Q_INVOKABLE QVariant pinchCode(int kind, bool inCall) const;

    // ---- Connection ----
    Q_INVOKABLE void start();
    Q_INVOKABLE void connectToComputer();
    Q_INVOKABLE void retryNow();
    Q_INVOKABLE void selectDevice(const QString& address);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void refreshForPanel();

    // ---- Settings and features ----
    // The client's setters (noise control, levels, switches, equalizer, gestures, devices,
    // find sound, fit test, timed plans, actions) are offered here as invokables taking
    // the same codes the properties publish. A code that names no case is ignored.

    /// A noise-control mode, cancelling level or awareness level by its code.
    Q_INVOKABLE void setANCMode(int mode);
    Q_INVOKABLE void setCancellationLevel(int level);
    Q_INVOKABLE void setAwarenessLevel(int level);
    /// Limited to 0 to 10 by the client.
    Q_INVOKABLE void setAdaptiveIntensity(int value);

    Q_INVOKABLE void setAutoPause(bool on);
    Q_INVOKABLE void setLowLatency(bool on);
    Q_INVOKABLE void setAdaptiveVolume(bool on);
    Q_INVOKABLE void setConversationAwareness(bool on);

    Q_INVOKABLE void setSingleEarbudANC(bool on);
    Q_INVOKABLE void setHeadControl(bool on);
    Q_INVOKABLE void setCaseTone(bool on);
    Q_INVOKABLE void setCaseOpeningTone(bool on);
    /// A `SoundPreference` code.
    Q_INVOKABLE void setSoundPreference(int code);
    /// A `SpatialAudio` code.
    Q_INVOKABLE void setSpatialAudio(int code);

    /// Gesture assignments: `side` is a `Side` code, `kind` a `PinchKind` code; the action
    /// codes are signed bytes (-1 is "nothing"), other numbers are ignored.
    Q_INVOKABLE void setPinch(int kind, bool inCall, int code);
    Q_INVOKABLE void setPinchHold(int side, int code);
    Q_INVOKABLE void setDoubleTap(int code);
    Q_INVOKABLE void setDoubleTapInCall(int code);
    Q_INVOKABLE void setTripleTap(int side, int code);
    Q_INVOKABLE void setHold(int side, int code);
    Q_INVOKABLE void setANCCycle(int code);
    Q_INVOKABLE void setSwipe(int code);

    /// The ignored apps with `entry` added (trimmed), or unchanged when it is empty, holds
    /// white space inside or is listed already in some case. Works without a client.
    Q_INVOKABLE QStringList addingIgnoredApp(const QString& entry, const QStringList& list) const;

    /// Plays the find sound on "left" or "right"; false when the client refuses.
    Q_INVOKABLE bool findEarbud(const QString& side);
    Q_INVOKABLE void stopFindingEarbud();

    /// Starts the ear-tip fit test; `fitTest` shows its progress and outcome.
    Q_INVOKABLE void startFitTest();

    /// "focus" or "sleep".
    Q_INVOKABLE void startTimedPlan(const QString& plan);
    Q_INVOKABLE void cancelTimedPlan();

    // ---- Equalizer profiles ----
    // A profile from the views is an id, a name and ten gains; other gain counts are
    // ignored and gains are held within the profile range.

    /// A preset or a custom profile by its id.
    Q_INVOKABLE void selectEqualizer(int id);
    Q_INVOKABLE void previewCustomEqualizer(int id, const QString& name, const QList<int>& gains);
    Q_INVOKABLE void saveCustomEqualizer(int id, const QString& name, const QList<int>& gains);
    /// Stores a new profile under the next free id, which stays taken until its save has
    /// ended; false when no id is free (or nothing can be stored).
    Q_INVOKABLE bool saveNewCustomEqualizer(const QString& name, const QList<int>& gains);
    /// The stored profile with this id.
    Q_INVOKABLE void deleteCustomEqualizer(int id);
    /// The editor closed without saving.
    Q_INVOKABLE void restoreEqualizerAfterPreview();
    /// The share link of a profile; empty when none can be made.
    Q_INVOKABLE QString shareLink(const QString& name, const QList<int>& gains) const;

    /// A link opened from outside: when it is a share link, its profile waits in
    /// `pendingSharedProfile` for the user's answer and true is returned. While the prompt
    /// is open already, a further share link is dropped (with a log line), so that a page
    /// opening link after link cannot pile questions up; true as well. Anything else is
    /// ignored: false.
    bool offerSharedProfile(const QUrl& url);
    /// The user agreed: the waiting profile is saved as a new one. False when nothing
    /// waited or the earbuds cannot take it (not connected, or five profiles already); in
    /// the latter case `sharedProfileFailed` is set.
    Q_INVOKABLE bool acceptSharedProfile();
    /// The user declined or closed the prompt: the waiting profile, or the failure, is
    /// dropped and the prompt is closed.
    Q_INVOKABLE void dismissSharedProfile();

    /// The gate that keeps one question on screen at a time across the program.
    QuestionGate& questions() { return questions_; }
    /// For the views' confirmations: `QuestionGate::open` and `close`. The view that asks
    /// passes itself: its turn ends when it is destroyed, closed or not.
    Q_INVOKABLE int openQuestion(const QString& what, QObject* view = nullptr) {
        return questions_.open(what, view);
    }
    Q_INVOKABLE void closeQuestion(int token) { questions_.close(token); }

    // ---- Hosts ----
    // A host is named by its id as `devices` lists it; an id the list does not hold is
    // ignored.

    /// Reads the list of hosts again; `devices` shows the answer.
    Q_INVOKABLE void refreshDevices();
    Q_INVOKABLE void connectHost(const QString& id);
    Q_INVOKABLE void disconnectHost(const QString& id);
    Q_INVOKABLE void setAudioPriority(const QString& id, bool enabled);
    Q_INVOKABLE void setVoicePriority(const QString& id, bool enabled);
    Q_INVOKABLE void setMultiConnect(bool on);
    Q_INVOKABLE void bringAudioToThisComputer();

    // ---- Settings file ----
    // The settings window chooses the file (proposing `backupFileName`) and calls these with
    // its local file URL. The file work runs away from the main thread; `backupBusy` is true
    // from the call until the file is written or the restore's writes are queued (or either
    // is refused), and a second call meanwhile is refused.

    /// The name proposed for a new settings file: "Tavelin settings.json".
    QString backupFileName() const;
    bool backupBusy() const { return backupBusy_; }
    /// Reads the earbuds afresh (while connected) and writes their settings to the file,
    /// replacing it whole. Ends with `exportFinished`; nothing is written when the earbuds
    /// hold settings that a restore would refuse. False, and no signal, when not started
    /// (no client, busy, or not a local file).
    Q_INVOKABLE bool exportSettings(const QUrl& file);
    /// Reads and checks the file, reads the earbuds afresh and queues the writes of the
    /// settings that differ. A file or state that is refused ends with `restoreRefused` and
    /// changes nothing; otherwise `restoreProgress` follows the writes and `restoreEnded`
    /// tells how they ended. False, and no signal, when not started (as for export).
    Q_INVOKABLE bool restoreSettings(const QUrl& file);
    /// The first half of `restoreSettings`, so that the user is asked only about a file
    /// that can be restored: reads and checks the file and ends with `settingsFileRead`.
    Q_INVOKABLE bool readSettingsFile(const QUrl& file);
    /// The second half: restores the file read last (once). False when none was read.
    Q_INVOKABLE bool restoreReadSettings();

    /// Whether the desktop's own Bluetooth settings can be opened: a known settings program
    /// is installed. Works without a client.
    Q_INVOKABLE bool canOpenBluetoothSettings() const;
    /// Starts the desktop's Bluetooth settings program; false when there is none or it did
    /// not start. Works without a client.
    Q_INVOKABLE bool openBluetoothSettings();
    /// How the settings program is found and started; tests replace them.
    std::function<std::optional<BluetoothSettingsProgram>()> findBluetoothSettings =
        &BluetoothSettingsProgram::forThisSession;
    std::function<bool(const BluetoothSettingsProgram&)> startBluetoothSettings =
        [](const BluetoothSettingsProgram& program) { return program.startDetached(); };
    // ---- Updates ----
    /// {kind, version, message}: `kind` is the state's case name ("idle", "available",
    /// "failed"...), `version` the offered version of the cases that carry one, `message`
    /// the text of "failed"; both empty otherwise. The version comes from the update feed:
    /// plain text only, as every update text here.
    QVariantMap updateState() const { return updateState_; }
    /// The offered version's notes in the user's language; undefined without any. Text from
    /// the update feed: shown as plain text only (`textFormat: Text.PlainText`).
    QVariant releaseNotes() const { return releaseNotes_; }
    QString currentVersion() const { return currentVersion_; }
    /// Model name to the newest firmware version, from the last feed that had a table.
    QVariantMap knownFirmware() const { return knownFirmware_; }
    /// The newer firmware offered for a model over its current version; undefined when none.
    Q_INVOKABLE QVariant newerFirmware(const QString& model, const QString& current) const;
    /// A check the user asked for: its failure is shown.
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void downloadUpdate();
    Q_INVOKABLE void installUpdate();

signals:
    void statusChanged();
    void deviceNameChanged();
    void lastConnectedAtChanged();
    void lastDisconnectedAtChanged();
    void candidatesChanged();
    void selectedAddressChanged();
    void batteryChanged();
    void ancChanged();
    void infoChanged();
    void gesturesChanged();
    void inEarChanged();
    void autoPauseChanged();
    void lowLatencyChanged();
    void soundPreferenceChanged();
    void spatialAudioChanged();
    void equalizerChanged();
    void offeredPresetsChanged();
    void togglesChanged();
    void devicesChanged();
    void multiConnectChanged();
    void earbudVolumeChanged();
    void customEqualizersChanged();
    void wearChanged();
    void canControlComputerPlaybackChanged();
    void caseToneChanged();
    void caseToneChangeableChanged();
    void caseOpeningToneChanged();
    void lastErrorChanged();
    void bluetoothProblemChanged();
    void bringingAudioChanged();
    void fitTestChanged();
    void findingSideChanged();
    void timedPlanChanged();
    void visiblePresetsChanged();
    void nextCustomEqualizerIDChanged();
    void customEqualizersReadChanged();
    void pendingSharedProfileChanged();
    void updatesChanged();
    void restoreProgressChanged();
    void backupBusyChanged();
    /// An export ended: `ok`, or the text to show.
    void exportFinished(bool ok, const QString& message);
    /// A restore was refused before anything was written; the text to show.
    void restoreRefused(const QString& message);
    /// `readSettingsFile` ended: `ok`, or the text to show.
    void settingsFileRead(bool ok, const QString& message);
    /// A restore's writes ended: "finished", or "interrupted" when the earbuds went away
    /// first (then `lastError` says that some settings were not restored).
    void restoreEnded(const QString& outcome);

private:
    enum class Field : std::size_t {
        status,
        deviceName,
        lastConnectedAt,
        lastDisconnectedAt,
        candidates,
        selectedAddress,
        battery,
        anc,
        info,
        gestures,
        inEar,
        autoPause,
        lowLatency,
        soundPreference,
        spatialAudio,
        equalizer,
        offeredPresets,
        toggles,
        devices,
        multiConnect,
        earbudVolume,
        customEqualizers,
        wear,
        canControlComputerPlayback,
        caseTone,
        caseToneChangeable,
        caseOpeningTone,
        lastError,
        bluetoothProblem,
        bringingAudio,
        fitTest,
        findingSide,
        timedPlan,
        visiblePresets,
        nextCustomEqualizerID,
        customEqualizersRead,
        restoreProgress,
        count,
    };
    static constexpr std::size_t fieldCount = static_cast<std::size_t>(Field::count);

    QVariant get(Field field) const { return values_[static_cast<std::size_t>(field)]; }
    /// The field's value now, read from the client (or the start value without one).
    QVariant read(Field field) const;
    template <typename Source> static QVariant readFrom(const Source& source, Field field);
    /// Re-reads every field and signals those that changed.
    void reload();
    /// The listed host with this id.
    std::optional<ConnectedDevice> host(const QString& id) const;
    /// A profile from the views, or nothing when its gains are not ten.
    static std::optional<CustomEqualizer> profile(int id, const QString& name,
                                                  const QList<int>& gains);
    /// Re-reads the update checker's state and signals when anything changed.
    void reloadUpdates();
    /// Whether a field that is costly to build is the same in the client as when it was
    /// last built; remembers the client's value when it is not.
    bool sourceUnchanged(Field field);

    void setBackupBusy(bool busy);
    QCoro::Task<> runExport(QPointer<FreeBudsClient> client, std::filesystem::path path);
    QCoro::Task<> runRestore(QPointer<FreeBudsClient> client, std::filesystem::path path);
    QCoro::Task<> runRead(std::filesystem::path path);
    QCoro::Task<> runRestoreOf(QPointer<FreeBudsClient> client, SettingsBackup backup);

    QPointer<FreeBudsClient> client_;
    QMetaObject::Connection restoreEndedConnection_;
    bool backupBusy_ = false;
    /// The settings file read last, waiting for the user to confirm its restore.
    std::optional<SettingsBackup> readBackup_;
    QMetaObject::Connection changedConnection_;
    QMetaObject::Connection destroyedConnection_;
    std::array<QVariant, fieldCount> values_;
    /// The profile of the share link that waits for the user's answer.
    std::optional<EqualizerShare::SharedProfile> pendingShared_;
    QuestionGate questions_;
    /// The gate's token while the shared-profile prompt is open.
    int promptQuestion_ = 0;
    bool sharedProfileFailed_ = false;
    QMetaObject::Connection updatesConnection_;
    QVariantMap updateState_;
    QVariant releaseNotes_;
    QString currentVersion_;
    QVariantMap knownFirmware_;
    struct SourceCache;
    std::unique_ptr<SourceCache> sources_;
};

} // namespace tavelin
