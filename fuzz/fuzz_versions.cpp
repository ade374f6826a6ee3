// Version texts come from the update feed (the program's version and the firmware table)
// and from the earbuds (their firmware): ordering them must never crash and must be an
// order: never newer than itself, never both ways, and transitive.
#include "Records/UpdateChecker.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <map>

using namespace tavelin;

namespace {
const QRegularExpression blanks(QStringLiteral("^[ \t]+|[ \t]+$"));
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList parts = text.split(QLatin1Char('\n'));
    const QString a = parts.value(0);
    const QString b = parts.value(1);
    const QString c = parts.value(2);
    if (UpdateChecker::isNewer(a, a) ||
        (UpdateChecker::isNewer(a, b) && UpdateChecker::isNewer(b, a))) {
        std::abort();
    }
    if (UpdateChecker::isNewer(a, b) && UpdateChecker::isNewer(b, c) &&
        !UpdateChecker::isNewer(a, c)) {
        std::abort();
    }
    // The rest: a firmware table of model and version lines, asked about model `a` at `b`.
    std::map<QString, QString> table;
    for (qsizetype i = 3; i + 1 < parts.size(); i += 2) {
        table[parts[i]] = parts[i + 1];
    }
    if (const auto newer = UpdateChecker::newerFirmware(table, a, b)) {
        // The firmware rule takes spaces and tabs (nothing else) off both ends.
        const QString current = QString(b).remove(blanks);
        if (newer->isEmpty() || !UpdateChecker::isNewer(*newer, current)) {
            std::abort();
        }
    }
    return 0;
}
