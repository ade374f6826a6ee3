// Download, verification and the start of the installation.

#include "Records/DiagnosticLog.h"
#include "Records/KeptDownload.h"
#include "Records/LogFormat.h"
#include "Records/UpdateChecker.h"
#include "Records/UpdateSignature.h"
#include "Support/Completion.h"
#include "Support/SafeFileWriter.h"
#include "Support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelin {

namespace {

void downloadLog(const std::function<QString()>& message) {
    DiagnosticLog::write(UpdateChecker::category, message);
}

// The file as the feed names it, for the log; what is stored keeps its fixed name.
QString offeredFileName(const UpdateChecker::Feed& feed) {
    return LogFormat::outside(QUrl(feed.url, QUrl::StrictMode).fileName());
}

QString inside(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

} // namespace

void UpdateChecker::removeDownloadFolder(const QString& folder) {
    for (const QString& name : {partialName, archiveName, helperName}) {
        TemporaryFolder::removeRegularFile(inside(folder, name));
    }
    ::rmdir(QFile::encodeName(folder).constData());
}

QCoro::Task<> UpdateChecker::download() {
    if (state_.kind != State::Kind::available) {
        co_return;
    }
    const QString version = state_.text;
    if (!latest_ || !QUrl(latest_->url, QUrl::StrictMode).isValid()) {
        co_return;
    }
    const Feed feed = *latest_;
    const std::optional<InstallBlocker> blocker = services_.installBlocker();
    if (blocker && *blocker != InstallBlocker::noWriteAccess) {
        setState(State::failed(blockerMessage(*blocker, services_.installFolder())));
        co_return;
    }
    if (services_.config.publicKey.isEmpty()) {
        setState(State::failed(cannotUpdateMessage(version)));
        co_return;
    }
    setState(State::downloading(version));

    const QPointer<UpdateChecker> self(this);
    // A fresh folder only this user can open, so nobody else can swap the archive between
    // its check and its installation, and no name in it comes from the feed.
    QString why;
    const std::optional<QString> folder =
        TemporaryFolder::make(services_.temporaryFolder(), QStringLiteral("tavelin-update-"), &why);
    std::optional<UpdateError> error;
    if (!folder) {
        error = UpdateError::other(QStringLiteral("could not make a private folder: %1").arg(why));
    } else {
        downloadFolder_ = folder;
        error = co_await fetchAndVerify(feed, *folder);
        if (!self) {
            co_return;
        }
    }
    if (error) {
        downloadFolder_.reset();
        if (folder) {
            removeDownloadFolder(*folder);
        }
        setState(State::failed(message(*error, services_.config.host)));
        downloadLog([&] { return QStringLiteral("could not download: ") + error->description; });
        co_return;
    }

    // The new download takes the place of an earlier one: its files go, by their fixed names.
    if (readyFolder_ && *readyFolder_ != *folder) {
        removeDownloadFolder(*readyFolder_);
    }
    readyFolder_.reset();
    downloadedInstaller_.reset();
    if (blocker) {
        co_await handInstall(version, feed, *folder);
        co_return;
    }
    downloadFolder_.reset();
    downloadedInstaller_ = inside(*folder, archiveName);
    readyFolder_ = folder;
    setState(State::ready(version));
    downloadLog([&] {
        return QStringLiteral("downloaded %1; ready to install").arg(offeredFileName(feed));
    });
}

QCoro::Task<> UpdateChecker::handInstall(QString version, Feed feed, QString folder) {
    const QPointer<UpdateChecker> self(this);
    // The program folder cannot be written by this user, so the update is installed by hand,
    // maybe long after this program has quit: it leaves the private folder, which goes at
    // the end of the attempt, for the download folder, under a name that says what it is.
    struct Keeping {
        Completion done;
        std::optional<QString> kept;
        QString why;
    };
    const auto keeping = std::make_shared<Keeping>();
    const std::shared_ptr<std::atomic<bool>> stop = stopWork_;
    const QString archive = inside(folder, archiveName);
    const QString target = services_.downloadsFolder();
    services_.background(
        [keeping, stop, archive, target, version] {
            keeping->kept = KeptDownload::keep(archive, target, version, &keeping->why, stop.get());
        },
        [keeping] { keeping->done.finish(); });
    co_await keeping->done.wait();
    if (!self) {
        co_return;
    }
    downloadFolder_.reset();
    removeDownloadFolder(folder);
    if (!keeping->kept) {
        setState(State::failed(
            tr("Version %1 was downloaded and checked, but could not be saved: %2. Make room "
               "in your download folder or check that you can write it, then try again.")
                .arg(version, keeping->why)));
        downloadLog([&] {
            return QStringLiteral("downloaded %1; could not keep it for a manual install: %2")
                .arg(offeredFileName(feed), keeping->why);
        });
        co_return;
    }
    const QString kept = *keeping->kept;
    downloadedInstaller_ = kept;
    // A failure to open it is said rather than passed over: the message says where it is.
    const bool opened = co_await services_.openFile(kept);
    if (!self) {
        co_return;
    }
    if (opened) {
        setState(State::openedInstaller(version));
        downloadLog([&] {
            return QStringLiteral("downloaded %1; opened for a manual install (no write access)")
                .arg(offeredFileName(feed));
        });
    } else {
        setState(State::failed(handInstallMessage(version, kept, false)));
        downloadLog([&] {
            return QStringLiteral("downloaded %1; could not open it for a manual install")
                .arg(offeredFileName(feed));
        });
    }
}

QCoro::Task<std::optional<UpdateError>> UpdateChecker::fetchAndVerify(const Feed& feed,
                                                                      const QString& folder) {
    const QPointer<UpdateChecker> self(this);
    if (!services_.fetcher.download || !services_.fetcher.fetch) {
        co_return UpdateError::other(QStringLiteral("this build has no way to the update server"));
    }
    const QUrl url(feed.url, QUrl::StrictMode);
    const QString partial = inside(folder, partialName);

    auto transfer = std::make_shared<UpdateFetcher::Transfer>();
    stalled_ = false;
    // The transfer holds this callback, so the callback holds the transfer only weakly: a
    // strong hold would keep both alive for ever once the checker goes mid-download.
    const std::weak_ptr<UpdateFetcher::Transfer> weakTransfer = transfer;
    transfer->progressed = [self, weakTransfer] {
        if (auto running = weakTransfer.lock(); self && running) {
            self->armStallTimer(running);
        }
    };
    armStallTimer(transfer);
    const UpdateFetcher::Answer answer =
        co_await services_.fetcher.download(url, partial, maxArchiveBytes, transfer);
    if (!self) {
        co_return std::nullopt;
    }
    stopStallTimer();
    transfer->progressed = nullptr;
    if (stalled_) {
        co_return UpdateError::stalled(static_cast<int>(stallLimit.count()));
    }
    if (answer.error) {
        co_return answer.error;
    }
    if (!answer.status) {
        co_return UpdateError::notHTTP();
    }
    if (*answer.status != 200) {
        co_return UpdateError::badServerResponse(*answer.status);
    }

    // The checksum first: a file that is not the one the feed names needs no signature.
    if (auto problem = co_await verifyArchive(partial, feed.sha256, {})) {
        co_return problem;
    }
    if (!self) {
        co_return std::nullopt;
    }

    // The detached signature beside the archive: the checksum only says the file is the one
    // the feed names, the signature that the publisher made it.
    QUrl signatureURL = url;
    signatureURL.setPath(url.path() + QStringLiteral(".sig"));
    const UpdateFetcher::Answer signature =
        co_await services_.fetcher.fetch(signatureURL, feedTimeout, maxSignatureBytes);
    if (!self) {
        co_return std::nullopt;
    }
    if (signature.error) {
        co_return signature.error;
    }
    if (!signature.status) {
        co_return UpdateError::notHTTP();
    }
    if (*signature.status != 200) {
        co_return UpdateError::badServerResponse(*signature.status);
    }
    if (auto problem = co_await verifyArchive(partial, std::nullopt, signature.body)) {
        co_return problem;
    }
    if (!self) {
        co_return std::nullopt;
    }

    const QString archive = inside(folder, archiveName);
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(archive).constData()) !=
        0) {
        co_return UpdateError::other(QStringLiteral("could not keep the download"));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<UpdateError>>
UpdateChecker::verifyArchive(QString path, std::optional<QString> digest, QByteArray signature) {
    // Reading and hashing an archive of hundreds of megabytes takes seconds: it runs on a
    // worker while the main thread goes on, and gives up when the checker goes.
    struct Check {
        Completion done;
        std::optional<UpdateError> problem;
    };
    const auto check = std::make_shared<Check>();
    const std::shared_ptr<std::atomic<bool>> stop = stopWork_;
    const QByteArray key = services_.config.publicKey;
    services_.background(
        [check, stop, path, digest, signature, key] {
            if (digest) {
                QString why;
                const std::optional<QString> found = sha256(path, &why, stop.get());
                if (!found) {
                    check->problem = UpdateError::other(
                        QStringLiteral("could not read the download: %1").arg(why));
                } else if (*found != digest->toLower()) {
                    check->problem = UpdateError::checksumMismatch();
                }
                return;
            }
            if (auto why = UpdateSignature::verify(path, signature, key, stop.get())) {
                check->problem = UpdateError::badSignature(*why);
            }
        },
        [check] { check->done.finish(); });
    co_await check->done.wait();
    co_return check->problem;
}

void UpdateChecker::armStallTimer(std::shared_ptr<UpdateFetcher::Transfer> transfer) {
    stopStallTimer();
    const QPointer<UpdateChecker> self(this);
    std::weak_ptr<UpdateFetcher::Transfer> weak = transfer;
    stallTimer_ = services_.clock->schedule(
        std::chrono::duration_cast<Clock::Duration>(stallLimit), [self, weak](bool elapsed) {
            if (!elapsed || !self) {
                return;
            }
            self->stallTimer_.reset();
            self->stalled_ = true;
            if (auto running = weak.lock(); running && running->abort) {
                running->abort();
            }
        });
}

void UpdateChecker::stopStallTimer() {
    if (stallTimer_) {
        services_.clock->cancel(*stallTimer_);
        stallTimer_.reset();
    }
}

std::optional<QString> UpdateChecker::writeHelper(const QString& path) const {
    // Written whole and executable by its owner alone; a cut script is never left behind.
    return SafeFileWriter::write(QFile::encodeName(path).toStdString(), helperScript().toUtf8(),
                                 S_IRWXU);
}

void UpdateChecker::install() {
    if (state_.kind != State::Kind::ready || !downloadedInstaller_) {
        return;
    }
    const QString version = state_.text;
    const QString archive = *downloadedInstaller_;
    const QString folder = QFileInfo(archive).absolutePath();
    const QString helper = inside(folder, helperName);
    const QString programFolder = services_.programFolder();

    std::optional<QString> problem;
    if (programFolder.isEmpty()) {
        problem = QStringLiteral("this copy of Tavelin is not an installed program folder");
    } else {
        problem = writeHelper(helper);
    }
    if (!problem) {
        const QString logFolder = services_.logFolder();
        QDir().mkpath(logFolder); // a failure only costs the helper's log
        // An argument list, never a command line: no path is ever read by a shell.
        const QStringList arguments{helper,
                                    QString::number(services_.processID()),
                                    archive,
                                    programFolder,
                                    QStringLiteral("1"),
                                    inside(logFolder, helperLogName),
                                    QString::number(helperSettle.count()),
                                    inside(logFolder, helperResultName)};
        if (!services_.startDetached(QStringLiteral("/bin/bash"), arguments)) {
            problem = QStringLiteral("could not start the install helper");
        }
    }
    if (problem) {
        QString text = *problem;
        if (!text.isEmpty()) {
            text[0] = text[0].toUpper();
        }
        setState(State::failed(text));
        downloadLog(
            [&] { return QStringLiteral("could not start the installation: ") + *problem; });
        return;
    }
    setState(State::installing(version));
    downloadLog([&] {
        return QStringLiteral("installing %1: the app quits now and the helper replaces it")
            .arg(version);
    });
    services_.quit();
}

} // namespace tavelin
