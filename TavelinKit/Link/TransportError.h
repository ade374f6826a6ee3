#pragma once

#include <QString>

#include <cstdint>

namespace tavelin {

/// The failures of the control transport. A status is the platform's error code of the call
/// that failed (0 is success and never a status here).
class TransportError {
public:
    enum class Kind {
        openFailed,
        writeFailed,
        noChannel,
        notOpen,
    };

    static TransportError openFailed(std::int32_t status) { return {Kind::openFailed, status}; }
    static TransportError writeFailed(std::int32_t status) { return {Kind::writeFailed, status}; }
    static TransportError noChannel() { return {Kind::noChannel, 0}; }
    static TransportError notOpen() { return {Kind::notOpen, 0}; }

    Kind kind() const { return kind_; }
    /// The status of openFailed and writeFailed; 0 for the others.
    std::int32_t status() const { return status_; }

    /// The user-facing description: what failed and why, in words (never a code).
    QString message() const;
    /// The plain form for log lines: the case name, with the status in decimal in
    /// parentheses where there is one ("writeFailed(-5)", "noChannel").
    QString name() const;
    /// The name with the system's own text for the status, for the diagnostic log
    /// ("openFailed(97): Address family not supported by protocol").
    QString detail() const;

    bool operator==(const TransportError&) const = default;

private:
    TransportError(Kind kind, std::int32_t status) : kind_(kind), status_(status) {}

    Kind kind_;
    std::int32_t status_;
};

} // namespace tavelin
