#include "Shell/AppOptions.h"

#include "Client/HotKeySpec.h"
#include "Platform/AutostartEntry.h"
#include "Records/DiagnosticLog.h"
#include "Support/DisplayText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>

namespace tavelin {

std::function<bool(const QString&, const QStringList&)> AppOptions::launcher =
    [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };

AppOptions::AppOptions(QObject* parent) : QObject(parent) {
    launchAtLogin_ = AutostartEntry::standard().isEnabled();
}

void AppOptions::refreshLaunchAtLogin() {
    const bool now = AutostartEntry::standard().isEnabled();
    if (now != launchAtLogin_) {
        launchAtLogin_ = now;
        emit launchAtLoginChanged();
    }
}

QString AppOptions::setLaunchAtLogin(bool on) {
    const std::optional<QString> error = AutostartEntry::standard().setEnabled(on);
    refreshLaunchAtLogin();
    // The text quotes the entry's path, which comes from the environment.
    return DisplayText::message(error.value_or(QString()));
}

bool AppOptions::diagnosticLogEnabled() const {
    return DiagnosticLog::isEnabled();
}

void AppOptions::setDiagnosticLogEnabled(bool on) {
    DiagnosticLog::setEnabled(on);
    emit diagnosticLogChanged();
}

void AppOptions::copyLog() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(DiagnosticLog::contents());
    }
}

void AppOptions::revealLog() {
    // The folder, not the file: file managers differ in how (and whether) they select a
    // file given on the command line, and every one opens a folder.
    const QString folder = QString::fromStdString(DiagnosticLog::directory().string());
    if (launcher) {
        launcher(QStringLiteral("xdg-open"), {folder});
    }
}

void AppOptions::clearLog() {
    DiagnosticLog::clear();
}

bool AppOptions::isHotKey(const QString& text) const {
    return HotKeySpec::parse(text).has_value();
}

QString AppOptions::storedHotKey(const QString& text) const {
    return HotKeySpec::storedText(text);
}

bool AppOptions::globalHotKeySupported() const {
    return QGuiApplication::platformName() != QStringLiteral("wayland");
}

} // namespace tavelin
