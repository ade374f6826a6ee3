#pragma once

namespace tavelin {

/// How far the last restore from a settings file has come, for the views.
struct RestoreProgress {
    enum class State {
        /// Steps are still being written, a pause apart.
        running,
        /// Every step has been written (each setter still confirms or reverts its own).
        finished,
        /// The earbuds went away before every step was written; the rest were not.
        interrupted,
    };

    State state = State::running;
    /// Steps written so far, of `total`.
    int done = 0;
    int total = 0;

    bool operator==(const RestoreProgress&) const = default;
};

} // namespace tavelin
