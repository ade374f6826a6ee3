#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tavelin {

/// The colour theme the user picks on the appearance page, stored under "appTheme" as its
/// raw value.
enum class AppTheme {
    gold,
    black,
    white,
    neon,
    glass,
    classic,
};

/// Every theme, in the order the appearance page lists them.
inline constexpr std::array<AppTheme, 6> allAppThemes{
    AppTheme::gold, AppTheme::black, AppTheme::white,
    AppTheme::neon, AppTheme::glass, AppTheme::classic,
};

/// The stored text of a theme: its case name.
QString rawValue(AppTheme theme);

/// The theme with that stored text, or nothing for any other text (the empty text included).
std::optional<AppTheme> appTheme(const QString& raw);

/// The theme a reader uses for a stored text: unknown or missing text falls back to gold.
AppTheme appThemeOrDefault(const QString& raw);

} // namespace tavelin
