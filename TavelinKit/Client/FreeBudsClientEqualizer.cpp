#include "Client/FreeBudsClient.h"

#include "Link/CommandID.h"
#include "Link/Requests.h"
#include "Link/WireEnum.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace tavelin {

namespace {

HuaweiPacket activeEqualizerRead() {
    return HuaweiPacket::read(CommandID::equalizer, {2});
}

/// Gives a held profile id back once: when told, or at the latest when the last copy of
/// the save's follow-ups goes, whichever way the save ended (its task may end without
/// either follow-up, or be dropped with the client).
class ProfileIDHold {
public:
    explicit ProfileIDHold(std::function<void()> release) : release_(std::move(release)) {}
    ~ProfileIDHold() { end(); }
    ProfileIDHold(const ProfileIDHold&) = delete;
    ProfileIDHold& operator=(const ProfileIDHold&) = delete;

    void end() {
        if (auto release = std::exchange(release_, nullptr)) {
            release();
        }
    }

private:
    std::function<void()> release_;
};

} // namespace

void FreeBudsClient::selectEqualizer(int id) {
    if (id < 0 || id > 255) {
        return; // no such id can go on the wire
    }
    if (const auto preset = fromCode<EqualizerPreset>(id)) {
        setEqualizer(*preset);
        return;
    }
    const std::optional<int> old = equalizer_;
    publish(equalizer_, std::optional(id));
    const auto g = guard();
    HuaweiPacket select =
        HuaweiPacket::write(CommandID::setEqualizer, {{1, {static_cast<std::uint8_t>(id)}}});
    change(std::move(select), false, activeEqualizerRead(), [this, g, old] {
        if (!gone(g)) {
            publish(equalizer_, old);
        }
    });
}

std::optional<int> FreeBudsClient::nextCustomEqualizerID() const {
    // Before the read, an id free in the empty list may be a stored profile of the user's.
    if (!customEqualizersRead_ ||
        customEqualizers_.size() >= static_cast<std::size_t>(CustomEqualizer::maxProfiles)) {
        return std::nullopt;
    }
    std::vector<int> used(savingProfileIDs_.begin(), savingProfileIDs_.end());
    for (const CustomEqualizer& profile : customEqualizers_) {
        used.push_back(profile.id);
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // A new profile still being saved takes one of the five places already.
    if (used.size() >= static_cast<std::size_t>(CustomEqualizer::maxProfiles)) {
        return std::nullopt;
    }
    return CustomEqualizer::lowestFreeID(used);
}

void FreeBudsClient::previewCustomEqualizer(const CustomEqualizer& profile) {
    if (!equalizerBeforePreview_) {
        equalizerBeforePreview_ = equalizer_;
    }
    // Whole milliseconds, as the clock counts them; the distant past allows a packet now.
    const auto sinceLast = lastEqualizerPreview_ ? now() - *lastEqualizerPreview_
                                                 : std::chrono::steady_clock::duration::max();
    if (sinceLast >= previewInterval) {
        pendingPreview_.reset();
        sendPreview(profile);
        return;
    }
    pendingPreview_ = profile;
    if (previewTask_.running()) {
        return; // that task sends the newest pending profile
    }
    const auto wait = std::chrono::duration_cast<Clock::Duration>(previewInterval - sinceLast);
    sendPreviewLater(previewTask_.start(), wait + Clock::Duration(5));
}

QCoro::Task<> FreeBudsClient::sendPreviewLater(std::uint64_t generation, Clock::Duration delay) {
    const auto g = guard();
    co_await clock_.sleep(delay);
    if (gone(g) || !previewTask_.isCurrent(generation)) {
        co_return;
    }
    previewTask_.finished(generation);
    if (auto profile = std::exchange(pendingPreview_, std::nullopt)) {
        sendPreview(*profile);
    }
}

void FreeBudsClient::sendPreview(const CustomEqualizer& profile) {
    lastEqualizerPreview_ = now();
    if (const auto packet = Requests::customEqualizer(profile, CustomEqualizerAction::preview)) {
        (void)sendDirect(*packet); // no answer comes; without a channel nothing is sent
    }
}

bool FreeBudsClient::saveCustomEqualizer(const CustomEqualizer& given) {
    // A copy: the caller may pass an entry of the list that observers see replaced.
    const CustomEqualizer profile = given;
    std::optional<HuaweiPacket> write =
        Requests::customEqualizer(profile, CustomEqualizerAction::save);
    if (!write) {
        return false;
    }
    // The saved profile replaces whatever was active before the preview.
    previewTask_.cancel();
    pendingPreview_.reset();
    equalizerBeforePreview_.reset();

    const std::optional<int> old = equalizer_;
    const auto g = guard();
    // The id stays taken until the earbuds list it or the save has failed: the list shows
    // a new profile only after the read-back, and another new profile meanwhile must not
    // be given the same id and overwrite this one.
    savingProfileIDs_.insert(profile.id);
    const auto hold = std::make_shared<ProfileIDHold>([this, g, id = profile.id] {
        if (gone(g)) {
            return;
        }
        if (const auto it = savingProfileIDs_.find(id); it != savingProfileIDs_.end()) {
            savingProfileIDs_.erase(it);
        }
        emit changed();
    });
    publish(equalizer_, std::optional(profile.id));
    const auto confirm = [this, g, profile, hold] {
        if (gone(g)) {
            return;
        }
        std::vector<CustomEqualizer> list = customEqualizers_;
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const CustomEqualizer& p) { return p.id == profile.id; });
        if (it == list.end()) {
            list.push_back(profile);
        } else if (!(*it == profile)) {
            *it = profile;
        }
        publish(customEqualizers_, std::move(list));
        hold->end();
    };
    const auto revert = [this, g, old, hold] {
        if (!gone(g)) {
            publish(equalizer_, old);
        }
        hold->end();
    };
    change(std::move(*write), false, activeEqualizerRead(), revert, confirm);
    return true;
}

std::optional<int> FreeBudsClient::saveNewCustomEqualizer(CustomEqualizer profile) {
    const std::optional<int> id = nextCustomEqualizerID();
    if (!id) {
        return std::nullopt;
    }
    profile.id = *id;
    if (!saveCustomEqualizer(profile)) {
        return std::nullopt;
    }
    return id;
}

void FreeBudsClient::deleteCustomEqualizer(const CustomEqualizer& listed) {
    // A copy: the caller may pass an entry of the list that is replaced below.
    const CustomEqualizer profile = listed;
    std::optional<HuaweiPacket> write =
        Requests::customEqualizer(profile, CustomEqualizerAction::delete_);
    if (!write) {
        return;
    }
    const std::vector<CustomEqualizer> oldList = customEqualizers_;
    const std::optional<int> oldEqualizer = equalizer_;

    std::vector<CustomEqualizer> list = customEqualizers_;
    std::erase_if(list, [&](const CustomEqualizer& p) { return p.id == profile.id; });
    publish(customEqualizers_, std::move(list));
    if (equalizer_ == profile.id) {
        // Nothing is sent for the fallback: the read-back tells what the earbuds chose.
        publish(equalizer_, std::optional(fallbackEqualizerID));
    }
    const auto g = guard();
    change(std::move(*write), false, activeEqualizerRead(), [this, g, oldList, oldEqualizer] {
        if (gone(g)) {
            return;
        }
        publish(customEqualizers_, oldList);
        publish(equalizer_, oldEqualizer);
    });
}

void FreeBudsClient::restoreEqualizerAfterPreview() {
    previewTask_.cancel();
    pendingPreview_.reset();
    if (!equalizerBeforePreview_ || !transport_) {
        return;
    }
    const int id = *std::exchange(equalizerBeforePreview_, std::nullopt);
    selectEqualizer(id);
}

bool FreeBudsClient::importSharedProfile(const QString& name, const std::vector<int>& gains) {
    if (status_ != Status::connected) {
        return false;
    }
    CustomEqualizer profile;
    profile.name = CustomEqualizer::truncatedName(name, CustomEqualizer::maxNameBytes);
    profile.gains = gains;
    return saveNewCustomEqualizer(std::move(profile)).has_value();
}

} // namespace tavelin
