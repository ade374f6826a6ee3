#pragma once

#include "Theme/AppTheme.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace tavelin {

/// The appearance a theme forces on its views.
enum class ColorScheme {
    light,
    dark,
};

/// The platform's own colours that some themes follow instead of fixing their own.
struct SystemColors {
    /// The user's accent colour.
    QColor accent;
    /// The colour of ordinary text.
    QColor primary;
    /// The standard window background.
    QColor windowBackground;
    /// The neon colour a view outside any themed root falls back to.
    QColor cyan;

    /// Read from the application's palette now.
    static SystemColors current();

    bool operator==(const SystemColors&) const = default;
};

/// The resolved colours of one theme, read by every view below a themed root.
struct ThemeStyle {
    Q_GADGET
    Q_PROPERTY(QString theme READ themeName)
    Q_PROPERTY(QColor accent MEMBER accent)
    Q_PROPERTY(QColor accentTop MEMBER accentTop)
    Q_PROPERTY(QColor accentBottom MEMBER accentBottom)
    Q_PROPERTY(QColor onAccent MEMBER onAccent)
    Q_PROPERTY(QVariant background READ backgroundVariant)
    Q_PROPERTY(QColor card MEMBER card)
    Q_PROPERTY(QColor tile MEMBER tile)
    Q_PROPERTY(QColor cardStroke MEMBER cardStroke)
    Q_PROPERTY(QVariant glow READ glowVariant)
    Q_PROPERTY(QColor batteryGood MEMBER batteryGood)
    Q_PROPERTY(QVariant scheme READ schemeVariant)
    Q_PROPERTY(QVariant text READ textVariant)
    Q_PROPERTY(bool isNeon READ isNeon)
    Q_PROPERTY(bool isGlass READ isGlass)
    Q_PROPERTY(QColor accentText READ accentText)
    Q_PROPERTY(QColor label READ label)
    Q_PROPERTY(QColor secondaryLabel READ secondaryLabel)
    Q_PROPERTY(QColor warning READ warning)
    Q_PROPERTY(QColor focusRing READ focusRing)
    Q_PROPERTY(QColor outline READ outline)
    Q_PROPERTY(QColor surface READ surface)

public:
    AppTheme theme = AppTheme::classic;
    /// The theme's main colour; also the tint of the controls.
    QColor accent;
    /// Top and bottom of the gradient on selected surfaces.
    QColor accentTop;
    QColor accentBottom;
    /// Text and symbols on accent-filled surfaces.
    QColor onAccent;
    /// The backdrop of a themed root; none: the platform's window background.
    std::optional<QColor> background;
    QColor card;
    /// Unselected tiles, chips and pills.
    QColor tile;
    QColor cardStroke;
    /// The shadow of selected surfaces; none: no shadow.
    std::optional<QColor> glow;
    /// A battery level that needs no attention.
    QColor batteryGood;
    /// The forced appearance; none: the system's.
    std::optional<ColorScheme> scheme;
    /// The text colour; none: the system's.
    std::optional<QColor> text;
    /// The platform colours the palette was resolved against.
    SystemColors system;

    /// The palette of a theme. `neon` is the user's colour for the neon theme; `system`
    /// supplies the colours the glass and classic themes take from the platform.
    static ThemeStyle make(AppTheme theme, const QColor& neon, const SystemColors& system);
    /// As above, against the platform's colours of now.
    static ThemeStyle make(AppTheme theme, const QColor& neon);
    /// What a view sees outside any themed root: classic, with cyan as the neon colour.
    static ThemeStyle fallback();

    bool isNeon() const { return theme == AppTheme::neon; }
    bool isGlass() const { return theme == AppTheme::glass; }
    /// Text and symbols on a selected surface: the accent in the neon theme (whose selected
    /// surfaces are only faintly filled), `onAccent` elsewhere.
    QColor accentText() const { return isNeon() ? accent : onAccent; }
    /// Ordinary text: the theme's text colour, else the system's.
    QColor label() const { return text.value_or(system.primary); }
    /// Captions and hints: ordinary text at reduced opacity, but never so faint that small
    /// text falls under the legible contrast on the backdrop or on a card.
    QColor secondaryLabel() const;
    /// Warnings and error lines: orange, darkened on light backdrops until small text on
    /// the backdrop or a card is legible.
    QColor warning() const;
    /// The ring around the control that has the keyboard focus: the accent, made to stand
    /// out from the backdrop.
    QColor focusRing() const;
    /// The outline of a control whose shape tells its state or its place (an unchosen
    /// radio button, a switch that is off, a text field): ordinary text at reduced opacity,
    /// but never fainter than a mark needs to be seen on the backdrop and on a card.
    QColor outline() const;
    /// What lies behind the views: the backdrop, or the window colour in the glass theme.
    QColor surface() const;
    /// What a themed root paints behind its content; none for the glass theme, which lets
    /// the translucent window show through.
    std::optional<QColor> backdrop() const;

    QString themeName() const { return rawValue(theme); }
    QVariant backgroundVariant() const;
    QVariant glowVariant() const;
    QVariant schemeVariant() const;
    QVariant textVariant() const;

    bool operator==(const ThemeStyle&) const = default;
};

/// "light" or "dark".
QString name(ColorScheme scheme);

} // namespace tavelin
