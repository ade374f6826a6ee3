// The update flow end to end over the real network code, against a web server of the test's
// own on 127.0.0.1 that serves a feed, an archive and its signature.

#include "DBusTestBus.h"
#include "support/TaskRunner.h"
#include "support/UpdateHarness.h"

#include <QRegularExpression>

namespace tavelin {
namespace {

/// Python's web server over a folder, on a free port of 127.0.0.1; ready once it has said
/// which port it listens on.
class LocalWebServer {
public:
    explicit LocalWebServer(const QString& folder) {
        process_.setProgram(QStringLiteral("/usr/bin/python3"));
        process_.setArguments({QStringLiteral("-u"), QStringLiteral("-m"),
                               QStringLiteral("http.server"), QStringLiteral("0"),
                               QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("--directory"), folder});
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (!process_.waitForStarted(10000)) {
            return;
        }
        const QRegularExpression serving(QStringLiteral("port (\\d+)"));
        QByteArray said;
        const QDeadlineTimer deadline(20000);
        while (port_ == 0 && !deadline.hasExpired() && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
            said += process_.readAllStandardOutput();
            const auto match = serving.match(QString::fromUtf8(said));
            if (match.hasMatch()) {
                port_ = match.captured(1).toInt();
            }
        }
    }
    ~LocalWebServer() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    int port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

class UpdateServerTest : public test::UpdateHarness {
public:
    void SetUp() override {
        UpdateHarness::SetUp();
        test::ensureApplication();
        site = dir.filePath(QStringLiteral("site"));
        ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/releases")));
    }

    void put(const QString& path, const QByteArray& bytes) {
        QFile file(site + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    /// A checker over the real fetcher, pointed at the local server.
    UpdateChecker& makeReal(int port) {
        checker.reset();
        UpdateChecker::Services services;
        services.clock = &clock;
        services.settings = settings;
        services.fetcher = UpdateFetcher::real();
        services.config.scheme = QStringLiteral("http");
        services.config.host = QStringLiteral("127.0.0.1");
        services.config.port = port;
        services.config.publicKey = publicKey;
        services.currentVersion = [] { return QStringLiteral("1.0.0"); };
        services.installBlocker = [] { return std::optional<InstallBlocker>(); };
        services.temporaryFolder = [this] { return temporary(); };
        checker = std::make_unique<UpdateChecker>(std::move(services));
        return *checker;
    }

    /// Runs a step until the state leaves `kind`.
    void runWhile(UpdateChecker& updates, UpdateState::Kind kind) {
        EXPECT_TRUE(test::runEventsUntil([&] { return updates.state().kind != kind; }, 20000));
    }

    QString site;
};

TEST_F(UpdateServerTest, GoodUpdateIsReadyAndBadOnesAreRefusedAndRemoved) {
    LocalWebServer web(site);
    ASSERT_NE(web.port(), 0) << "the local web server did not start";
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(web.port());

    QByteArray otherPublic(UpdateSignature::publicKeyBytes, '\0');
    QByteArray otherSecret(UpdateSignature::secretKeyBytes, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(otherPublic.data()),
                        reinterpret_cast<unsigned char*>(otherSecret.data()));
    // Big enough to arrive in several pieces.
    QByteArray good(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < good.size(); ++i) {
        good[i] = static_cast<char>(i * 7);
    }
    put(QStringLiteral("/releases/good.tar.gz"), good);
    put(QStringLiteral("/releases/good.tar.gz.sig"), sign(good, secretKey));
    put(QStringLiteral("/releases/forged.tar.gz"), good);
    put(QStringLiteral("/releases/forged.tar.gz.sig"), sign(good, otherSecret));

    struct Case {
        const char* name;
        QString file;
        QString digest;
        std::optional<QString> failure; // absent: ready
    };
    const Case cases[] = {
        {"good", QStringLiteral("good"), digest(good), std::nullopt},
        {"wrong checksum", QStringLiteral("good"), digest("other"),
         UpdateChecker::message(UpdateError::checksumMismatch(), {})},
        {"bad signature", QStringLiteral("forged"), digest(good),
         UpdateChecker::message(UpdateError::badSignature({}), {})},
    };
    for (const Case& c : cases) {
        put(QStringLiteral("/latest.json"),
            QStringLiteral(R"({"version":"2.0.0","url":"%1/releases/%2.tar.gz","sha256":"%3"})")
                .arg(base, c.file, c.digest)
                .toUtf8());
        QDir(temporary()).removeRecursively();
        QDir().mkpath(temporary());
        UpdateChecker& updates = makeReal(web.port());
        test::launch(updates.check(false));
        runWhile(updates, UpdateState::Kind::checking);
        ASSERT_EQ(updates.state(), UpdateState::available(QStringLiteral("2.0.0"))) << c.name;
        test::launch(updates.download());
        runWhile(updates, UpdateState::Kind::downloading);
        if (!c.failure) {
            EXPECT_EQ(updates.state(), UpdateState::ready(QStringLiteral("2.0.0"))) << c.name;
            ASSERT_TRUE(updates.downloadedInstaller());
            QFile file(*updates.downloadedInstaller());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll() == good) << c.name;
        } else {
            EXPECT_EQ(updates.state(), UpdateState::failed(*c.failure)) << c.name;
            EXPECT_FALSE(updates.downloadedInstaller()) << c.name;
            EXPECT_EQ(downloadFolders(), QStringList{}) << c.name << ": its files are removed";
        }
    }
}

TEST_F(UpdateServerTest, MissingFeedIsABadServerResponse) {
    LocalWebServer web(site);
    ASSERT_NE(web.port(), 0) << "the local web server did not start";
    UpdateChecker& updates = makeReal(web.port());
    test::launch(updates.check(false));
    runWhile(updates, UpdateState::Kind::checking);
    EXPECT_EQ(updates.state(), UpdateState::failed(QStringLiteral(
                                   "The update server answered with HTTP status 404.")));
}

TEST_F(UpdateServerTest, FeedHelperFetchesFromTheServer) {
#ifndef TAVELIN_FETCH_PROGRAM
    GTEST_SKIP() << "the feed helper is not built";
#else
    const QString program = QStringLiteral(TAVELIN_FETCH_PROGRAM);
    LocalWebServer web(site);
    ASSERT_NE(web.port(), 0) << "the local web server did not start";
    const QByteArray feed = R"({"version":"2.0.0"})";
    put(QStringLiteral("/latest.json"), feed);

    UpdateFetcher fetcher = UpdateFetcher::throughHelper(program, clock);
    const auto fetch = [&](const QString& path) {
        const auto answer = test::launch(
            fetcher.fetch(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(web.port()).arg(path)),
                          std::chrono::seconds(15), 1024));
        EXPECT_TRUE(test::runEventsUntil([&] { return answer->has_value(); }, 20000))
            << path.toStdString();
        return answer->value_or(UpdateFetcher::Answer{});
    };
    const UpdateFetcher::Answer found = fetch(QStringLiteral("/latest.json"));
    EXPECT_FALSE(found.error);
    EXPECT_EQ(found.status, 200);
    EXPECT_EQ(found.body, feed);
    const UpdateFetcher::Answer missing = fetch(QStringLiteral("/missing.json"));
    EXPECT_FALSE(missing.error);
    EXPECT_EQ(missing.status, 404);

    // Only a web address and numbers in range are taken; nothing is fetched otherwise.
    const QString good = QStringLiteral("http://127.0.0.1:%1/latest.json").arg(web.port());
    const QStringList refused[] = {
        {},
        {good, QStringLiteral("1000")},
        {QStringLiteral("file://") + site + QStringLiteral("/latest.json"), QStringLiteral("1000"),
         QStringLiteral("1024")},
        {QStringLiteral("not an address"), QStringLiteral("1000"), QStringLiteral("1024")},
        {good, QStringLiteral("0"), QStringLiteral("1024")},
        {good, QStringLiteral("1000"), QStringLiteral("-1")},
        {good, QStringLiteral("1000"), QStringLiteral("1e3")},
        {good, QStringLiteral("1000"), QStringLiteral("99999999999999999999")},
        {good, QStringLiteral("1000"), QStringLiteral("1024"), QStringLiteral("more")},
    };
    for (const QStringList& arguments : refused) {
        QProcess helper;
        helper.start(program, arguments);
        ASSERT_TRUE(helper.waitForFinished(20000));
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.exitCode(), 2) << arguments.join(u' ').toStdString();
        EXPECT_EQ(helper.readAllStandardOutput(), QByteArray());
        EXPECT_TRUE(helper.readAllStandardError().startsWith("usage: tavelin-fetch"));
    }
#endif
}

} // namespace
} // namespace tavelin
