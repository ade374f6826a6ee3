#pragma once

#include <cstdint>

namespace tavelin {

/// One field per kind of long task: starting a task takes a new generation, which cancels
/// the one before; a task checks after every wait that its generation is still current.
class TaskSlot {
public:
    std::uint64_t start() {
        running_ = true;
        return ++generation_;
    }
    void cancel() {
        running_ = false;
        ++generation_;
    }
    /// The task of this generation ended on its own.
    void finished(std::uint64_t generation) {
        if (generation == generation_) {
            running_ = false;
        }
    }
    bool isCurrent(std::uint64_t generation) const { return running_ && generation == generation_; }
    bool running() const { return running_; }

private:
    std::uint64_t generation_ = 0;
    bool running_ = false;
};

} // namespace tavelin
