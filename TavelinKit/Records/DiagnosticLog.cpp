#include "Records/DiagnosticLog.h"

#include "Settings/SettingsStore.h"
#include "Support/SerialQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>

#include <sys/utsname.h>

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

// A line feed inside a value would forge a line in a file that people send for support:
// every control character is written as an escape instead. Ordinary text is unchanged.
QString escapedControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029) {
                out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
            } else {
                out += c;
            }
        }
    }
    return out;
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

QString pathText(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

void append(const QByteArray& line) {
    const std::filesystem::path dir = directory();
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const QString current = pathText(dir / "diagnostic.log");
    const QString rotated = pathText(dir / "diagnostic.1.log");
    QFile file(current);
    if (file.exists() && file.size() > rotationLimit) {
        QFile::remove(rotated);
        QFile::rename(current, rotated);
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return; // the line is lost; the caller is never told
    }
    file.write(line);
    file.close();
}

} // namespace

bool isEnabled() { return SettingsStore::standard()->boolValue(defaultsKey, false); }

void writeMessage(const QString& category, const QString& message) {
    if (!isEnabled()) {
        return;
    }
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QByteArray line = (stamp + QLatin1String(" [") + escapedControls(category) +
                             QLatin1String("] ") + escapedControls(message) + QLatin1Char('\n'))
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
        return QStringLiteral("Accessibility allowed: ") +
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
            QFile file(pathText(dir / name));
            if (file.open(QIODevice::ReadOnly)) {
                text += QString::fromUtf8(file.readAll());
            }
        }
    });
    return text;
}

void clear() {
    queue().sync([] {
        const std::filesystem::path dir = directory();
        QFile::remove(pathText(dir / "diagnostic.log"));
        QFile::remove(pathText(dir / "diagnostic.1.log"));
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

std::filesystem::path fileURL() { return directory() / "diagnostic.log"; }

void setDirectoryOverride(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(state().mutex);
    state().directoryOverride = std::move(folder);
}

void setAccessibilityCheck(std::function<bool()> check) {
    std::lock_guard lock(state().mutex);
    state().accessibilityCheck = std::move(check);
}

void flush() { queue().drain(); }

void shutdown() { queue().shutdown(); }

} // namespace tavelin::DiagnosticLog
