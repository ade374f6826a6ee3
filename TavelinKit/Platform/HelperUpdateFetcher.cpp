// The update fetcher whose fetches run in a short-lived helper process. The tray program
// runs all day: the TLS plugin and OpenSSL that a fetch over HTTPS loads would stay in it
// for good, so the helper loads them and takes them away again when it exits.

#include "Records/UpdateFetchReport.h"
#include "Records/UpdateFetcher.h"
#include "Support/Clock.h"
#include "Support/Completion.h"

#include <QCoreApplication>
#include <QObject>
#include <QProcess>

#include <memory>

namespace tavelin {

namespace {

/// How long past the fetch's own time-out the helper may take to start and report.
constexpr std::chrono::seconds grace{5};

/// One run of the helper: the process, what it wrote so far, and why this side stopped it,
/// if it did. The fetch keeps it across its single wait; the clock's callback holds it
/// weakly.
struct HelperRun {
    HelperRun(Clock& c, qint64 limit) : clock(c), maxOutput(limit) {}
    ~HelperRun() {
        if (armed) {
            clock.cancel(deadline);
        }
        // The connections to this run end with `context`; a helper still running is
        // stopped and its process object goes once it has ended, never waited for here.
        QProcess* const ending = process;
        if (ending->state() == QProcess::NotRunning) {
            ending->deleteLater();
            return;
        }
        QObject::connect(ending, &QProcess::stateChanged, ending,
                         [ending](QProcess::ProcessState state) {
                             if (state == QProcess::NotRunning) {
                                 ending->deleteLater();
                             }
                         });
        ending->kill();
    }
    HelperRun(const HelperRun&) = delete;
    HelperRun& operator=(const HelperRun&) = delete;

    Clock& clock;
    // Owned by the application too: a helper still ending when the program quits goes with
    // the application object rather than being left behind.
    QProcess* process = new QProcess(QCoreApplication::instance());
    QObject context;
    QByteArray output;
    qint64 maxOutput;
    std::optional<QString> stopped;
    bool timedOut = false;
    std::optional<QString> startError;
    Clock::TimerID deadline = 0;
    bool armed = false;
    Completion ended;

    void stop(const QString& why) {
        if (!stopped) {
            stopped = why;
        }
        process->kill();
    }

    // Bounded before it is kept: a longer report is not one the helper writes.
    void read() {
        if (stopped) {
            process->readAllStandardOutput();
            return;
        }
        if (output.size() + process->bytesAvailable() > maxOutput) {
            stop(QStringLiteral("the network helper wrote more than %1 bytes").arg(maxOutput));
            return;
        }
        output.append(process->readAllStandardOutput());
    }

    // Last: the fetch may resume and let go of this run inside `finish`.
    void end() {
        if (!startError) {
            read();
        }
        if (armed) {
            armed = false;
            clock.cancel(deadline);
        }
        ended.finish();
    }

    void expire(bool elapsed, std::chrono::milliseconds limit) {
        armed = false;
        if (process->state() == QProcess::NotRunning) {
            return;
        }
        timedOut = elapsed;
        stop(elapsed ? QStringLiteral("the network helper did not finish within %1 seconds")
                           .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count())
                     : QStringLiteral("the network helper was stopped"));
    }

    UpdateFetcher::Answer answer(qint64 maxBodyBytes) const {
        UpdateFetcher::Answer answer;
        if (startError) {
            answer.error = UpdateError::other(
                QStringLiteral("the network helper could not start: %1").arg(*startError));
        } else if (stopped) {
            // Stopped for its time: the server never finished answering.
            answer.error = timedOut ? UpdateError::stalled(*stopped) : UpdateError::other(*stopped);
        } else if (process->exitStatus() != QProcess::NormalExit) {
            answer.error = UpdateError::other(QStringLiteral("the network helper failed (it "
                                                             "crashed)"));
        } else if (process->exitCode() != 0) {
            answer.error =
                UpdateError::other(QStringLiteral("the network helper failed (exit code %1)")
                                       .arg(process->exitCode()));
        } else if (auto report = UpdateFetchReport::decode(output, maxBodyBytes)) {
            return std::move(report->answer);
        } else {
            answer.error = UpdateError::other(
                QStringLiteral("the network helper failed: its report could not be read"));
        }
        return answer;
    }
};

void start(const std::shared_ptr<HelperRun>& run, const QString& program,
           const QStringList& arguments, std::chrono::milliseconds limit) {
    HelperRun* raw = run.get();
    QProcess* process = raw->process;
    // What the helper says on its standard error is for the program's own.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::readyReadStandardOutput, &raw->context,
                     [raw] { raw->read(); });
    QObject::connect(process, &QProcess::finished, &raw->context, [raw] { raw->end(); });
    QObject::connect(process, &QProcess::errorOccurred, &raw->context,
                     [raw](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             raw->startError = raw->process->errorString();
                             raw->end();
                         }
                     });
    const std::weak_ptr<HelperRun> weak = run;
    raw->deadline = raw->clock.schedule(limit, [weak, limit](bool elapsed) {
        if (const auto running = weak.lock()) {
            running->expire(elapsed, limit);
        }
    });
    raw->armed = true;
    // An argument list, never a shell: nothing in the address is ever run.
    process->start(program, arguments, QIODevice::ReadOnly);
}

QCoro::Task<UpdateFetcher::Answer> fetchThroughHelper(QString program, Clock* clock, QUrl url,
                                                      std::chrono::milliseconds timeout,
                                                      qint64 maxBytes) {
    const auto run =
        std::make_shared<HelperRun>(*clock, maxBytes + UpdateFetchReport::maxFirstLineBytes);
    start(run, program,
          {url.toString(QUrl::FullyEncoded), QString::number(timeout.count()),
           QString::number(maxBytes)},
          timeout + grace);
    co_await run->ended.wait();
    co_return run->answer(maxBytes);
}

} // namespace

UpdateFetcher UpdateFetcher::throughHelper(QString program, Clock& clock) {
    UpdateFetcher fetcher;
    fetcher.fetch = [program = std::move(program),
                     clock = &clock](QUrl url, std::chrono::milliseconds timeout, qint64 maxBytes) {
        return fetchThroughHelper(program, clock, std::move(url), timeout, maxBytes);
    };
    fetcher.download = real().download;
    return fetcher;
}

} // namespace tavelin
