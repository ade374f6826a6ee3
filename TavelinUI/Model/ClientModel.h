#pragma once

#include "Automation/MacPlayback.h"
#include "Client/FreeBudsClient.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQmlIntegration>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tavelin {

/// The device client as the views see it: its published state as QML properties and its
/// operations as invokables (QML singleton `Client`).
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
    QML_NAMED_ELEMENT(Client)
    QML_SINGLETON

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
    Q_PROPERTY(QVariant canControlMacPlayback READ canControlMacPlayback NOTIFY
                   canControlMacPlaybackChanged)
    Q_PROPERTY(QVariant caseTone READ caseTone NOTIFY caseToneChanged)
    Q_PROPERTY(QVariant caseToneChangeable READ caseToneChangeable NOTIFY caseToneChangeableChanged)
    Q_PROPERTY(QVariant caseOpeningTone READ caseOpeningTone NOTIFY caseOpeningToneChanged)
    Q_PROPERTY(QVariant lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QVariant bluetoothProblem READ bluetoothProblem NOTIFY bluetoothProblemChanged)
    Q_PROPERTY(QVariant bringingAudio READ bringingAudio NOTIFY bringingAudioChanged)
    Q_PROPERTY(QVariant fitTest READ fitTest NOTIFY fitTestChanged)
    Q_PROPERTY(QVariant findingSide READ findingSide NOTIFY findingSideChanged)
    Q_PROPERTY(QVariant timedPlan READ timedPlan NOTIFY timedPlanChanged)

public:
    /// Over no client (null): every value at its start (status "noDevice", nothing read) and
    /// every operation ignored, until `setClient`. There is no default constructor, so QML
    /// makes the singleton through `create`.
    explicit ClientModel(FreeBudsClient* client, QObject* parent = nullptr);
    ~ClientModel() override;

    /// The model the views of this engine read (see ViewEngine::prepare); an empty one when
    /// none was set.
    static ClientModel* create(QQmlEngine* engine, QJSEngine* scriptEngine);
    static ClientModel* forEngine(QQmlEngine* engine);
    static void setForEngine(QQmlEngine* engine, ClientModel* model);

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
    QVariant canControlMacPlayback() const { return get(Field::canControlMacPlayback); }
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

    /// The code of one pinch slot (a `PinchKind` code, in a call or not); undefined when the
    /// earbuds have not reported it.
    Q_INVOKABLE QVariant pinchCode(int kind, bool inCall) const;

    // ---- Connection ----
    Q_INVOKABLE void start();
    Q_INVOKABLE void connectToMac();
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

    /// "focus" or "sleep".
    Q_INVOKABLE void startTimedPlan(const QString& plan);
    Q_INVOKABLE void cancelTimedPlan();

    /// The settings page where a Bluetooth problem (as `bluetoothProblem` names it) is
    /// fixed; empty for any other text.
    Q_INVOKABLE QUrl bluetoothSettingsURL(const QString& problem) const;

    /// Repairs the permission to press the Play/Pause key and asks for it again; the client
    /// shows the outcome in `canControlMacPlayback` at its next step. Works without a client.
    Q_INVOKABLE void repairPlaybackAccess();
    /// What `repairPlaybackAccess` runs; tests replace it.
    std::function<void()> repairPlaybackAccessAction = &MacPlayback::repairAndRequestAccess;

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
    void canControlMacPlaybackChanged();
    void caseToneChanged();
    void caseToneChangeableChanged();
    void caseOpeningToneChanged();
    void lastErrorChanged();
    void bluetoothProblemChanged();
    void bringingAudioChanged();
    void fitTestChanged();
    void findingSideChanged();
    void timedPlanChanged();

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
        canControlMacPlayback,
        caseTone,
        caseToneChangeable,
        caseOpeningTone,
        lastError,
        bluetoothProblem,
        bringingAudio,
        fitTest,
        findingSide,
        timedPlan,
        count,
    };
    static constexpr std::size_t fieldCount = static_cast<std::size_t>(Field::count);

    QVariant get(Field field) const { return values_[static_cast<std::size_t>(field)]; }
    /// The field's value now, read from the client (or the start value without one).
    QVariant read(Field field) const;
    template <typename Source> static QVariant readFrom(const Source& source, Field field);
    /// Re-reads every field and signals those that changed.
    void reload();
    /// Whether a field that is costly to build is the same in the client as when it was
    /// last built; remembers the client's value when it is not.
    bool sourceUnchanged(Field field);

    QPointer<FreeBudsClient> client_;
    QMetaObject::Connection changedConnection_;
    QMetaObject::Connection destroyedConnection_;
    std::array<QVariant, fieldCount> values_;
    struct SourceCache;
    std::unique_ptr<SourceCache> sources_;
};

} // namespace tavelin
