#pragma once

#include "Client/TonePlayer.h"
#include "Support/Clock.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace tavelin::test {

/// A `TonePlayer` that plays nothing and keeps what it was asked, with the virtual time of
/// each request, so tests can follow a tone's fade.
class RecordingTonePlayer {
public:
    struct Volume {
        std::chrono::milliseconds at; // since the player was made
        float volume;
        bool operator==(const Volume&) const = default;
    };

    explicit RecordingTonePlayer(Clock& clock) : clock_(clock), start_(clock.monotonicNow()) {}

    /// The functions to hand to a tone; they refer to this recorder, which must outlive them.
    TonePlayer player() {
        TonePlayer p;
        p.play = [this](TonePlayer::Sound sound, TonePlayer::Failed failed) {
            plays.push_back(sound);
            lastFailed = std::move(failed);
            if (refuseWith) {
                return refuseWith;
            }
            playing = true;
            return std::optional<QString>();
        };
        p.setVolume = [this](float volume) { volumes.push_back({elapsed(), volume}); };
        p.stop = [this] {
            ++stops;
            playing = false;
        };
        return p;
    }

    std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonicNow() -
                                                                     start_);
    }

    /// When set, `play` refuses with this description.
    std::optional<QString> refuseWith;

    std::vector<TonePlayer::Sound> plays;
    std::vector<Volume> volumes;
    int stops = 0;
    /// Between a play and the next stop.
    bool playing = false;
    /// The failure callback of the last play.
    TonePlayer::Failed lastFailed;

private:
    Clock& clock_;
    Clock::MonotonicTime start_;
};

} // namespace tavelin::test
