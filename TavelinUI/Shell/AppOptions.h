#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tavelin {

/// What the application page changes outside the stored settings: opening at login (the
/// desktop's autostart entry), the diagnostic log and its file, and what the desktop
/// offers for a global key.
class AppOptions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool diagnosticLogEnabled READ diagnosticLogEnabled NOTIFY diagnosticLogChanged)
    Q_PROPERTY(bool globalHotKeySupported READ globalHotKeySupported CONSTANT)

public:
    explicit AppOptions(QObject* parent = nullptr);

    bool launchAtLogin() const { return launchAtLogin_; }
    /// Reads the autostart entry again (the user may have changed it elsewhere).
    Q_INVOKABLE void refreshLaunchAtLogin();
    /// Writes or removes the autostart entry; an empty text on success, else what went
    /// wrong in words fit to show.
    Q_INVOKABLE QString setLaunchAtLogin(bool on);

    bool diagnosticLogEnabled() const;
    Q_INVOKABLE void setDiagnosticLogEnabled(bool on);
    /// Puts the log's text on the clipboard.
    Q_INVOKABLE void copyLog();
    /// Shows the log's folder in the desktop's file manager.
    Q_INVOKABLE void revealLog();
    Q_INVOKABLE void clearLog();

    /// Whether a hot-key text reads as a key.
    Q_INVOKABLE bool isHotKey(const QString& text) const;
    /// The hot-key text to store for what the user typed (the Super key's other names
    /// written as the word every version reads).
    Q_INVOKABLE QString storedHotKey(const QString& text) const;
    /// A global key can be grabbed on X11 only; elsewhere the desktop's own shortcut
    /// settings bind the program's D-Bus methods.
    bool globalHotKeySupported() const;

    /// Starts a program with arguments, detached; tests replace it.
    static std::function<bool(const QString& program, const QStringList& arguments)> launcher;

signals:
    void launchAtLoginChanged();
    void diagnosticLogChanged();

private:
    bool launchAtLogin_ = false;
};

} // namespace tavelin
