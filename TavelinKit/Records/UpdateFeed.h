#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <map>
#include <optional>

namespace tavelin {

/// The update feed: one JSON object whose keys are exact and case-sensitive; other keys are
/// ignored. A missing required key, or one that is not a string, fails the whole document;
/// an optional key of the wrong type (or null) reads as absent.
struct UpdateFeed {
    using Table = std::map<QString, QString>;

    QString version;
    /// The address of the update archive; its signature lies at the same address + ".sig".
    QString url;
    /// SHA-256 of the archive in hexadecimal, as the feed gives it.
    QString sha256;
    /// Release notes by language code ("en").
    std::optional<Table> notes;
    /// The lowest system version the offered version runs on. Carried for completeness:
    /// the check here ignores it, the feed's system versions are not this computer's.
    std::optional<QString> minOS;
    /// The newest earbud firmware by model name.
    std::optional<Table> firmware;

    /// The feed, or nothing with `error` describing why the document does not decode.
    static std::optional<UpdateFeed> decode(const QByteArray& document, QString* error = nullptr);

    /// Whether a system of this (major, minor, patch) version meets `minOS`: always without
    /// it or when it holds no whole numbers; numbers after the third are ignored.
    bool isSupported(const std::array<qint64, 3>& system) const;

    /// The note for a language code ("de-AT", "pt_BR"), else the English one; a present but
    /// blank note for the language is no note, without falling back.
    std::optional<QString> note(const QString& language) const;

    bool operator==(const UpdateFeed&) const = default;
};

} // namespace tavelin
