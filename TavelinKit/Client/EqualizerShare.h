#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

/// Share links of custom equalizer profiles: "tavelin://eq?n=NAME&g=G1,...,G10". A link
/// comes from outside (a chat, a web page), so reading one refuses anything that is not
/// exactly this form instead of guessing.
namespace tavelin::EqualizerShare {

/// What a share link carries.
struct SharedProfile {
    /// Trimmed, at most 24 UTF-8 bytes, without a fault (`CustomEqualizer::nameFault`).
    QString name;
    /// Ten gains, each within the profile gain range.
    std::vector<int> gains;

    bool operator==(const SharedProfile&) const = default;
};

/// The link of a profile, or nothing when the name is empty once trimmed or there are not
/// exactly ten gains. Gains outside the range are clamped into it; characters that no name
/// may hold (`CustomEqualizer::isRefusedInName`) are left out of the name, so that the link
/// is one that `decode` takes.
std::optional<QUrl> encode(const QString& name, const std::vector<int>& gains);

/// The profile of a share link, or nothing for any URL that is not a well-formed one.
std::optional<SharedProfile> decode(const QUrl& url);

/// The name as a link carries it: trimmed at both ends and cut to 24 UTF-8 bytes on a
/// character boundary.
QString linkName(const QString& name);

} // namespace tavelin::EqualizerShare
