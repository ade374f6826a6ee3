#pragma once

#include <QString>

#include <cstdint>

namespace tavelin {

/// What reading, checking or restoring a settings file can fail with. Each kind has one
/// fixed user text; the payload (the file's version, or the name of the value that failed)
/// is for tests and never part of that text.
class SettingsBackupProblem {
public:
    enum class Kind {
        unsupportedVersion,
        outOfRange,
        notASettingsFile,
        tooManyProfiles,
        notConnected,
    };

    static SettingsBackupProblem unsupportedVersion(std::int64_t version) {
        return SettingsBackupProblem(Kind::unsupportedVersion, version, {});
    }
    /// `value` names what failed: "ancMode", "profile id", "gesture code", "pinch"...
    static SettingsBackupProblem outOfRange(QString value) {
        return SettingsBackupProblem(Kind::outOfRange, 0, std::move(value));
    }
    static SettingsBackupProblem notASettingsFile() {
        return SettingsBackupProblem(Kind::notASettingsFile, 0, {});
    }
    static SettingsBackupProblem tooManyProfiles() {
        return SettingsBackupProblem(Kind::tooManyProfiles, 0, {});
    }
    static SettingsBackupProblem notConnected() {
        return SettingsBackupProblem(Kind::notConnected, 0, {});
    }

    Kind kind() const { return kind_; }
    /// The file's version, for `unsupportedVersion`.
    std::int64_t version() const { return version_; }
    /// The value that failed, for `outOfRange`.
    const QString& value() const { return value_; }

    /// The text the user sees; the same for every `outOfRange`, whatever failed.
    QString message() const;

    bool operator==(const SettingsBackupProblem&) const = default;

private:
    SettingsBackupProblem(Kind kind, std::int64_t version, QString value)
        : kind_(kind), version_(version), value_(std::move(value)) {}

    Kind kind_;
    std::int64_t version_;
    QString value_;
};

} // namespace tavelin
