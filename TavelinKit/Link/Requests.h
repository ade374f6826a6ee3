#pragma once

#include "Link/AwarenessLevel.h"
#include "Link/CustomEqualizer.h"
#include "Link/CustomEqualizerAction.h"
#include "Link/EqualizerPreset.h"
#include "Link/HuaweiPacket.h"

#include <cstdint>
#include <optional>

namespace tavelin::Requests {

// Builders of the packets whose layout needs more than one line. Everything else is built
// where it is sent, with HuaweiPacket::read or HuaweiPacket::write.

/// Selects a preset (0x2B49). Classic is not a preset the earbuds know: it goes out as a
/// fixed custom profile with the id 201.
HuaweiPacket equalizer(EqualizerPreset preset);

/// Awareness with its level (0x2B04); the adaptive level carries an intensity, 5 when
/// absent, clamped into 0 to 10.
HuaweiPacket awareness(AwarenessLevel level, std::optional<int> adaptiveIntensity);

/// Switches one feature of 0x2BB4.
HuaweiPacket feature(std::uint8_t type, std::uint8_t value);

/// The case-options block read from the earbuds, sent back with its tone byte set.
HuaweiPacket caseOpeningTone(bool on, Bytes block);

/// A custom profile definition (0x2B49) for preview, save or delete. Nothing when the id
/// does not fit one byte or there are more than 255 gains: such a packet could not say
/// what it means.
std::optional<HuaweiPacket> customEqualizer(const CustomEqualizer& profile,
                                            CustomEqualizerAction action);

} // namespace tavelin::Requests
