#include "Theme/ThemeStyle.h"

#include "Theme/Contrast.h"

#include <QGuiApplication>
#include <QPalette>

namespace tavelin {

namespace {

QColor rgb(float r, float g, float b) {
    return QColor::fromRgbF(r, g, b);
}

QColor grey(float w) {
    return QColor::fromRgbF(w, w, w);
}

QColor at(QColor color, float opacity) {
    color.setAlphaF(opacity);
    return color;
}

QVariant colorVariant(const std::optional<QColor>& color) {
    return color ? QVariant(*color) : QVariant();
}

} // namespace

SystemColors SystemColors::current() {
    const QPalette palette = QGuiApplication::palette();
    return SystemColors{palette.color(QPalette::Active, QPalette::Highlight),
                        palette.color(QPalette::Active, QPalette::WindowText),
                        palette.color(QPalette::Active, QPalette::Window), QColor(Qt::cyan)};
}

ThemeStyle ThemeStyle::make(AppTheme theme, const QColor& neon, const SystemColors& system) {
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor clear(Qt::transparent);
    const QColor& primary = system.primary;

    ThemeStyle s;
    s.theme = theme;
    s.system = system;
    switch (theme) {
    case AppTheme::gold: {
        const QColor gold = rgb(0.88F, 0.70F, 0.34F);
        s.accent = gold;
        s.accentTop = rgb(0.95F, 0.80F, 0.48F);
        s.accentBottom = rgb(0.74F, 0.54F, 0.20F);
        s.onAccent = rgb(0.13F, 0.09F, 0.02F);
        s.background = rgb(0.075F, 0.064F, 0.048F);
        s.card = at(white, 0.06F);
        s.tile = at(white, 0.07F);
        s.cardStroke = clear;
        s.glow = at(gold, 0.35F);
        s.batteryGood = gold;
        s.scheme = ColorScheme::dark;
        s.text = grey(0.96F);
        break;
    }
    case AppTheme::black:
        s.accent = grey(0.92F);
        s.accentTop = grey(0.97F);
        s.accentBottom = grey(0.74F);
        s.onAccent = grey(0.06F);
        s.background = rgb(0.045F, 0.045F, 0.05F);
        s.card = at(white, 0.065F);
        s.tile = at(white, 0.07F);
        s.cardStroke = clear;
        s.glow = at(white, 0.16F);
        s.batteryGood = grey(0.90F);
        s.scheme = ColorScheme::dark;
        s.text = grey(0.96F);
        break;
    case AppTheme::white:
        s.accent = grey(0.12F);
        s.accentTop = grey(0.22F);
        s.accentBottom = grey(0.07F);
        s.onAccent = white;
        s.background = rgb(0.965F, 0.96F, 0.945F);
        s.card = at(black, 0.05F);
        s.tile = at(black, 0.055F);
        s.cardStroke = clear;
        s.glow = std::nullopt;
        s.batteryGood = grey(0.16F);
        s.scheme = ColorScheme::light;
        s.text = grey(0.09F);
        break;
    case AppTheme::neon:
        s.accent = neon;
        s.accentTop = neon;
        s.accentBottom = neon;
        s.onAccent = black;
        s.background = black;
        s.card = at(neon, 0.05F);
        s.tile = at(neon, 0.07F);
        s.cardStroke = at(neon, 0.28F);
        s.glow = at(neon, 0.75F);
        s.batteryGood = neon;
        s.scheme = ColorScheme::dark;
        s.text = grey(0.96F);
        break;
    case AppTheme::glass:
        s.accent = system.accent;
        s.accentTop = system.accent;
        s.accentBottom = system.accent;
        s.onAccent = white;
        s.background = std::nullopt;
        s.card = at(primary, 0.07F);
        s.tile = at(primary, 0.08F);
        s.cardStroke = at(primary, 0.10F);
        s.glow = std::nullopt;
        s.batteryGood = system.accent;
        s.scheme = std::nullopt;
        s.text = std::nullopt;
        break;
    case AppTheme::classic: {
        const QColor red = rgb(0.96F, 0.34F, 0.30F);
        s.accent = red;
        s.accentTop = red;
        s.accentBottom = rgb(0.80F, 0.14F, 0.25F);
        s.onAccent = white;
        s.background = std::nullopt;
        s.card = at(primary, 0.06F);
        s.tile = at(primary, 0.07F);
        s.cardStroke = clear;
        s.glow = at(red, 0.35F);
        s.batteryGood = rgb(0.20F, 0.78F, 0.40F);
        s.scheme = std::nullopt;
        s.text = std::nullopt;
        break;
    }
    }
    // Captions on selected surfaces are small text: where the palette's gradient is too
    // close to the text on it (white on the classic red, or on a light system accent),
    // the gradient is deepened until the text is legible. The glass theme lays the fill
    // at 85% over the window, so it keeps a margin, wide enough that thin strokes of small
    // captions, which are drawn a little short of white, stay legible too.
    if (theme != AppTheme::neon) {
        const double wanted = theme == AppTheme::glass ? 7.0 : Contrast::smallText;
        s.accentTop = Contrast::legible(s.accentTop, s.onAccent, wanted);
        s.accentBottom = Contrast::legible(s.accentBottom, s.onAccent, wanted);
    }
    return s;
}

ThemeStyle ThemeStyle::make(AppTheme theme, const QColor& neon) {
    return make(theme, neon, SystemColors::current());
}

ThemeStyle ThemeStyle::fallback() {
    const SystemColors system = SystemColors::current();
    return make(AppTheme::classic, system.cyan, system);
}

namespace {

/// Small text reaches the legible contrast on both the surface and a card lying on it.
bool legibleOn(const QColor& text, const QColor& surface, const QColor& card) {
    const QColor onCard = Contrast::over(card, surface);
    return Contrast::ratio(Contrast::over(text, surface), surface) >= Contrast::smallText &&
           Contrast::ratio(Contrast::over(text, onCard), onCard) >= Contrast::smallText;
}

/// Non-text marks (a focus ring) need 3:1.
constexpr double markContrast = 3.0;

} // namespace

QColor ThemeStyle::surface() const {
    return background.value_or(system.windowBackground);
}

QColor ThemeStyle::secondaryLabel() const {
    const QColor base = label();
    for (float opacity = 0.55F; opacity < 1.0F; opacity += 0.05F) {
        const QColor candidate = at(base, opacity);
        if (legibleOn(candidate, surface(), card)) {
            return candidate;
        }
    }
    return base;
}

QColor ThemeStyle::warning() const {
    const QColor onCard = Contrast::over(card, surface());
    QColor color =
        Contrast::legible(QColor::fromRgbF(1.0F, 0.58F, 0.0F), onCard, Contrast::smallText);
    return Contrast::legible(color, surface(), Contrast::smallText);
}

QColor ThemeStyle::focusRing() const {
    // Controls sit on the backdrop and on cards.
    const QColor onCard = Contrast::over(card, surface());
    return Contrast::legible(Contrast::legible(accent, onCard, markContrast), surface(),
                             markContrast);
}

QColor ThemeStyle::outline() const {
    const QColor base = label();
    const QColor onCard = Contrast::over(card, surface());
    for (float opacity = 0.4F; opacity < 1.0F; opacity += 0.05F) {
        const QColor candidate = at(base, opacity);
        if (Contrast::ratio(Contrast::over(candidate, surface()), surface()) >= markContrast &&
            Contrast::ratio(Contrast::over(candidate, onCard), onCard) >= markContrast) {
            return candidate;
        }
    }
    return base;
}

std::optional<QColor> ThemeStyle::backdrop() const {
    if (theme == AppTheme::glass) {
        return std::nullopt;
    }
    return background.value_or(system.windowBackground);
}

QVariant ThemeStyle::backgroundVariant() const {
    return colorVariant(background);
}

QVariant ThemeStyle::glowVariant() const {
    return colorVariant(glow);
}

QVariant ThemeStyle::schemeVariant() const {
    return scheme ? QVariant(name(*scheme)) : QVariant();
}

QVariant ThemeStyle::textVariant() const {
    return colorVariant(text);
}

QString name(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

} // namespace tavelin
