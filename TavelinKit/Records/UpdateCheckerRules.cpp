// The pure rules of the update checker: version order, firmware hint, messages, checksum.

#include "Records/UpdateChecker.h"

#include <QCryptographicHash>
#include <QFile>

#include <vector>

namespace tavelin {

namespace {

struct VersionParts {
    std::vector<qint64> numbers;
    std::optional<QString> preRelease;
};

// The leading run of number characters of a piece as a decimal integer; 0 when there is
// none, when the run holds digits of another script, or when it does not fit in 64 bits.
qint64 leadingNumber(QStringView piece) {
    qsizetype end = 0;
    while (end < piece.size() && piece[end].isNumber()) {
        ++end;
    }
    if (end == 0) {
        return 0;
    }
    qint64 value = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = piece[i].unicode();
        if (c < u'0' || c > u'9') {
            return 0;
        }
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, c - u'0', &value)) {
            return 0;
        }
    }
    return value;
}

VersionParts parts(const QString& text) {
    VersionParts result;
    qsizetype mark = 0;
    while (mark < text.size() && text[mark] != u'-' && text[mark] != u'+') {
        ++mark;
    }
    for (const QStringView piece : QStringView(text).left(mark).split(u'.', Qt::SkipEmptyParts)) {
        result.numbers.push_back(leadingNumber(piece));
    }
    if (mark < text.size() && text[mark] == u'-') {
        result.preRelease = text.mid(mark + 1);
    }
    return result;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Compares two texts with runs of digits ordered by their value and every other character
// by its code; negative, zero or positive.
int numericCompare(QStringView a, QStringView b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && isDigit(b[endB])) {
                ++endB;
            }
            // Compare by value without converting: drop leading zeros, then the longer run
            // is the larger, then digit by digit.
            while (i < endA - 1 && a[i] == u'0') {
                ++i;
            }
            while (j < endB - 1 && b[j] == u'0') {
                ++j;
            }
            if (endA - i != endB - j) {
                return endA - i < endB - j ? -1 : 1;
            }
            const int order = a.mid(i, endA - i).compare(b.mid(j, endB - j));
            if (order != 0) {
                return order;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

// Spaces and tabs only: the firmware table's texts are trimmed of nothing else.
QString trimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t')) {
        ++start;
    }
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t')) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace

bool UpdateChecker::isNewer(const QString& a, const QString& b) {
    const VersionParts first = parts(a);
    const VersionParts second = parts(b);
    const std::size_t length = std::max(first.numbers.size(), second.numbers.size());
    for (std::size_t i = 0; i < length; ++i) {
        const qint64 x = i < first.numbers.size() ? first.numbers[i] : 0;
        const qint64 y = i < second.numbers.size() ? second.numbers[i] : 0;
        if (x != y) {
            return x > y;
        }
    }
    if (!first.preRelease) {
        return second.preRelease.has_value(); // a release beats its pre-releases
    }
    if (!second.preRelease) {
        return false;
    }
    return numericCompare(*first.preRelease, *second.preRelease) > 0;
}

std::optional<QString> UpdateChecker::newerFirmware(const std::map<QString, QString>& known,
                                                    const std::optional<QString>& model,
                                                    const std::optional<QString>& current) {
    const QString name = model ? trimBlanks(*model) : QString();
    const QString version = current ? trimBlanks(*current) : QString();
    if (name.isEmpty() || version.isEmpty()) {
        return std::nullopt;
    }
    for (const auto& [key, value] : known) {
        if (key.compare(name, Qt::CaseInsensitive) != 0) {
            continue;
        }
        const QString offered = trimBlanks(value);
        if (offered.isEmpty() || !isNewer(offered, version)) {
            return std::nullopt;
        }
        return offered;
    }
    return std::nullopt;
}

bool UpdateChecker::isNetworkBlock(const UpdateError& error) {
    return error.kind == UpdateError::Kind::networkBlock;
}

QString UpdateChecker::message(const UpdateError& error, const QString& host) {
    switch (error.kind) {
    case UpdateError::Kind::networkBlock:
        return tr("This network blocks %1; try another network.").arg(host);
    case UpdateError::Kind::checksumMismatch:
        return tr("The downloaded installer did not match its checksum, so it was discarded.");
    case UpdateError::Kind::badSignature:
        return tr("The downloaded update is not signed by the publisher of Tavelin, so it was "
                  "discarded.");
    case UpdateError::Kind::stalled:
        return tr("The update server stopped answering. Check the network and try again.");
    case UpdateError::Kind::interrupted:
        return tr("The connection to the update server broke off before everything had "
                  "arrived. Check the network and try again.");
    case UpdateError::Kind::badServerResponse:
    case UpdateError::Kind::other:
        break;
    }
    // The error's own description, written as a sentence.
    QString text = error.description;
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
        if (!text.endsWith(u'.')) {
            text += u'.';
        }
    }
    return text;
}

std::optional<QString> UpdateChecker::sha256(const QString& path, QString* error,
                                             const std::atomic<bool>* stop) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (;;) {
        const QByteArray chunk = file.read(readSize);
        if (file.error() != QFileDevice::NoError) {
            if (error != nullptr) {
                *error = file.errorString();
            }
            return std::nullopt;
        }
        if (chunk.isEmpty()) {
            break;
        }
        if (stop != nullptr && stop->load()) {
            if (error != nullptr) {
                *error = QStringLiteral("the check was stopped");
            }
            return std::nullopt;
        }
        hash.addData(chunk);
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString UpdateChecker::moveMessage() {
    return tr("Install Tavelin into ~/.local/opt with its install script, open it from there "
              "and try again.");
}

QString UpdateChecker::blockerMessage(InstallBlocker blocker, const QString& folder) {
    // The folder is shown as it is: the update section shows plain text only.
    switch (blocker) {
    case InstallBlocker::noFileList:
        return tr("This copy cannot replace itself: its folder %1 has no list of the files "
                  "Tavelin installed there (.tavelin-files), so an update cannot tell what it "
                  "may replace. Install Tavelin again into that folder with its install script "
                  "(scripts/install --prefix %1), open it from there and try again.")
            .arg(folder);
    case InstallBlocker::unreadableFileList:
        return tr("This copy cannot replace itself: the list of the files Tavelin installed in "
                  "%1 (.tavelin-files) cannot be read. Install Tavelin again into that folder "
                  "with its install script (scripts/install --prefix %1), open it from there "
                  "and try again.")
            .arg(folder);
    case InstallBlocker::unlistedFiles:
        return tr("This copy cannot replace itself: its folder %1 holds files that Tavelin did "
                  "not install, and an update replaces only a folder that holds nothing else. "
                  "Install Tavelin into a folder of its own with its install script (by "
                  "default ~/.local/opt/Tavelin), or move the other files out of %1, and try "
                  "again.")
            .arg(folder);
    case InstallBlocker::notAnApp:
    case InstallBlocker::notInApplications:
    case InstallBlocker::noWriteAccess:
        break;
    }
    return moveMessage();
}

QString UpdateChecker::blockedMessage(const QString& version, InstallBlocker blocker,
                                      const QString& folder) {
    return tr("Version %1 is available. ").arg(version) + blockerMessage(blocker, folder);
}

QString UpdateChecker::cannotUpdateMessage(const QString& version) {
    return tr("Version %1 is available. This build of Tavelin cannot update itself; install "
              "the new version by hand with its install script.")
        .arg(version);
}

QString UpdateChecker::handInstallMessage(const QString& version, const QString& path,
                                          bool opened) {
    const QString where =
        opened ? tr("Version %1 was saved as %2 and opened.").arg(version, path)
               : tr("Version %1 was saved as %2, but no program could open it.").arg(version, path);
    return where + QLatin1Char(' ') +
           tr("This copy of Tavelin is in a folder you cannot write, so it cannot replace "
              "itself. To install the update by hand, unpack that file into a new folder and "
              "install the program in it with Tavelin's install script: scripts/install "
              "--binary FOLDER/bin/tavelin puts it into ~/.local/opt/Tavelin, a folder you can "
              "write.");
}

QString UpdateChecker::invalidInstallerMessage() {
    return tr("The update feed has no valid installer.");
}

} // namespace tavelin
