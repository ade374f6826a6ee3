// tavelin-fetch: fetches one address for the tray program and writes what came back to its
// standard output as one report. It runs for a single fetch, so the TLS libraries it loads
// leave with it instead of staying in the program that runs all day.
//
//     tavelin-fetch <url> <timeout-ms> <max-bytes>

#include "Records/UpdateFetchReport.h"
#include "Records/UpdateFetcher.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>
#include <optional>

using namespace tavelin;

namespace {

constexpr int usageExit = 2;
constexpr qint64 maxTimeoutMs = 10 * 60 * 1000;
constexpr qint64 maxBodyBytes = 64 * 1024 * 1024;

struct Request {
    QUrl url;
    std::chrono::milliseconds timeout;
    qint64 maxBytes;
};

std::optional<qint64> number(const char* text, qint64 highest) {
    bool ok = false;
    const qint64 value = QByteArray(text).toLongLong(&ok);
    if (!ok || value < 1 || value > highest) {
        return std::nullopt;
    }
    return value;
}

/// The request in the arguments, or nothing with `why` set. Only web addresses are taken:
/// the network access would read local files for a file: address.
std::optional<Request> request(int argc, char* argv[], QString* why) {
    if (argc != 4) {
        *why = QStringLiteral("expected three arguments");
        return std::nullopt;
    }
    const QUrl url(QString::fromUtf8(argv[1]), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        *why = QStringLiteral("the address is not an http or https address");
        return std::nullopt;
    }
    const std::optional<qint64> timeout = number(argv[2], maxTimeoutMs);
    if (!timeout) {
        *why = QStringLiteral("the time-out is not a number of milliseconds from 1 to %1")
                   .arg(maxTimeoutMs);
        return std::nullopt;
    }
    const std::optional<qint64> maxBytes = number(argv[3], maxBodyBytes);
    if (!maxBytes) {
        *why = QStringLiteral("the largest size is not a number of bytes from 1 to %1")
                   .arg(maxBodyBytes);
        return std::nullopt;
    }
    return Request{url, std::chrono::milliseconds(*timeout), *maxBytes};
}

/// Writes the report whole; the exit status says whether it got out.
int write(const UpdateFetcher::Answer& answer) {
    const QByteArray report = UpdateFetchReport{answer}.encode();
    const std::size_t size = static_cast<std::size_t>(report.size());
    if (std::fwrite(report.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0) {
        std::fputs("tavelin-fetch: could not write the report\n", stderr);
        return 1;
    }
    return 0;
}

QCoro::Task<> run(Request request, std::optional<int>* exitCode) {
    const UpdateFetcher::Answer answer =
        co_await UpdateFetcher::real().fetch(request.url, request.timeout, request.maxBytes);
    *exitCode = write(answer);
    QCoreApplication::exit(**exitCode);
}

} // namespace

int main(int argc, char* argv[]) {
    QString why;
    const std::optional<Request> asked = request(argc, argv, &why);
    if (!asked) {
        std::fprintf(stderr, "usage: tavelin-fetch <url> <timeout-ms> <max-bytes>: %s\n",
                     qPrintable(why));
        return usageExit;
    }
    QCoreApplication application(argc, argv);
    std::optional<int> exitCode;
    const QCoro::Task<> fetching = run(*asked, &exitCode);
    // A fetch that ended before the event loop ran has nothing left for the loop to do.
    return exitCode ? *exitCode : QCoreApplication::exec();
}
