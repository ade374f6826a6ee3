#include "Records/DiagnosticLog.h"

#include "Records/LogFormat.h"
#include "Records/RecordsLog.h"
#include "Settings/SettingsStore.h"
#include "Support/BoundedFileReader.h"
#include "Support/LineAppender.h"
#include "Support/PrivateFolder.h"
#include "Support/SerialQueue.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>

#include <sys/stat.h>
#include <sys/utsname.h>

#include <cstdio>

#include <mutex>

namespace tavelin::DiagnosticLog {

namespace {

struct State {
    std::mutex mutex;
    std::optional<std::filesystem::path> directoryOverride;
    std::function<bool()> accessibilityCheck;
};

State& state() {
    static State s;
    return s;
}

SerialQueue& queue() {
    // The state is made first so that it outlives the queue, whose destructor still writes
    // what is queued at exit.
    state();
    static SerialQueue q;
    return q;
}

std::filesystem::path stateHome() {
    const QByteArray xdg = qgetenv("XDG_STATE_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(xdg))) {
        return std::filesystem::path(xdg.toStdString());
    }
    return std::filesystem::path(QDir::homePath().toStdString()) / ".local" / "state";
}

QString machineName() {
    struct utsname info {};
    if (uname(&info) != 0) {
        return QStringLiteral("?");
    }
    const std::size_t size = sizeof(info.machine);
    std::size_t n = 0;
    while (n < size && info.machine[n] != '\0') {
        ++n;
    }
    return QString::fromUtf8(info.machine, static_cast<qsizetype>(n));
}

// A file can pass the rotation size by the line written after the check; anything much
// larger was not written by this log and is not read whole.
constexpr qint64 readLimit = 4 * rotationLimit;

void append(const QByteArray& line) {
    const std::filesystem::path dir = directory();
    // The log cannot report its own trouble in itself: the program's output says it.
    if (const auto error = PrivateFolder::make(dir)) {
        qCWarning(lcRecords).noquote() << *error; // nothing is written outside a folder of ours
        return;
    }
    const std::filesystem::path current = dir / "diagnostic.log";
    const std::filesystem::path rotated = dir / "diagnostic.1.log";
    struct stat info {};
    // A rename moves a link itself, never what it points to.
    if (::lstat(current.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size > rotationLimit) {
        std::remove(rotated.c_str());
        std::rename(current.c_str(), rotated.c_str());
    }
    if (const auto error = LineAppender::append(current, line)) {
        qCWarning(lcRecords).noquote() << *error; // the line is lost; the caller is never told
    }
}

} // namespace

bool isEnabled() {
    return SettingsStore::standard()->boolValue(defaultsKey, false);
}

void writeMessage(const QString& category, const QString& message) {
    if (!isEnabled()) {
        return;
    }
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QByteArray line = (stamp + QLatin1String(" [") + LogFormat::escaped(category) +
                             QLatin1String("] ") + LogFormat::escaped(message) + QLatin1Char('\n'))
                                .toUtf8();
    queue().async([line] { append(line); });
}

void startSession(const QString& reason) {
    write(QStringLiteral("session"), [&] {
        const QString dot = QStringLiteral(" \u00B7 ");
        const QString version = QStringLiteral(TAVELIN_VERSION);
        return reason + dot + QStringLiteral("Tavelin ") +
               (version.isEmpty() ? QStringLiteral("?") : version) + dot +
               QSysInfo::prettyProductName() + dot + machineName() +
               QStringLiteral(" \u00B7 locale ") + QLocale::system().name();
    });
    write(QStringLiteral("session"), [] {
        std::function<bool()> check;
        {
            std::lock_guard lock(state().mutex);
            check = state().accessibilityCheck;
        }
        const bool allowed = check ? check() : false;
        return QStringLiteral("media key allowed: ") +
               (allowed ? QStringLiteral("true") : QStringLiteral("false"));
    });
}

void setEnabled(bool on) {
    auto store = SettingsStore::standard();
    if (on) {
        store->setValue(defaultsKey, true);
        startSession(QStringLiteral("turned on"));
        return;
    }
    write(QStringLiteral("log"), [] { return QStringLiteral("turned off"); });
    queue().drain();
    store->setValue(defaultsKey, false);
}

QString contents() {
    QString text;
    queue().sync([&] {
        const std::filesystem::path dir = directory();
        for (const char* name : {"diagnostic.1.log", "diagnostic.log"}) {
            const auto read = BoundedFileReader::read(dir / name, readLimit);
            if (read.status == BoundedFileReader::Status::ok) {
                text += QString::fromUtf8(read.bytes);
            }
        }
    });
    return text;
}

void clear() {
    queue().sync([] {
        const std::filesystem::path dir = directory();
        std::remove((dir / "diagnostic.log").c_str());
        std::remove((dir / "diagnostic.1.log").c_str());
    });
}

std::filesystem::path directory() {
    {
        std::lock_guard lock(state().mutex);
        if (state().directoryOverride) {
            return *state().directoryOverride;
        }
    }
    return stateHome() / "Tavelin";
}

std::filesystem::path fileURL() {
    return directory() / "diagnostic.log";
}

void setDirectoryOverride(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(state().mutex);
    state().directoryOverride = std::move(folder);
}

void setAccessibilityCheck(std::function<bool()> check) {
    std::lock_guard lock(state().mutex);
    state().accessibilityCheck = std::move(check);
}

void flush() {
    queue().drain();
}

void shutdown() {
    queue().shutdown();
}

} // namespace tavelin::DiagnosticLog
