#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavelin {

/// The desktop's own Bluetooth settings: which known settings program to start, with which
/// arguments. The program is only ever one of a fixed list, found in PATH; nothing of the
/// environment becomes part of a command.
struct BluetoothSettingsProgram {
    /// The program's full path, as the PATH look-up found it.
    QString program;
    QStringList arguments;

    /// Gives the full path of a program name found in PATH, or an empty text.
    using Finder = std::function<QString(const QString& name)>;

    /// The program for a desktop (the text of XDG_CURRENT_DESKTOP, a ":"-separated list of
    /// names, any letter case): each named desktop's own settings first, in the list's
    /// order, then the desktop-neutral blueman; nothing when none of them is found.
    static std::optional<BluetoothSettingsProgram> choose(const QString& currentDesktop,
                                                          const Finder& find);
    /// The program for this session, looked up in this process's PATH.
    static std::optional<BluetoothSettingsProgram> forThisSession();

    /// Starts the program on its own, not as a child that this program waits for; false
    /// when it could not be started.
    bool startDetached() const;

    bool operator==(const BluetoothSettingsProgram&) const = default;
};

} // namespace tavelin
