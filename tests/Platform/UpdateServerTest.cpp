// The update flow end to end over the real network code, against a web server of the test's
// own on 127.0.0.1 that serves a feed, an archive and its signature.

#include "DBusTestBus.h"
#include "support/TaskRunner.h"
#include "support/UpdateHarness.h"

#include <QRegularExpression>

namespace tavelin {
namespace {

using namespace std::chrono_literals;

/// Python's web server over a folder, on a free port of 127.0.0.1; ready once it has said
/// which port it listens on.
class LocalWebServer {
public:
    explicit LocalWebServer(const QString& folder)
        : LocalWebServer(QStringList{QStringLiteral("-m"), QStringLiteral("http.server"),
                                     QStringLiteral("0"), QStringLiteral("--bind"),
                                     QStringLiteral("127.0.0.1"), QStringLiteral("--directory"),
                                     folder}) {}
    /// Python run with `arguments`; it must say "port <n>" once it listens.
    explicit LocalWebServer(const QStringList& arguments) {
        process_.setProgram(QStringLiteral("/usr/bin/python3"));
        process_.setArguments(QStringList{QStringLiteral("-u")} + arguments);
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

/// A server whose answers go wrong half-way: "/cut/..." sends its headers and part of the
/// body, then closes the connection; "/stall/..." sends the same part and then nothing more
/// while the connection stays open. Both announce a body of 1,000,000 bytes and send
/// 100,000, more than a file buffer holds, so part of it reaches the disk. "/latest.json"
/// is the first argument, with "PORT" replaced by the server's port.
const char* const faultyServer = R"PY(
import http.server, socketserver, sys, time
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/latest.json":
            body = sys.argv[1].replace("PORT", str(self.server.server_address[1])).encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        self.send_response(200)
        self.send_header("Content-Length", "1000000")
        self.end_headers()
        self.wfile.write(b"x" * 100000)
        self.wfile.flush()
        if self.path.startswith("/stall/"):
            time.sleep(120)
        self.close_connection = True
    def log_message(self, *args):
        pass
class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
server = Server(("127.0.0.1", 0), Handler)
print("port %d" % server.server_address[1], flush=True)
server.serve_forever()
)PY";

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

TEST_F(UpdateServerTest, CutAndStalledTransfersSayWhatHappened) {
    const QString feed =
        QStringLiteral(R"({"version":"2.0.0","url":"http://127.0.0.1:PORT/%1/update.tar.gz",)"
                       R"("sha256":"%2"})");
    for (const char* kind : {"cut", "stall"}) {
        SCOPED_TRACE(kind);
        LocalWebServer web(QStringList{QStringLiteral("-c"), QString::fromUtf8(faultyServer),
                                       feed.arg(QLatin1String(kind), digest("x"))});
        ASSERT_NE(web.port(), 0) << "the faulty server did not start";
        QDir(temporary()).removeRecursively();
        QDir().mkpath(temporary());
        UpdateChecker& updates = makeReal(web.port());
        test::launch(updates.check(false));
        runWhile(updates, UpdateState::Kind::checking);
        ASSERT_EQ(updates.state(), UpdateState::available(QStringLiteral("2.0.0")));
        test::launch(updates.download());
        if (QLatin1String(kind) == QLatin1String("stall")) {
            // Part of the archive arrives, then nothing: a minute of silence stops it.
            ASSERT_TRUE(test::runEventsUntil(
                [&] {
                    const QStringList folders = downloadFolders();
                    return !folders.isEmpty() &&
                           QFileInfo(temporary() + u'/' + folders[0] + QStringLiteral("/") +
                                     UpdateChecker::partialName)
                                   .size() > 0;
                },
                20000));
            clock.advance(61s);
        }
        runWhile(updates, UpdateState::Kind::downloading);
        const UpdateError expected = QLatin1String(kind) == QLatin1String("cut")
                                         ? UpdateError::interrupted({})
                                         : UpdateError::stalled(60);
        EXPECT_EQ(updates.state(), UpdateState::failed(UpdateChecker::message(expected, {})));
        EXPECT_EQ(downloadFolders(), QStringList{});
    }
}

TEST_F(UpdateServerTest, AFeedThatStallsSaysTheServerStoppedAnswering) {
    LocalWebServer web(
        QStringList{QStringLiteral("-c"), QString::fromUtf8(faultyServer), QStringLiteral("{}")});
    ASSERT_NE(web.port(), 0) << "the faulty server did not start";
    const QUrl stalling(QStringLiteral("http://127.0.0.1:%1/stall/latest.json").arg(web.port()));
    const QUrl cut(QStringLiteral("http://127.0.0.1:%1/cut/latest.json").arg(web.port()));
    const QString stopped =
        QStringLiteral("The update server stopped answering. Check the network and try again.");
    const auto fetchWith = [&](UpdateFetcher fetcher, const QUrl& url) {
        const auto answer = test::launch(fetcher.fetch(url, std::chrono::seconds(1), 1024 * 1024));
        EXPECT_TRUE(test::runEventsUntil([&] { return answer->has_value(); }, 30000));
        return answer->value_or(UpdateFetcher::Answer{});
    };
    const UpdateFetcher::Answer stall = fetchWith(UpdateFetcher::real(), stalling);
    ASSERT_TRUE(stall.error);
    EXPECT_EQ(UpdateChecker::message(*stall.error, {}), stopped)
        << stall.error->description.toStdString();
    const UpdateFetcher::Answer broken = fetchWith(UpdateFetcher::real(), cut);
    ASSERT_TRUE(broken.error);
    EXPECT_EQ(broken.error->kind, UpdateError::Kind::interrupted);
#ifdef TAVELIN_FETCH_PROGRAM
    // Through the network helper the same words come back.
    for (const auto& [url, kind] : {std::pair{stalling, UpdateError::Kind::stalled},
                                    std::pair{cut, UpdateError::Kind::interrupted}}) {
        const UpdateFetcher::Answer answer = fetchWith(
            UpdateFetcher::throughHelper(QStringLiteral(TAVELIN_FETCH_PROGRAM), clock), url);
        ASSERT_TRUE(answer.error) << url.toString().toStdString();
        EXPECT_EQ(answer.error->kind, kind) << answer.error->description.toStdString();
    }
#endif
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
