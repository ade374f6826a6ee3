#pragma once

#include "Platform/LinuxRFCOMMPlatform.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

#include <sys/types.h>

namespace tavelin::test {

/// A shell script of the test's own that the service query runs in place of the SDP helper
/// program. It notes its process id first, so that a test can tell whether it was stopped.
class SDPHelperStandIn {
public:
    /// `body` runs under /bin/sh with the helper's arguments: the device's address, then the
    /// adapter's. The query gives it `timeLimit`.
    SDPHelperStandIn(const QByteArray& body, std::chrono::milliseconds timeLimit)
        : timeLimit_(timeLimit) {
        QFile script(dir_.filePath(QStringLiteral("sdp-helper")));
        if (!dir_.isValid() || !script.open(QIODevice::WriteOnly)) {
            return;
        }
        script.write("#!/bin/sh\necho $$ > '" + pidFile().toUtf8() + "'\n" + body + "\n");
        script.close();
        ready_ = script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool ready() const { return ready_; }

    LinuxRFCOMMPlatform::ServiceQuery query() const {
        return {dir_.filePath(QStringLiteral("sdp-helper")), timeLimit_};
    }

    /// The script's process id, once it has started.
    std::optional<pid_t> processID() const {
        QFile file(pidFile());
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        bool ok = false;
        const int pid = file.read(32).trimmed().toInt(&ok);
        return ok && pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
    }

private:
    QString pidFile() const { return dir_.filePath(QStringLiteral("pid")); }

    QTemporaryDir dir_;
    std::chrono::milliseconds timeLimit_;
    bool ready_ = false;
};

} // namespace tavelin::test
