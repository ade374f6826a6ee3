#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

namespace tavelin {

/// The opt-in diagnostic log: one line per event, "yyyy-MM-dd HH:mm:ss.SSS [category] message",
/// in "diagnostic.log" (rotated once into "diagnostic.1.log" above 1,000,000 bytes).
///
/// Whether it is on lives only in the settings store ("diagnosticLog"), read for every line.
/// Messages are passed as callables and are never built while the log is off. The file work
/// runs on the log's own writer thread; no operation ever fails towards its caller.
namespace DiagnosticLog {

inline const QString defaultsKey = QStringLiteral("diagnosticLog");
inline constexpr qint64 rotationLimit = 1'000'000;

bool isEnabled();

/// Writes a finished message (control characters escaped). Prefer the callable form.
void writeMessage(const QString& category, const QString& message);

/// Writes one line when the log is on; the message callable is not called when it is off.
template <typename MessageFn>
requires std::is_invocable_r_v<QString, MessageFn>
void write(const QString& category, MessageFn&& message) {
    if (!isEnabled()) {
        return;
    }
    writeMessage(category, std::forward<MessageFn>(message)());
}

/// The two "session" lines (reason, version, system, machine, locale; then Accessibility).
void startSession(const QString& reason);
/// Switches the log on (then a session starting "turned on") or off ("turned off" last).
void setEnabled(bool on);

/// Both files, older first, after every line queued before the call has been written.
QString contents();
/// Removes both files; the on/off state is unchanged.
void clear();

/// The folder: the override when set, else $XDG_STATE_HOME/Tavelin (~/.local/state/Tavelin).
std::filesystem::path directory();
std::filesystem::path fileURL();
void setDirectoryOverride(std::optional<std::filesystem::path> folder);

/// Whether the process may press media keys, for the session's second line. Set by the
/// program from its platform layer; false until then.
void setAccessibilityCheck(std::function<bool()> check);

/// Waits for every queued line; used by tests and before reading the files.
void flush();
/// Writes what is queued and stops the writer thread; later lines are written directly.
void shutdown();

} // namespace DiagnosticLog
} // namespace tavelin
