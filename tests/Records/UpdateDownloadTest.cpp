#include "support/TaskRunner.h"
#include "support/UpdateHarness.h"

#include <QFileInfo>

#include <functional>

namespace tavelin {
namespace {

using namespace std::chrono_literals;
using test::launch;

class UpdateDownloadTest : public test::UpdateHarness {
public:
    /// A checker that has found version 2.0.0 and holds its feed; `change` alters what the
    /// server offers before the check.
    UpdateChecker& available(const std::function<void(UpdateDownloadTest&)>& change = {}) {
        serveArchive();
        serveFeed();
        if (change) {
            change(*this);
        }
        UpdateChecker& updates = make();
        launch(updates.check(false));
        clock.advance(1s);
        EXPECT_EQ(updates.state(), UpdateState::available(QStringLiteral("2.0.0")));
        DiagnosticLog::clear();
        server.requests.clear();
        return updates;
    }

    /// Downloads and lets the fake server answer the archive and its signature.
    void download(UpdateChecker& updates) {
        launch(updates.download());
        clock.advance(2s);
    }

    UpdateChecker& ready() {
        UpdateChecker& updates = available();
        download(updates);
        EXPECT_EQ(updates.state(), UpdateState::ready(QStringLiteral("2.0.0")));
        return updates;
    }
};

TEST_F(UpdateDownloadTest, VerifiedArchiveIsReadyInAPrivateFolder) {
    UpdateChecker& updates = available();
    launch(updates.download());
    EXPECT_EQ(updates.state(), UpdateState::downloading(QStringLiteral("2.0.0")));
    clock.advance(2s);
    EXPECT_EQ(updates.state(), UpdateState::ready(QStringLiteral("2.0.0")));
    EXPECT_EQ(server.requests,
              (std::vector<QUrl>{
                  QUrl(QStringLiteral("https://") + host + archivePath),
                  QUrl(QStringLiteral("https://") + host + archivePath + QStringLiteral(".sig"))}));

    ASSERT_TRUE(updates.downloadedInstaller());
    const QFileInfo file(*updates.downloadedInstaller());
    EXPECT_EQ(file.fileName(), UpdateChecker::archiveName) << "never a name from the feed";
    EXPECT_EQ(file.absolutePath(), temporary() + QLatin1Char('/') + downloadFolders().value(0));
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & 0x0077, QFileDevice::Permissions{})
        << "nobody else may open the folder";
    QFile stored(file.absoluteFilePath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), archive);
    EXPECT_EQ(QDir(file.absolutePath()).entryList(QDir::Files),
              QStringList{UpdateChecker::archiveName});
    EXPECT_EQ(lines(),
              QStringList{QStringLiteral("downloaded Tavelin-2.0.0.tar.gz; ready to install")});
}

TEST_F(UpdateDownloadTest, ANewDownloadReplacesTheEarlierOne) {
    UpdateChecker& updates = ready();
    const QString earlier = *updates.downloadedInstaller();
    launch(updates.check(false));
    clock.advance(1s);
    download(updates);
    EXPECT_EQ(updates.state(), UpdateState::ready(QStringLiteral("2.0.0")));
    EXPECT_NE(*updates.downloadedInstaller(), earlier);
    EXPECT_EQ(downloadFolders().size(), 1) << "the earlier download and its folder are gone";
}

TEST_F(UpdateDownloadTest, UpperCaseDigestIsAccepted) {
    serveArchive();
    serveFeed(QStringLiteral("2.0.0"), std::nullopt,
              {{QStringLiteral("sha256"), digest(archive).toUpper()}});
    UpdateChecker& updates = make();
    launch(updates.check(false));
    clock.advance(1s);
    download(updates);
    EXPECT_EQ(updates.state(), UpdateState::ready(QStringLiteral("2.0.0")));
}

TEST_F(UpdateDownloadTest, RefusedDownloadsAreRemovedWithTheirFolder) {
    const QString checksum =
        QStringLiteral("The downloaded installer did not match its checksum, so it was discarded.");
    const QString unsigned_ = UpdateChecker::message(UpdateError::badSignature({}), host);
    struct Case {
        const char* name;
        std::function<void(UpdateDownloadTest&)> setup;
        QString message;
        QString line;
    };
    const std::vector<Case> cases{
        {"wrong digest",
         [](auto& t) {
             t.serveFeed(QStringLiteral("2.0.0"), std::nullopt,
                         {{QStringLiteral("sha256"), t.digest("something else")}});
         },
         checksum,
         QStringLiteral(
             "could not download: the downloaded file does not match the checksum of the feed")},
        {"digest with a trailing blank",
         [](auto& t) {
             t.serveFeed(QStringLiteral("2.0.0"), std::nullopt,
                         {{QStringLiteral("sha256"), t.digest(t.archive) + QStringLiteral(" ")}});
         },
         checksum,
         QStringLiteral(
             "could not download: the downloaded file does not match the checksum of the feed")},
        {"signed with another key",
         [](auto& t) {
             QByteArray otherPublic(UpdateSignature::publicKeyBytes, '\0');
             QByteArray otherSecret(UpdateSignature::secretKeyBytes, '\0');
             crypto_sign_keypair(reinterpret_cast<unsigned char*>(otherPublic.data()),
                                 reinterpret_cast<unsigned char*>(otherSecret.data()));
             t.serveArchive(otherSecret);
         },
         unsigned_, QStringLiteral("could not download: the download's signature does not verify")},
        {"signature not a signature",
         [](auto& t) { t.server.serve(archivePath + QStringLiteral(".sig"), "short"); }, unsigned_,
         QStringLiteral("could not download: the download's signature is not a signature")},
        {"no signature",
         [](auto& t) { t.server.answers.erase(archivePath + QStringLiteral(".sig")); },
         QStringLiteral("The update server answered with HTTP status 404."),
         QStringLiteral("could not download: the update server answered with HTTP status 404")},
        {"archive missing", [](auto& t) { t.server.answers.erase(archivePath); },
         QStringLiteral("The update server answered with HTTP status 404."),
         QStringLiteral("could not download: the update server answered with HTTP status 404")},
    };
    for (const Case& c : cases) {
        checker.reset();
        server.answers.clear();
        UpdateChecker& updates = available(c.setup);
        download(updates);
        EXPECT_EQ(updates.state(), UpdateState::failed(c.message)) << c.name;
        EXPECT_FALSE(updates.downloadedInstaller()) << c.name;
        EXPECT_EQ(downloadFolders(), QStringList{}) << c.name << ": nothing is left behind";
        EXPECT_EQ(lines(), QStringList{c.line}) << c.name;
    }
}

TEST_F(UpdateDownloadTest, StalledDownloadFailsAfterAMinuteWithoutProgress) {
    UpdateChecker& updates = available();
    server.hang = true;
    server.trickle = 30s;
    launch(updates.download());
    clock.advance(5min);
    EXPECT_EQ(updates.state(), UpdateState::downloading(QStringLiteral("2.0.0")))
        << "a slow download that keeps receiving goes on";
    server.trickle = 0s; // nothing arrives from now on
    clock.advance(59s);
    EXPECT_EQ(updates.state(), UpdateState::downloading(QStringLiteral("2.0.0")));
    clock.advance(30s);
    EXPECT_EQ(server.aborted, 1);
    EXPECT_EQ(updates.state(),
              UpdateState::failed(UpdateChecker::message(UpdateError::stalled(60), host)));
    EXPECT_EQ(downloadFolders(), QStringList{});
    EXPECT_EQ(lines(), QStringList{QStringLiteral("could not download: nothing arrived for 60 "
                                                  "seconds, so the download was stopped")});
}

TEST_F(UpdateDownloadTest, ReadOnlyProgramFolderOpensTheArchiveForAHandInstall) {
    for (const bool opens : {true, false}) {
        checker.reset();
        opened.clear();
        blocker = InstallBlocker::noWriteAccess;
        openSucceeds = opens;
        UpdateChecker& updates = available();
        download(updates);
        ASSERT_TRUE(updates.downloadedInstaller());
        EXPECT_EQ(opened, QStringList{*updates.downloadedInstaller()});
        if (opens) {
            EXPECT_EQ(updates.state(), UpdateState::openedInstaller(QStringLiteral("2.0.0")));
            EXPECT_EQ(lines(),
                      QStringList{QStringLiteral(
                          "downloaded Tavelin-2.0.0.tar.gz; opened for a manual install (no "
                          "write access)")});
        } else {
            EXPECT_EQ(updates.state().kind, UpdateState::Kind::failed);
            EXPECT_TRUE(updates.state().message().contains(*updates.downloadedInstaller()))
                << "the user learns where the update is";
        }
        updates.install();
        EXPECT_TRUE(started.isEmpty()) << "nothing to install in that state";
    }
}

TEST_F(UpdateDownloadTest, DownloadDoesNothingOutsideAnOfferAndStopsWhenBlocked) {
    UpdateChecker& idle = make();
    launch(idle.download());
    clock.advance(2s);
    EXPECT_EQ(idle.state(), UpdateState::idle());
    EXPECT_TRUE(server.requests.empty());

    checker.reset();
    UpdateChecker& updates = available();
    launch(updates.download());
    launch(updates.download()); // while the first runs
    clock.advance(2s);
    EXPECT_EQ(server.requests.size(), 2U) << "one archive, one signature";
    EXPECT_EQ(updates.state(), UpdateState::ready(QStringLiteral("2.0.0")));

    checker.reset();
    UpdateChecker& blocked = available();
    blocker = InstallBlocker::notInApplications;
    launch(blocked.download());
    EXPECT_EQ(blocked.state(), UpdateState::failed(UpdateChecker::moveMessage()));
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(UpdateDownloadTest, InstallStartsTheHelperWithAnArgumentListAndQuits) {
    UpdateChecker& updates = ready();
    const QString archiveFile = *updates.downloadedInstaller();
    const QString folder = QFileInfo(archiveFile).absolutePath();
    const QString helper = folder + QStringLiteral("/tvl-update.sh");
    DiagnosticLog::clear();
    updates.install();
    EXPECT_EQ(updates.state(), UpdateState::installing(QStringLiteral("2.0.0")));
    EXPECT_EQ(quits, 1);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0], (QStringList{QStringLiteral("/bin/bash"), helper, QStringLiteral("4242"),
                                       archiveFile, programFolder, QStringLiteral("1"),
                                       dir.filePath(QStringLiteral("state/update.log"))}));
    QFile script(helper);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(script.readAll()), UpdateChecker::helperScript());
    EXPECT_TRUE(script.permissions() & QFileDevice::ExeOwner);
    EXPECT_EQ(script.permissions() & 0x0077, QFileDevice::Permissions{}) << "the owner's only";
    EXPECT_EQ(lines(), QStringList{QStringLiteral(
                           "installing 2.0.0: the app quits now and the helper replaces it")});
    updates.install();
    EXPECT_EQ(started.size(), 1) << "only from ready";
}

TEST_F(UpdateDownloadTest, HelperThatCannotStartLeavesTheProgramRunning) {
    UpdateChecker& updates = ready();
    startSucceeds = false;
    DiagnosticLog::clear();
    updates.install();
    EXPECT_EQ(updates.state(),
              UpdateState::failed(QStringLiteral("Could not start the install helper")));
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(lines(),
              QStringList{QStringLiteral(
                  "could not start the installation: could not start the install helper")});
}

TEST_F(UpdateDownloadTest, ABuildWithoutThePublishersKeyOffersNoDownload) {
    publicKey.clear();
    serveArchive();
    serveFeed();
    UpdateChecker& updates = make();
    launch(updates.check(false));
    clock.advance(1s);
    EXPECT_EQ(updates.state(),
              UpdateState::failed(UpdateChecker::cannotUpdateMessage(QStringLiteral("2.0.0"))));
    EXPECT_EQ(lines().value(0),
              QStringLiteral("new version 2.0.0 available but this build cannot update itself "
                             "(it has no publisher key)"));
    server.requests.clear();
    download(updates);
    EXPECT_TRUE(server.requests.empty()) << "nothing is fetched that could never be verified";
    EXPECT_EQ(downloadFolders(), QStringList{});
}

TEST_F(UpdateDownloadTest, NoDownloadFolderOutlivesItsAttempt) {
    // Downloaded, never installed: it goes with the checker.
    ready();
    ASSERT_EQ(downloadFolders().size(), 1);
    checker.reset();
    EXPECT_EQ(downloadFolders(), QStringList{});

    // Cut short while it downloads.
    UpdateChecker& cut = available();
    server.hang = true;
    launch(cut.download());
    clock.advance(5s);
    ASSERT_EQ(downloadFolders().size(), 1);
    checker.reset();
    EXPECT_EQ(downloadFolders(), QStringList{});
    server.hang = false;

    // Handed to the install helper, which removes it once it has run.
    UpdateChecker& handed = ready();
    handed.install();
    ASSERT_EQ(handed.state(), UpdateState::installing(QStringLiteral("2.0.0")));
    checker.reset();
    EXPECT_EQ(downloadFolders().size(), 1);
}

} // namespace
} // namespace tavelin
