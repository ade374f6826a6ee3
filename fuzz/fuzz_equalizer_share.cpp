// Reads arbitrary text as a share link and checks that whatever is accepted is a profile
// the earbuds can take, and that writing it as a link and reading that gives it back.
#include "Client/EqualizerShare.h"
#include "Link/CustomEqualizer.h"

#include <cstdint>
#include <cstdlib>

using namespace tavelin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto profile = EqualizerShare::decode(QUrl(text));
    if (!profile) {
        return 0;
    }
    if (profile->name.isEmpty() || profile->name.toUtf8().size() > CustomEqualizer::maxNameBytes ||
        profile->gains.size() != CustomEqualizer::bandCount) {
        std::abort();
    }
    if (CustomEqualizer::refusedCharacter(profile->name)) {
        std::abort();
    }
    for (const int gain : profile->gains) {
        if (!CustomEqualizer::gainRange.contains(gain)) {
            std::abort();
        }
    }
    const auto link = EqualizerShare::encode(profile->name, profile->gains);
    if (!link || EqualizerShare::decode(*link) != profile) {
        std::abort();
    }
    return 0;
}
