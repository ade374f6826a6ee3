#pragma once

#include "Records/InstallBlocker.h"
#include "Records/UpdateConfig.h"
#include "Records/UpdateError.h"
#include "Records/UpdateFeed.h"
#include "Records/UpdateFetcher.h"
#include "Records/UpdateState.h"
#include "Settings/SettingsStore.h"
#ifndef Q_MOC_RUN
#include "Support/Clock.h"
#endif

#include <QObject>
#include <QString>
#include <QStringList>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tavelin {

/// Finds out whether the update server offers a newer version, publishes the outcome as a
/// state the views show, downloads and verifies an offered version (SHA-256 of the feed and
/// the publisher's signature) and hands it to the install helper. It also keeps the newest
/// earbud firmware versions the same feed carries.
///
/// One per process, owned by the device client. Everything runs on the main thread; every
/// change of `state` or `knownFirmware` emits `changed`.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    using State = UpdateState;
    using Feed = UpdateFeed;
    using Blocker = InstallBlocker;

    /// The seams of the checker; tests replace them.
    struct Services {
        Clock* clock = nullptr;                  // required; outlives the checker
        std::shared_ptr<SettingsStore> settings; // default: SettingsStore::standard()
        /// Empty functions: every fetch fails, so a checker made without one stays offline.
        UpdateFetcher fetcher;
        UpdateConfig config = UpdateConfig::standard();
        /// Default: the build's version.
        std::function<QString()> currentVersion;
        /// Default: the running program's blocker, read from the file system each time.
        std::function<std::optional<InstallBlocker>()> installBlocker = &currentInstallBlocker;
        /// Default: the running program's installed folder.
        std::function<QString()> programFolder = &currentProgramFolder;
        /// The folder above the program's "bin" folder, named in the blocker's message.
        /// Default: the running program's.
        std::function<QString()> installFolder = &currentInstallFolder;
        /// The user's preferred languages, first first. Default: the system locale's.
        std::function<QStringList()> preferredLanguages;
        /// Where private download folders are made. Default: the user's temporary folder.
        std::function<QString()> temporaryFolder;
        /// Where an update to install by hand is kept, to outlast the program. Default: the
        /// desktop's download folder, else the home folder.
        std::function<QString()> downloadsFolder;
        /// The folder of "update.log". Default: the diagnostic log's folder.
        std::function<QString()> logFolder;
        /// Opens a file in the desktop's program for it; false when that failed.
        std::function<QCoro::Task<bool>(QString path)> openFile;
        /// Starts a program with an argument list, detached; false when it could not start.
        std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
        /// Ends the program through its normal shutdown. Default: the application's quit.
        std::function<void()> quit;
        /// Default: this process.
        std::function<qint64()> processID;
        /// Runs `work` away from the main thread, then `done` on the main thread. Default: a
        /// worker of the application's thread pool, which the application joins before it
        /// ends; the checker tells a running check to give up when it goes.
        std::function<void(std::function<void()> work, std::function<void()> done)> background;
    };

    static inline const QString notifyKey = QStringLiteral("notifyAboutUpdates");
    static inline const QString lastCheckKey = QStringLiteral("lastUpdateCheck");
    static inline const QString category = QStringLiteral("update");
    /// Fixed names inside the private folder of one download.
    static inline const QString archiveName = QStringLiteral("update.tar.gz");
    static inline const QString partialName = QStringLiteral("update.tar.gz.part");
    static inline const QString helperName = QStringLiteral("tvl-update.sh");
    static inline const QString helperLogName = QStringLiteral("update.log");
    /// Beside the helper's log: why its last installation failed, for the next start.
    static inline const QString helperResultName = QStringLiteral("update-result");
    static constexpr qint64 maxHelperResultBytes = 1024;
    /// How long the new copy must keep running before the helper counts it as started.
    static constexpr std::chrono::seconds helperSettle{8};

    static constexpr std::chrono::seconds checkPeriod{3600};
    static constexpr std::chrono::seconds checkGap{86400};
    static constexpr std::chrono::seconds feedTimeout{15};
    /// A download that receives nothing for this long is stopped.
    static constexpr std::chrono::seconds stallLimit{60};
    static constexpr qint64 maxFeedBytes = 1024 * 1024;
    static constexpr qint64 maxSignatureBytes = 1024;
    /// The archive is checked on a worker thread in chunks; this bounds that work.
    static constexpr qint64 maxArchiveBytes = 256LL * 1024 * 1024;
    static constexpr qint64 readSize = 1024 * 1024;

    explicit UpdateChecker(Services services, QObject* parent = nullptr);
    ~UpdateChecker() override;

    const State& state() const { return state_; }
    const std::map<QString, QString>& knownFirmware() const { return knownFirmware_; }
    /// The feed of the last check that offered a newer version with a valid address.
    const std::optional<Feed>& latest() const { return latest_; }
    /// The verified archive; empty until a download succeeds. For an installation by hand,
    /// the file kept in the download folder.
    const std::optional<QString>& downloadedInstaller() const { return downloadedInstaller_; }
    const UpdateConfig& config() const { return services_.config; }

    /// The first call shows why the install helper's last attempt failed, when it left a
    /// reason, then starts the hourly timer and one check if due; later calls do nothing.
    void startAutomaticChecks();
    /// Fetches the feed and ends in `upToDate`, `available` or `failed`; a silent check
    /// that cannot fetch or read the feed puts back the state it started from.
    QCoro::Task<> check(bool silent);
    /// In `available`: downloads and verifies the offered archive; anything else: nothing.
    QCoro::Task<> download();
    /// In `ready`: starts the install helper and quits; anything else: nothing.
    void install();

    /// The notes of `latest` in the user's first preferred language, else English.
    std::optional<QString> releaseNotes() const;
    QString currentVersion() const;
    std::optional<QString> newerFirmware(const std::optional<QString>& model,
                                         const std::optional<QString>& current) const;

    static std::optional<QString> newerFirmware(const std::map<QString, QString>& known,
                                                const std::optional<QString>& model,
                                                const std::optional<QString>& current);
    /// Whether version text `a` is newer than `b`: dotted numbers, then a pre-release after
    /// "-" that orders below the release; a build part after "+" is ignored.
    static bool isNewer(const QString& a, const QString& b);
    static bool isNetworkBlock(const UpdateError& error);
    /// The text a user sees for an error; `host` is the update server's.
    static QString message(const UpdateError& error, const QString& host);
    /// SHA-256 of a file in 64 lower-case hexadecimal digits, read in chunks; nothing, with
    /// `error` set, when the file cannot be opened or read, or when `stop` (if given) is set
    /// between two chunks.
    static std::optional<QString> sha256(const QString& path, QString* error = nullptr,
                                         const std::atomic<bool>* stop = nullptr);
    /// The install helper, a bash script: see its own header for the arguments.
    static QString helperScript();

    /// "Version <v> is available. " + `blockerMessage(blocker, folder)`.
    static QString blockedMessage(const QString& version, InstallBlocker blocker,
                                  const QString& folder);
    /// Why this copy cannot replace itself and what the user can do about it; `folder` is
    /// the folder above its "bin" folder. `moveMessage()` where it is not in one of its own.
    static QString blockerMessage(InstallBlocker blocker, const QString& folder);
    static QString moveMessage();
    static QString invalidInstallerMessage();
    /// For a build without the publisher's key, which can never verify a download:
    /// "Version <v> is available. " + how to install it by hand.
    static QString cannotUpdateMessage(const QString& version);
    /// Where an update kept for an installation by hand is, whether a program opened it, and
    /// how to install it into a folder the user can write.
    static QString handInstallMessage(const QString& version, const QString& path, bool opened);

signals:
    void changed();

private:
    void setState(State state);
    /// Reads and removes the install helper's account of a failed attempt.
    void takeInstallResult();
    /// Keeps the verified archive in the download folder and opens it for an installation
    /// by hand.
    QCoro::Task<> handInstall(QString version, Feed feed, QString folder);
    QCoro::Task<> checkIfDue();
    QCoro::Task<std::optional<UpdateError>> fetchAndVerify(const Feed& feed, const QString& folder);
    std::optional<QString> writeHelper(const QString& path) const;
    /// Removes a private download folder: its files by their fixed names, then the folder
    /// when nothing else is in it.
    static void removeDownloadFolder(const QString& folder);
    /// Checks the file against the feed's `digest` when given, else against `signature`,
    /// away from the main thread.
    QCoro::Task<std::optional<UpdateError>>
    verifyArchive(QString path, std::optional<QString> digest, QByteArray signature);
    void armStallTimer(std::shared_ptr<UpdateFetcher::Transfer> transfer);
    void stopStallTimer();

    Services services_;
    State state_;
    std::map<QString, QString> knownFirmware_;
    std::optional<Feed> latest_;
    std::optional<QString> downloadedInstaller_;
    /// The private folder of `downloadedInstaller_` while it waits there to be installed.
    std::optional<QString> readyFolder_;
    bool resultTaken_ = false;
    /// The private folder of the download under way, if one is.
    std::optional<QString> downloadFolder_;
    std::unique_ptr<RepeatingTimer> backgroundTimer_;
    std::optional<Clock::TimerID> stallTimer_;
    bool stalled_ = false;
    /// Set when the checker goes: a check still running on a worker gives up.
    std::shared_ptr<std::atomic<bool>> stopWork_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace tavelin
