// A settings file comes from wherever the user picked it: reading it must never crash, and
// every file it accepts must write back to a document that reads as the same record.
#include "Client/SettingsBackup.h"

#include <cstdint>
#include <cstdlib>
#include <variant>

using namespace tavelin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const auto read = SettingsBackup::decode(bytes);
    const auto* backup = std::get_if<SettingsBackup>(&read);
    if (!backup) {
        return 0;
    }
    const QByteArray again = backup->encoded();
    const auto back = SettingsBackup::decode(again);
    const auto* same = std::get_if<SettingsBackup>(&back);
    if (!same || !(*same == *backup) || same->encoded() != again) {
        std::abort();
    }
    return 0;
}
