#include "Records/BatteryAlert.h"

namespace {

std::size_t combine(std::size_t seed, int value) {
    return seed ^ (std::hash<int>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

std::size_t
std::hash<tavelin::BatteryAlert>::operator()(const tavelin::BatteryAlert& alert) const noexcept {
    std::size_t seed = std::hash<std::size_t>{}(alert.value.index());
    if (const auto* earbuds = std::get_if<tavelin::BatteryAlert::Earbuds>(&alert.value)) {
        seed = combine(seed, earbuds->threshold);
        return combine(seed, earbuds->level);
    }
    return combine(seed, std::get<tavelin::BatteryAlert::CaseLow>(alert.value).level);
}
