#pragma once

#include <QString>

namespace tavelin {

/// Why a step of the update flow failed. `description` is the error's own text, written to
/// the diagnostic log; the message a user sees comes from `UpdateChecker::message`.
struct UpdateError {
    enum class Kind {
        /// Any other failure: no connection, a time-out, a file that could not be written.
        other,
        /// A secure connection could not be made or its certificate was refused: something
        /// on the network stands between this computer and the update server.
        networkBlock,
        /// No HTTP answer, or a status other than 200.
        badServerResponse,
        /// The download's SHA-256 is not the feed's.
        checksumMismatch,
        /// The download's signature does not verify against the publisher's key.
        badSignature,
        /// The server stopped answering: a download made no progress for a while, or a
        /// fetch ran out of time.
        stalled,
        /// The connection broke off before the whole answer had arrived.
        interrupted,
    };

    Kind kind = Kind::other;
    QString description;

    static UpdateError other(const QString& description) { return {Kind::other, description}; }
    static UpdateError networkBlock(const QString& description) {
        return {Kind::networkBlock, description};
    }
    /// For an answer of `status` (absent: not an HTTP answer).
    static UpdateError badServerResponse(int status);
    static UpdateError notHTTP();
    static UpdateError checksumMismatch();
    static UpdateError badSignature(const QString& why);
    static UpdateError stalled(int seconds);
    static UpdateError stalled(const QString& description) { return {Kind::stalled, description}; }
    static UpdateError interrupted(const QString& description) {
        return {Kind::interrupted, description};
    }

    bool operator==(const UpdateError&) const = default;
};

} // namespace tavelin
