#include "Records/UpdateChecker.h"

#include "Records/DiagnosticLog.h"
#include "Records/KeptDownload.h"
#include "Records/LogFormat.h"
#include "Settings/StoredDate.h"
#include "Support/BoundedFileReader.h"
#include "Support/Completion.h"
#include "Support/DisplayText.h"
#include "Support/StrictUtf8.h"
#include "Support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QThreadPool>
#include <QTimeZone>
#include <QTimer>
#include <QVariant>

#include <memory>

namespace tavelin {

namespace {

// The desktop's opener for the file; true when it took the file. An opener still running
// after a while has the file open in a program and counts as a success. The task waits on
// a completion that the process's own signals finish, so every end of the opener ends the
// wait: it could not start (no opener installed), it failed, it succeeded, or it runs on.
// The process object is the signals' to delete, never while anything waits on it.
QCoro::Task<bool> openWithDesktop(QString path) {
    struct Run {
        Completion ended;
        bool opened = false;
        void end(bool result) {
            if (!ended.isFinished()) {
                opened = result;
                ended.finish();
            }
        }
    };
    auto run = std::make_shared<Run>();
    // Owned by the application too, so an opener still running at quit goes with it.
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [run, process](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             process->deleteLater();
                             run->end(false);
                         }
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [run, process](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         run->end(status == QProcess::NormalExit && code == 0);
                     });
    QTimer::singleShot(std::chrono::seconds(10), process, [run] { run->end(true); });
    process->start(QStringLiteral("xdg-open"), {path});
    co_await run->ended.wait();
    co_return run->opened;
}

void log(const std::function<QString()>& message) {
    DiagnosticLog::write(UpdateChecker::category, message);
}

UpdateChecker::Services withDefaults(UpdateChecker::Services services) {
    if (!services.settings) {
        services.settings = SettingsStore::standard();
    }
    if (!services.currentVersion) {
        services.currentVersion = [] { return QStringLiteral(TAVELIN_VERSION); };
    }
    if (!services.installBlocker) {
        services.installBlocker = &currentInstallBlocker;
    }
    if (!services.programFolder) {
        services.programFolder = &currentProgramFolder;
    }
    if (!services.installFolder) {
        services.installFolder = &currentInstallFolder;
    }
    if (!services.preferredLanguages) {
        services.preferredLanguages = [] { return QLocale::system().uiLanguages(); };
    }
    if (!services.temporaryFolder) {
        services.temporaryFolder = [] { return QDir::tempPath(); };
    }
    if (!services.downloadsFolder) {
        services.downloadsFolder = &KeptDownload::downloadsFolder;
    }
    if (!services.logFolder) {
        services.logFolder = [] {
            return QFile::decodeName(QByteArray::fromStdString(DiagnosticLog::directory()));
        };
    }
    if (!services.openFile) {
        services.openFile = &openWithDesktop;
    }
    if (!services.startDetached) {
        services.startDetached = [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        };
    }
    if (!services.quit) {
        services.quit = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit); };
    }
    if (!services.processID) {
        services.processID = [] { return QCoreApplication::applicationPid(); };
    }
    if (!services.background) {
        services.background = [](std::function<void()> work, std::function<void()> done) {
            QThreadPool::globalInstance()->start(
                [work = std::move(work), done = std::move(done)]() mutable {
                    work();
                    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(done),
                                              Qt::QueuedConnection);
                });
        };
    }
    return services;
}

} // namespace

UpdateChecker::UpdateChecker(Services services, QObject* parent)
    : QObject(parent), services_(withDefaults(std::move(services))) {
    Q_ASSERT(services_.clock != nullptr);
}

UpdateChecker::~UpdateChecker() {
    stopWork_->store(true);
    stopStallTimer();
    // A verified download nobody installed goes with the checker; one handed to the install
    // helper is the helper's to remove. One kept for an installation by hand is no longer in
    // a private folder: it stays where the user was told it is.
    if (readyFolder_ && state_.kind != State::Kind::installing) {
        removeDownloadFolder(*readyFolder_);
    }
    if (downloadFolder_) {
        removeDownloadFolder(*downloadFolder_);
    }
}

void UpdateChecker::setState(State state) {
    state_ = std::move(state);
    emit changed();
}

QString UpdateChecker::currentVersion() const {
    const QString version = services_.currentVersion();
    return version.isEmpty() ? QStringLiteral("0") : version;
}

std::optional<QString> UpdateChecker::releaseNotes() const {
    if (!latest_) {
        return std::nullopt;
    }
    const QStringList languages = services_.preferredLanguages();
    return latest_->note(languages.isEmpty() ? QStringLiteral("en") : languages.first());
}

std::optional<QString> UpdateChecker::newerFirmware(const std::optional<QString>& model,
                                                    const std::optional<QString>& current) const {
    return newerFirmware(knownFirmware_, model, current);
}

void UpdateChecker::takeInstallResult() {
    const QString path = services_.logFolder() + QLatin1Char('/') + helperResultName;
    const BoundedFileReader::Result result = BoundedFileReader::read(
        std::filesystem::path(QFile::encodeName(path).toStdString()), maxHelperResultBytes);
    if (result.status == BoundedFileReader::Status::missing) {
        return;
    }
    // Read once: the reason belongs to the attempt just ended, not to every later start.
    TemporaryFolder::removeRegularFile(path);
    if (result.status != BoundedFileReader::Status::ok) {
        return;
    }
    const std::optional<QString> text = strictUtf8(result.bytes);
    const QString reason =
        text ? DisplayText::oneLine(text->section(u'\n', 0, 0), maxHelperResultBytes) : QString();
    if (reason.trimmed().isEmpty()) {
        return;
    }
    setState(State::failed(reason));
    log([&] {
        return QStringLiteral("the last installation failed: ") + LogFormat::outside(reason);
    });
}

void UpdateChecker::startAutomaticChecks() {
    if (!resultTaken_) {
        resultTaken_ = true;
        takeInstallResult();
    }
    // Without a way to the network there is nothing to check on its own, and no reason to
    // wake up for it.
    if (backgroundTimer_ || !services_.fetcher.fetch) {
        return;
    }
    const QPointer<UpdateChecker> self(this);
    backgroundTimer_ = std::make_unique<RepeatingTimer>(
        *services_.clock, std::chrono::duration_cast<Clock::Duration>(checkPeriod), [self] {
            if (self) {
                self->checkIfDue();
            }
        });
    checkIfDue();
}

QCoro::Task<> UpdateChecker::checkIfDue() {
    // Without a way to the network (a checker made for tests or tools) there is nothing to
    // check on its own; a check the user asks for still says so.
    if (!services_.fetcher.fetch || !services_.settings->boolValue(notifyKey, true)) {
        co_return;
    }
    const auto last = storedDate(*services_.settings, lastCheckKey);
    const Clock::WallTime now = services_.clock->wallNow();
    // A date in the future means the clock was set back: check rather than wait for it.
    const bool due = !last || now - *last >= checkGap || *last > now;
    if (!due) {
        co_return;
    }
    switch (state_.kind) {
    case State::Kind::idle:
    case State::Kind::upToDate:
    case State::Kind::failed:
        co_await check(true);
        break;
    default:
        break; // an offer stays on show; a running check or download is left alone
    }
}

QCoro::Task<> UpdateChecker::check(bool silent) {
    const QPointer<UpdateChecker> self(this);
    const State previous = state_;
    // Before the fetch, so a check that fails counts as the day's check too.
    services_.settings->setValue(lastCheckKey, toDateTime(services_.clock->wallNow()));
    setState(State::checking());

    std::optional<UpdateError> error;
    std::optional<Feed> feed;
    if (!services_.fetcher.fetch) {
        error = UpdateError::other(QStringLiteral("this build has no way to the update server"));
    } else {
        const UpdateFetcher::Answer answer = co_await services_.fetcher.fetch(
            services_.config.endpoint(), feedTimeout, maxFeedBytes);
        if (!self) {
            co_return;
        }
        if (answer.error) {
            error = answer.error;
        } else if (!answer.status) {
            error = UpdateError::notHTTP();
        } else if (*answer.status != 200) {
            error = UpdateError::badServerResponse(*answer.status);
        } else {
            QString why;
            feed = Feed::decode(answer.body, &why);
            if (!feed) {
                error = UpdateError::other(why);
            }
        }
    }

    if (error) {
        setState(silent ? previous : State::failed(message(*error, services_.config.host)));
        log([&] {
            return QStringLiteral("could not check") +
                   (silent ? QStringLiteral(" (background)") : QString()) + QStringLiteral(": ") +
                   error->description;
        });
        co_return;
    }

    if (feed->firmware) {
        knownFirmware_ = *feed->firmware;
        emit changed();
    }
    QString offered = feed->version;
    if (offered.startsWith(u'v') || offered.startsWith(u'V')) {
        offered.remove(0, 1);
    }
    const QString current = currentVersion();
    if (!isNewer(offered, current)) {
        setState(State::upToDate());
        log([&] {
            return QStringLiteral("up to date: this is %1, the latest is %2").arg(current, offered);
        });
        co_return;
    }
    // The feed's minimum system version names macOS releases and means nothing here.

    if (!services_.config.isInstallerAddress(QUrl(feed->url, QUrl::StrictMode))) {
        setState(State::failed(invalidInstallerMessage()));
        co_return;
    }
    latest_ = feed;
    // Without the publisher's key no download can ever be verified: offering one would only
    // lead to a refusal at its end.
    if (services_.config.publicKey.isEmpty()) {
        setState(State::failed(cannotUpdateMessage(offered)));
        log([&] {
            return QStringLiteral("new version %1 available but this build cannot update itself "
                                  "(it has no publisher key)")
                .arg(offered);
        });
        co_return;
    }
    const std::optional<InstallBlocker> blocker = services_.installBlocker();
    if (!blocker || *blocker == InstallBlocker::noWriteAccess) {
        setState(State::available(offered));
        log([&] {
            return QStringLiteral("new version %1 available (this is %2)").arg(offered, current);
        });
        co_return;
    }
    setState(State::failed(blockedMessage(offered, *blocker, services_.installFolder())));
    log([&] {
        return QStringLiteral("new version %1 available but the app cannot replace itself here "
                              "(%2)")
            .arg(offered, name(*blocker));
    });
}

} // namespace tavelin
