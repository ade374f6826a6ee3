#include "Client/FreeBudsClient.h"

#include "Link/CommandID.h"
#include "Link/FeatureCode.h"
#include "Link/Requests.h"
#include "Link/WireEnum.h"
#include "Support/Checked.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace tavelin {

namespace {

using Code = SettingRow::Code;

constexpr int unreadIntensity = 5;

/// The wire byte of a code; gesture codes go out as their two's-complement byte.
std::uint8_t octet(int value) {
    return static_cast<std::uint8_t>(value);
}

template <typename E> Code codeOf(const std::optional<E>& value) {
    return value ? Code(code(*value)) : std::nullopt;
}

template <typename E> std::optional<E> caseOf(Code value) {
    return value ? fromCode<E>(*value) : std::nullopt;
}

/// The case of a code that a setter made from a case, so it always has one.
template <typename E> E knownCase(int value) {
    return fromCode<E>(value).value_or(allCases<E>().front());
}

Code flagCode(std::optional<bool> on) {
    return on ? Code(*on ? 1 : 0) : std::nullopt;
}

std::optional<bool> flagOf(Code value) {
    return value ? std::optional<bool>(*value == 1) : std::nullopt;
}

Code gestureCode(std::optional<std::int8_t> value) {
    return value ? Code(*value) : std::nullopt;
}

std::optional<std::int8_t> gestureOf(Code value) {
    return value ? checkedCast<std::int8_t>(*value) : std::nullopt;
}

std::uint8_t sideTag(Side side, std::uint8_t left, std::uint8_t right) {
    return side == Side::left ? left : right;
}

/// 0 for the hold kind, 1 for a slot used in calls, 2 for the others.
std::uint8_t pinchSlotByte(const PinchSlot& slot) {
    if (slot.kind == PinchKind::hold) {
        return 0;
    }
    return slot.inCall ? 1 : 2;
}

HuaweiPacket featureRead(std::uint8_t feature) {
    return HuaweiPacket::write(CommandID::feature, {{1, {feature}}, {2, {}}});
}

/// A code sent to both earbuds in items 1 and 2.
HuaweiPacket bothEarbuds(std::uint16_t command, int value) {
    return HuaweiPacket::write(command, {{1, {octet(value)}}, {2, {octet(value)}}});
}

HuaweiPacket single(std::uint16_t command, int value) {
    return HuaweiPacket::write(command, {{1, {octet(value)}}});
}

} // namespace

const SettingRow& FreeBudsClient::settingRow(EarbudSetting setting) {
    // Built once; the lambdas inside reach the client's fields as its own code does.
    static const std::vector<SettingRow> table = [] {
        using Target = SettingTarget;
        using Client = FreeBudsClient;
        using Field = std::optional<std::int8_t> GestureSettings::*;

        // Accessors of published values, as pairs of read and publish.
        struct Access {
            std::function<Code(const Client&, const Target&)> read;
            std::function<void(Client&, const Target&, Code)> publish;
        };
        const auto ancField = []<typename Enum>(std::optional<Enum> ANCState::*field) {
            return Access{[field](const Client& c, const Target&) { return codeOf(c.anc_.*field); },
                          [field](Client& c, const Target&, Code v) {
                              ANCState next = c.anc_;
                              next.*field = caseOf<Enum>(v);
                              c.publish(c.anc_, next);
                          }};
        };
        const auto intensity =
            Access{[](const Client& c, const Target&) { return c.anc_.adaptiveIntensity; },
                   [](Client& c, const Target&, Code v) {
                       ANCState next = c.anc_;
                       next.adaptiveIntensity = v;
                       c.publish(c.anc_, next);
                   }};
        const auto toggle = [](std::optional<bool> ToggleState::*field) {
            return Access{
                [field](const Client& c, const Target&) { return flagCode(c.toggles_.*field); },
                [field](Client& c, const Target&, Code v) {
                    ToggleState next = c.toggles_;
                    next.*field = flagOf(v);
                    c.publish(c.toggles_, next);
                }};
        };
        const auto flag = [](std::optional<bool> Client::*field) {
            return Access{
                [field](const Client& c, const Target&) { return flagCode(c.*field); },
                [field](Client& c, const Target&, Code v) { c.publish(c.*field, flagOf(v)); }};
        };
        const auto gesture = [](Field left, Field right) {
            const auto pick = [left, right](const Target& t) {
                return t.side == Side::left ? left : right;
            };
            return Access{[pick](const Client& c, const Target& t) {
                              return gestureCode(c.gestures_.*pick(t));
                          },
                          [pick](Client& c, const Target& t, Code v) {
                              GestureSettings next = c.gestures_;
                              next.*pick(t) = gestureOf(v);
                              c.publish(c.gestures_, next);
                          }};
        };
        const auto pinchEntry =
            Access{[](const Client& c, const Target& t) {
                       const auto found = c.gestures_.pinch.find(t.slot);
                       return found == c.gestures_.pinch.end() ? Code() : Code(found->second);
                   },
                   [](Client& c, const Target& t, Code v) {
                       GestureSettings next = c.gestures_;
                       if (const auto value = gestureOf(v)) {
                           next.pinch[t.slot] = *value;
                       } else {
                           next.pinch.erase(t.slot);
                       }
                       c.publish(c.gestures_, next);
                   }};

        const auto row = [](EarbudSetting s, Access access, decltype(SettingRow::write) write,
                            bool awaitAck, decltype(SettingRow::readBack) readBack,
                            RevertRule rule) {
            return SettingRow{s,
                              std::move(access.read),
                              std::move(access.publish),
                              write,
                              awaitAck,
                              std::move(readBack),
                              rule};
        };
        const auto fixedRead = [](HuaweiPacket packet) {
            return [packet](const Target&) { return packet; };
        };
        const auto feature = [](std::uint8_t code) {
            return [code](const Client&, const Target&, int v) {
                return Requests::feature(code, octet(v));
            };
        };
        const auto fixedWrite = [](auto build) {
            return [build](const Client&, const Target&, int v) { return build(v); };
        };

        constexpr bool ack = true;
        constexpr bool noAck = false;
        constexpr auto conditional = RevertRule::conditional;
        constexpr auto unconditional = RevertRule::unconditional;
        using E = EarbudSetting;
        using G = GestureSettings;
        const auto ancRead = fixedRead(HuaweiPacket::read(CommandID::noiseControl, {1, 2}));

        return std::vector<SettingRow>{
            row(E::ancMode, ancField(&ANCState::mode), fixedWrite([](int v) {
                    // The second byte switches the mode and keeps its level; off takes 0.
                    return HuaweiPacket::write(CommandID::setNoiseControl,
                                               {{1, {octet(v), octet(v == 0 ? 0x00 : 0xFF)}}});
                }),
                noAck, ancRead, conditional),
            // Level writes always name their mode; the mode the earbuds end up in comes back
            // with the read-back.
            row(E::cancellationLevel, ancField(&ANCState::cancellationLevel), fixedWrite([](int v) {
                    return HuaweiPacket::write(
                        CommandID::setNoiseControl,
                        {{1, {octet(code(ANCMode::cancellation)), octet(v)}}});
                }),
                noAck, ancRead, conditional),
            row(
                E::awarenessLevel, ancField(&ANCState::awarenessLevel),
                [](const Client& c, const Target&, int v) {
                    return Requests::awareness(knownCase<AwarenessLevel>(v),
                                               c.anc_.adaptiveIntensity);
                },
                noAck, ancRead, conditional),
            row(E::adaptiveIntensity, intensity, fixedWrite([](int v) {
                    return HuaweiPacket::write(
                        CommandID::setNoiseControl,
                        {{1,
                          {octet(code(ANCMode::awareness)), octet(code(AwarenessLevel::adaptive))}},
                         {3, {1}},
                         {4, {octet(v)}}});
                }),
                noAck, ancRead, conditional),
            row(E::spatialAudio,
                Access{[](const Client& c, const Target&) { return codeOf(c.spatialAudio_); },
                       [](Client& c, const Target&, Code v) {
                           c.publish(c.spatialAudio_, caseOf<SpatialAudio>(v));
                       }},
                feature(FeatureCode::spatialAudio), ack,
                fixedRead(featureRead(FeatureCode::spatialAudio)), unconditional),
            row(E::adaptiveVolume, toggle(&ToggleState::adaptiveVolume),
                feature(FeatureCode::adaptiveVolume), ack,
                fixedRead(featureRead(FeatureCode::adaptiveVolume)), unconditional),
            row(E::conversationAwareness, toggle(&ToggleState::conversationAwareness),
                feature(FeatureCode::conversationAwareness), ack,
                fixedRead(featureRead(FeatureCode::conversationAwareness)), unconditional),
            row(E::singleEarbudANC, toggle(&ToggleState::singleEarbudANC),
                feature(FeatureCode::singleEarbudANC), ack,
                fixedRead(featureRead(FeatureCode::singleEarbudANC)), unconditional),
            row(E::headControl, toggle(&ToggleState::headControl),
                feature(FeatureCode::headControl), ack,
                fixedRead(featureRead(FeatureCode::headControl)), unconditional),
            row(E::equalizer,
                Access{[](const Client& c, const Target&) { return c.equalizer_; },
                       [](Client& c, const Target&, Code v) { c.publish(c.equalizer_, v); }},
                fixedWrite(
                    [](int v) { return Requests::equalizer(knownCase<EqualizerPreset>(v)); }),
                noAck, fixedRead(HuaweiPacket::read(CommandID::equalizer, {2})), unconditional),
            row(E::autoPause, flag(&Client::autoPause_),
                fixedWrite([](int v) { return single(CommandID::setAutoPause, v); }), ack,
                fixedRead(HuaweiPacket::read(CommandID::autoPause, {1})), unconditional),
            row(E::lowLatency, flag(&Client::lowLatency_),
                fixedWrite([](int v) { return single(CommandID::lowLatency, v); }), ack,
                fixedRead(HuaweiPacket::read(CommandID::lowLatency, {2})), unconditional),
            row(E::soundPreference,
                Access{[](const Client& c, const Target&) { return codeOf(c.soundPreference_); },
                       [](Client& c, const Target&, Code v) {
                           c.publish(c.soundPreference_, caseOf<SoundPreference>(v));
                       }},
                fixedWrite([](int v) { return single(CommandID::setSoundPreference, v); }), ack,
                fixedRead(HuaweiPacket::read(CommandID::soundPreference, {1})), unconditional),
            row(E::caseTone, flag(&Client::caseTone_),
                fixedWrite([](int v) { return single(CommandID::caseTone, v); }), ack,
                fixedRead(HuaweiPacket::read(CommandID::caseTone, {2, 3})), unconditional),
            // The whole block goes back with only the tone byte changed.
            row(
                E::caseOpeningTone, flag(&Client::caseOpeningTone_),
                [](const Client& c, const Target&, int v) {
                    return Requests::caseOpeningTone(v == 1, c.caseOptionsBlock_);
                },
                ack, fixedRead(featureRead(FeatureCode::caseOptions)), unconditional),
            // The same code goes to both earbuds.
            row(
                E::pinch, pinchEntry,
                [](const Client&, const Target& t, int v) {
                    return HuaweiPacket::write(CommandID::setPinch,
                                               {{1, {octet(code(t.slot.kind))}},
                                                {2, {pinchSlotByte(t.slot)}},
                                                {3, {octet(v)}},
                                                {4, {octet(v)}}});
                },
                ack, [](const Target& t) { return pinchRead(t.slot); }, conditional),
            row(
                E::pinchHold, gesture(&G::pinchHoldLeft, &G::pinchHoldRight),
                [](const Client&, const Target& t, int v) {
                    return HuaweiPacket::write(CommandID::setPinch,
                                               {{1, {octet(code(PinchKind::hold))}},
                                                {2, {0}},
                                                {sideTag(t.side, 3, 4), {octet(v)}}});
                },
                ack, fixedRead(pinchRead(PinchSlot{PinchKind::hold, false})), conditional),
            row(E::doubleTap, gesture(&G::doubleTap, &G::doubleTap),
                fixedWrite([](int v) { return bothEarbuds(CommandID::setDoubleTap, v); }), ack,
                fixedRead(HuaweiPacket::read(CommandID::doubleTap, {1, 2, 4})), conditional),
            row(E::doubleTapInCall, gesture(&G::doubleTapInCall, &G::doubleTapInCall),
                fixedWrite([](int v) {
                    return HuaweiPacket::write(CommandID::setDoubleTap, {{4, {octet(v)}}});
                }),
                ack, fixedRead(HuaweiPacket::read(CommandID::doubleTap, {1, 2, 4})), conditional),
            row(
                E::tripleTap, gesture(&G::tripleTapLeft, &G::tripleTapRight),
                [](const Client&, const Target& t, int v) {
                    return HuaweiPacket::write(CommandID::setTripleTap,
                                               {{sideTag(t.side, 1, 2), {octet(v)}}});
                },
                ack, fixedRead(HuaweiPacket::read(CommandID::tripleTap, {1, 2})), conditional),
            row(
                E::hold, gesture(&G::holdLeft, &G::holdRight),
                [](const Client&, const Target& t, int v) {
                    return HuaweiPacket::write(CommandID::setHold,
                                               {{sideTag(t.side, 1, 2), {octet(v)}}});
                },
                ack, fixedRead(HuaweiPacket::read(CommandID::hold, {1, 2})), conditional),
            row(E::ancCycle, gesture(&G::ancCycle, &G::ancCycle),
                fixedWrite([](int v) { return bothEarbuds(CommandID::setANCCycle, v); }), ack,
                fixedRead(HuaweiPacket::read(CommandID::ancCycle, {1, 2})), conditional),
            row(E::swipe, gesture(&G::swipe, &G::swipe),
                fixedWrite([](int v) { return bothEarbuds(CommandID::setSwipe, v); }), ack,
                fixedRead(HuaweiPacket::read(CommandID::swipe, {1, 2})), conditional),
        };
    }();

    const auto found = std::find_if(table.begin(), table.end(), [setting](const SettingRow& r) {
        return r.setting == setting;
    });
    Q_ASSERT(found != table.end()); // every setting has its row
    return *found;
}

FreeBudsClient::Revert FreeBudsClient::showSetting(EarbudSetting setting,
                                                   const SettingTarget& target, int value) {
    const SettingRow& row = settingRow(setting);
    if (row.revert == RevertRule::conditional) {
        return show([this, &row, target] { return row.read(*this, target); },
                    [this, &row, target](Code v) { row.publish(*this, target, v); }, Code(value));
    }
    const Code old = row.read(*this, target);
    row.publish(*this, target, value);
    return putBack(setting, target, old);
}

FreeBudsClient::Revert FreeBudsClient::putBack(EarbudSetting setting, const SettingTarget& target,
                                               std::optional<int> old) {
    const SettingRow* row = &settingRow(setting);
    QPointer<FreeBudsClient> self(this);
    return [self, row, target, old] {
        if (!self || self->destroying_) {
            return;
        }
        row->publish(*self, target, old);
    };
}

void FreeBudsClient::sendSetting(EarbudSetting setting, const SettingTarget& target, int value,
                                 Revert revert) {
    const SettingRow& row = settingRow(setting);
    change(row.write(*this, target, value), row.awaitAck, row.readBack(target), std::move(revert));
}

void FreeBudsClient::applySetting(EarbudSetting setting, const SettingTarget& target, int value) {
    Revert revert = showSetting(setting, target, value);
    sendSetting(setting, target, value, std::move(revert));
}

void FreeBudsClient::setANCMode(ANCMode mode) {
    if (!applyingPlan_) {
        cancelTimedPlan();
    }
    applySetting(EarbudSetting::ancMode, {}, code(mode));
}

void FreeBudsClient::setCancellationLevel(CancellationLevel level) {
    applySetting(EarbudSetting::cancellationLevel, {}, code(level));
}

void FreeBudsClient::setAwarenessLevel(AwarenessLevel level) {
    if (level != AwarenessLevel::adaptive) {
        applySetting(EarbudSetting::awarenessLevel, {}, code(level));
        return;
    }
    // The adaptive level carries its intensity, which is shown and taken back with it.
    const int intensity = anc_.adaptiveIntensity.value_or(unreadIntensity);
    Revert levelBack = showSetting(EarbudSetting::awarenessLevel, {}, code(level));
    Revert intensityBack = showSetting(EarbudSetting::adaptiveIntensity, {}, intensity);
    sendSetting(EarbudSetting::awarenessLevel, {}, code(level),
                [levelBack = std::move(levelBack), intensityBack = std::move(intensityBack)] {
                    levelBack();
                    intensityBack();
                });
}

void FreeBudsClient::setAdaptiveIntensity(int value) {
    applySetting(EarbudSetting::adaptiveIntensity, {}, std::clamp(value, 0, 10));
}

void FreeBudsClient::setSpatialAudio(SpatialAudio value) {
    applySetting(EarbudSetting::spatialAudio, {}, code(value));
}

void FreeBudsClient::setAdaptiveVolume(bool on) {
    applySetting(EarbudSetting::adaptiveVolume, {}, on ? 1 : 0);
}

void FreeBudsClient::setConversationAwareness(bool on) {
    applySetting(EarbudSetting::conversationAwareness, {}, on ? 1 : 0);
}

void FreeBudsClient::setSingleEarbudANC(bool on) {
    applySetting(EarbudSetting::singleEarbudANC, {}, on ? 1 : 0);
}

void FreeBudsClient::setHeadControl(bool on) {
    applySetting(EarbudSetting::headControl, {}, on ? 1 : 0);
}

void FreeBudsClient::setEqualizer(EqualizerPreset preset) {
    applySetting(EarbudSetting::equalizer, {}, code(preset));
}

void FreeBudsClient::setAutoPause(bool on) {
    Revert revert = showSetting(EarbudSetting::autoPause, {}, on ? 1 : 0);
    // Pausing the media needs the media keys; ask while the user is thinking about it.
    if (on) {
        askForPlaybackControlIfNeeded();
    }
    sendSetting(EarbudSetting::autoPause, {}, on ? 1 : 0, std::move(revert));
}

void FreeBudsClient::askForPlaybackControlIfNeeded() {
    const bool trusted = canControlPlayback_ && canControlPlayback_();
    if (trusted || askedForAccessibility_) {
        return;
    }
    askedForAccessibility_ = true;
    if (promptForPlaybackControl) {
        promptForPlaybackControl();
    }
}

void FreeBudsClient::setLowLatency(bool on) {
    applySetting(EarbudSetting::lowLatency, {}, on ? 1 : 0);
}

void FreeBudsClient::setSoundPreference(SoundPreference value) {
    applySetting(EarbudSetting::soundPreference, {}, code(value));
}

void FreeBudsClient::setCaseTone(bool on) {
    applySetting(EarbudSetting::caseTone, {}, on ? 1 : 0);
}

void FreeBudsClient::setCaseOpeningTone(bool on) {
    if (caseOptionsBlock_.empty()) {
        return;
    }
    const std::optional<bool> old = caseOpeningTone_;
    publish(caseOpeningTone_, std::optional(on));
    runCaseOpeningTone(on, old);
}

QCoro::Task<> FreeBudsClient::runCaseOpeningTone(bool on, std::optional<bool> old) {
    const auto g = guard();
    // The block holds other case options: write back exactly what the earbuds hold now.
    HuaweiPacket fresh = featureRead(FeatureCode::caseOptions);
    const RequestResult result = co_await request(std::move(fresh), requestTimeout);
    if (gone(g)) {
        co_return;
    }
    const std::optional<bool> previous = result.ok() ? caseOpeningTone_ : old;
    if (caseOptionsBlock_.empty()) {
        publish(caseOpeningTone_, previous);
        co_return;
    }
    publish(caseOpeningTone_, std::optional(on));
    sendSetting(EarbudSetting::caseOpeningTone, {}, on ? 1 : 0,
                putBack(EarbudSetting::caseOpeningTone, {}, flagCode(previous)));
}

void FreeBudsClient::setPinch(const PinchSlot& slot, std::int8_t code) {
    applySetting(EarbudSetting::pinch, SettingTarget{Side::left, slot}, code);
}

void FreeBudsClient::setPinchHold(Side side, std::int8_t code) {
    applySetting(EarbudSetting::pinchHold, SettingTarget{side, {}}, code);
}

void FreeBudsClient::setDoubleTap(std::int8_t code) {
    applySetting(EarbudSetting::doubleTap, {}, code);
}

void FreeBudsClient::setDoubleTapInCall(std::int8_t code) {
    applySetting(EarbudSetting::doubleTapInCall, {}, code);
}

void FreeBudsClient::setTripleTap(Side side, std::int8_t code) {
    applySetting(EarbudSetting::tripleTap, SettingTarget{side, {}}, code);
}

void FreeBudsClient::setHold(Side side, std::int8_t code) {
    applySetting(EarbudSetting::hold, SettingTarget{side, {}}, code);
}

void FreeBudsClient::setANCCycle(std::int8_t code) {
    applySetting(EarbudSetting::ancCycle, {}, code);
}

void FreeBudsClient::setSwipe(std::int8_t code) {
    applySetting(EarbudSetting::swipe, {}, code);
}

} // namespace tavelin
