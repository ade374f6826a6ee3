#include "support/TaskRunner.h"
#include "support/UpdateHarness.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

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

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST_F(UpdateDownloadTest, HandInstallKeepsTheUpdateWhereTheMessageSaysAfterQuitting) {
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opened" : "not opened");
        checker.reset();
        opened.clear();
        QDir(downloads).removeRecursively();
        QDir().mkpath(downloads);
        blocker = InstallBlocker::noWriteAccess;
        openSucceeds = opens;
        UpdateChecker& updates = available();
        download(updates);
        ASSERT_TRUE(updates.downloadedInstaller());
        const QString kept = *updates.downloadedInstaller();
        EXPECT_EQ(kept, downloads + QStringLiteral("/Tavelin 2.0.0 update.tar.gz"));
        EXPECT_EQ(opened, QStringList{kept});
        const QString shown =
            opens ? UpdateChecker::handInstallMessage(updates.state().version(), kept, true)
                  : updates.state().message();
        if (opens) {
            EXPECT_EQ(updates.state(), UpdateState::openedInstaller(QStringLiteral("2.0.0")));
            EXPECT_EQ(lines(),
                      QStringList{QStringLiteral(
                          "downloaded Tavelin-2.0.0.tar.gz; opened for a manual install (no "
                          "write access)")});
        } else {
            EXPECT_EQ(updates.state().kind, UpdateState::Kind::failed);
        }
        EXPECT_TRUE(shown.contains(kept)) << "the user learns where the update is";
        EXPECT_TRUE(shown.contains(QStringLiteral("scripts/install")))
            << "and how to install it by hand";
        EXPECT_FALSE(shown.contains(QStringLiteral("over the installed copy")));
        EXPECT_EQ(downloadFolders(), QStringList{}) << "the private folder is left at once";
        updates.install();
        EXPECT_TRUE(started.isEmpty()) << "nothing to install in that state";

        checker.reset(); // the program quits
        EXPECT_EQ(contents(kept), archive) << "the file the message names outlives the program";
    }
}

TEST_F(UpdateDownloadTest, HandInstallNeverReplacesAFileAndNamesNoFolderFromTheFeed) {
    blocker = InstallBlocker::noWriteAccess;
    struct Case {
        const char* name;
        QString offered;
        QString folder;
        QStringList present; // files already in the download folder
        QString kept;
    };
    // Another file system than the private folder's, so the archive is copied there.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tavelin-kept-XXXXXX"));
    struct stat here {
    }, there{};
    const bool otherFileSystem =
        elsewhere.isValid() && ::stat(QFile::encodeName(temporary()).constData(), &here) == 0 &&
        ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) == 0 &&
        here.st_dev != there.st_dev;
    std::vector<Case> cases{
        {"a name taken twice",
         QStringLiteral("2.0.0"),
         downloads,
         {QStringLiteral("Tavelin 2.0.0 update.tar.gz"),
          QStringLiteral("Tavelin 2.0.0 update (2).tar.gz")},
         QStringLiteral("Tavelin 2.0.0 update (3).tar.gz")},
        {"a version that would make a path",
         QStringLiteral("3.0/../../../x"),
         downloads,
         {},
         QStringLiteral("Tavelin update.tar.gz")},
        {"a version with a line break",
         QStringLiteral("3.0\n.tar.gz"),
         downloads,
         {},
         QStringLiteral("Tavelin update.tar.gz")},
    };
    if (otherFileSystem) {
        cases.push_back({"another file system, a name taken",
                         QStringLiteral("2.0.0"),
                         elsewhere.path(),
                         {QStringLiteral("Tavelin 2.0.0 update.tar.gz")},
                         QStringLiteral("Tavelin 2.0.0 update (2).tar.gz")});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checker.reset();
        QDir(downloads).removeRecursively();
        QDir().mkpath(downloads);
        downloads = c.folder;
        for (const QString& name : c.present) {
            QFile file(c.folder + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own");
        }
        serveArchive();
        serveFeed(c.offered);
        UpdateChecker& updates = make();
        launch(updates.check(false));
        clock.advance(1s);
        ASSERT_EQ(updates.state().kind, UpdateState::Kind::available);
        download(updates);
        ASSERT_TRUE(updates.downloadedInstaller()) << updates.state().text.toStdString();
        EXPECT_EQ(*updates.downloadedInstaller(), c.folder + u'/' + c.kept);
        checker.reset();
        EXPECT_EQ(contents(c.folder + u'/' + c.kept), archive);
        for (const QString& name : c.present) {
            EXPECT_EQ(contents(c.folder + u'/' + name), QByteArray("the user's own"))
                << name.toStdString();
        }
        QStringList left = QDir(c.folder).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left.size(), c.present.size() + 1)
            << left.join(u',').toStdString() << ": no unfinished copy is left";
        EXPECT_EQ(downloadFolders(), QStringList{});
        QDir(c.folder).removeRecursively();
        QDir().mkpath(c.folder);
        downloads = dir.filePath(QStringLiteral("Downloads"));
    }
    EXPECT_TRUE(otherFileSystem) << "no second file system here: the copy was not tried";
}

TEST_F(UpdateDownloadTest, HandInstallThatCannotKeepTheUpdateSaysSoAndLeavesNothing) {
    blocker = InstallBlocker::noWriteAccess;
    downloads = dir.filePath(QStringLiteral("no such folder"));
    UpdateChecker& updates = available();
    download(updates);
    EXPECT_EQ(updates.state().kind, UpdateState::Kind::failed);
    EXPECT_TRUE(updates.state().message().contains(downloads))
        << updates.state().text.toStdString();
    EXPECT_FALSE(updates.downloadedInstaller());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(downloadFolders(), QStringList{});
    EXPECT_TRUE(lines().value(0).startsWith(QStringLiteral(
        "downloaded Tavelin-2.0.0.tar.gz; could not keep it for a manual install: ")))
        << lines().join(u'\n').toStdString();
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
    EXPECT_EQ(started[0],
              (QStringList{QStringLiteral("/bin/bash"), helper, QStringLiteral("4242"), archiveFile,
                           programFolder, QStringLiteral("1"),
                           dir.filePath(QStringLiteral("state/update.log")), QStringLiteral("8"),
                           dir.filePath(QStringLiteral("state/update-result"))}));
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
