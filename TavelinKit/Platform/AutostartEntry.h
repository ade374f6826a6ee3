#pragma once

#include <QString>

#include <optional>

namespace tavelin {

/// Opening the program at login: an entry "tavelin.desktop" in the user's autostart folder
/// ($XDG_CONFIG_HOME/autostart), which the desktop reads when the user logs in.
class AutostartEntry {
public:
    static inline const QString fileName = QStringLiteral("tavelin.desktop");

    /// The entry in `configHome`/autostart, starting `executable`.
    AutostartEntry(QString configHome, QString executable);
    /// The entry in the user's configuration folder, starting this program.
    static AutostartEntry standard();

    QString filePath() const;

    /// Whether the entry is there and not marked hidden (the desktop's way of switching an
    /// entry off).
    bool isEnabled() const;

    /// Writes or removes the entry. Nothing on success, else what went wrong, in words
    /// fit to show.
    std::optional<QString> setEnabled(bool on) const;

    /// The entry's text for `executable`.
    static QByteArray contents(const QString& executable);

private:
    QString configHome_;
    QString executable_;
};

} // namespace tavelin
