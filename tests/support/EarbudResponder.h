#pragma once

#include "Link/CommandID.h"
#include "Link/HuaweiPacket.h"
#include "support/EarbudState.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

/// What earbuds do with one packet from the client, and the packets they build from their
/// state. No transport and no time: EmulatedEarbuds adds those.
namespace tavelin::test::EarbudResponder {

/// The form of the acknowledgement of a write: a packet of the write's id, either without
/// items or with the status item 1 = [0].
enum class Ack { empty, status };

/// The packets the earbuds send back for `packet`, in order, after applying it to `state`
/// when it is a write. A read is answered from the state; a write is applied and
/// acknowledged. Nothing for a command id the earbuds do not know (they stay silent).
///
/// How writes act: a noise-control write switches to its mode and sets that mode's level
/// (0xFF keeps it); saving a profile stores it (at most five) and makes it active;
/// deleting the active profile falls back to the adaptive preset (17); selecting an id that
/// is neither a preset nor a stored profile changes nothing; connect steps (4, 6, 1) and
/// disconnect steps (5, 7, 2) set a host's connection, 8 and 9 give and take its audio
/// priority; a find-sound play or stop sets `sounding`; the fit test's start sets
/// `measuringFit`, and its status query reports `fitResults` while it runs.
std::optional<std::vector<HuaweiPacket>> respond(EarbudState& state, const HuaweiPacket& packet,
                                                 Ack ack = Ack::empty);

/// The battery items 1, 2 and 3 under `command` (the answer 0x0108 or the report 0x0127).
HuaweiPacket battery(const EarbudState& state, std::uint16_t command = CommandID::battery);
/// The wear items 1 to 4 (0x2B25), as answer and as report.
HuaweiPacket wear(const EarbudState& state);
/// A device event (0x2B36) for the known host with this id: 5 = [address, state byte],
/// 7 = [the voice-priority host's address, or six zero bytes], 9 = [address, audio flag].
/// Only item 7 when no host has the id.
HuaweiPacket deviceEvent(const EarbudState& state, const QString& id);
/// The host list answer (0x2B31): one packet per host; a single packet without items
/// when the earbuds know no host.
std::vector<HuaweiPacket> devices(const EarbudState& state);
/// The state byte of a host: 0 not connected, 0x01 connected, 0x09 connected and playing.
std::uint8_t hostStateByte(const ConnectedDevice& device);
/// Six bytes as the twelve lower-case hex digits of a host id.
QString hostID(const Bytes& address);

} // namespace tavelin::test::EarbudResponder
