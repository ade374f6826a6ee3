#include "Theme/AppTheme.h"

namespace tavelin {

QString rawValue(AppTheme theme) {
    switch (theme) {
    case AppTheme::gold:
        return QStringLiteral("gold");
    case AppTheme::black:
        return QStringLiteral("black");
    case AppTheme::white:
        return QStringLiteral("white");
    case AppTheme::neon:
        return QStringLiteral("neon");
    case AppTheme::glass:
        return QStringLiteral("glass");
    case AppTheme::classic:
        return QStringLiteral("classic");
    }
    return QStringLiteral("gold");
}

std::optional<AppTheme> appTheme(const QString& raw) {
    for (const AppTheme theme : allAppThemes) {
        if (rawValue(theme) == raw) {
            return theme;
        }
    }
    return std::nullopt;
}

AppTheme appThemeOrDefault(const QString& raw) {
    return appTheme(raw).value_or(AppTheme::gold);
}

} // namespace tavelin
