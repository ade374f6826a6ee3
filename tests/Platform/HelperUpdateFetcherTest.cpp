// The fetch through the helper process, with small shell scripts of the test's own in the
// helper's place: what each report becomes, and that a helper that misbehaves is stopped.

#include "DBusTestBus.h"
#include "Records/UpdateFetchReport.h"
#include "Records/UpdateFetcher.h"
#include "support/TaskRunner.h"
#include "support/VirtualClock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace tavelin {
namespace {

using namespace std::chrono_literals;
using Answer = UpdateFetcher::Answer;
using Slot = std::shared_ptr<std::optional<Answer>>;

class HelperUpdateFetcherTest : public ::testing::Test {
public:
    void SetUp() override {
        test::ensureApplication();
        ASSERT_TRUE(dir.isValid());
    }

    /// A helper program: the shell script `body`.
    QString helper(const QString& name, const QByteArray& body) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return path;
    }

    /// The helper's process number, once a script that writes it has done so.
    qint64 helperPID() {
        QFile file(pidPath());
        EXPECT_TRUE(test::runEventsUntil(
            [&] { return file.exists() && file.size() > 0 && file.open(QIODevice::ReadOnly); },
            10000));
        return file.readAll().trimmed().toLongLong();
    }
    QString pidPath() const { return dir.filePath(QStringLiteral("pid")); }
    /// A script line that writes the helper's process number.
    QByteArray writesPID() const { return "echo $$ > '" + pidPath().toUtf8() + "'\n"; }

    Slot fetch(const QString& program, std::chrono::milliseconds timeout = 1000ms) {
        fetcher = UpdateFetcher::throughHelper(program, clock);
        return test::launch(fetcher.fetch(
            QUrl(QStringLiteral("https://updates.example.org/latest.json")), timeout, maxBytes));
    }

    static bool ends(const Slot& slot) {
        return test::runEventsUntil([&] { return slot->has_value(); }, 20000);
    }

    static bool gone(qint64 pid) {
        return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
    }

    static constexpr qint64 maxBytes = 64;
    QTemporaryDir dir;
    test::VirtualClock clock;
    UpdateFetcher fetcher;
};

TEST_F(HelperUpdateFetcherTest, ReportIsTheAnswer) {
    struct Case {
        const char* name;
        QByteArray script;
        std::optional<UpdateError> error;
        std::optional<int> status;
        QByteArray body;
    };
    const Case cases[] = {
        {"status with the arguments as its body", R"(printf 'HTTP 200\n%s|%s|%s' "$1" "$2" "$3")",
         std::nullopt, 200, "https://updates.example.org/latest.json|1000|64"},
        {"error status", R"(printf 'HTTP 404\nnone')", std::nullopt, 404, "none"},
        {"not HTTP", R"(printf 'not HTTP\n')", std::nullopt, std::nullopt, {}},
        {"network block",
         R"(printf 'error network-block SSL handshake failed\n')",
         UpdateError::networkBlock(QStringLiteral("SSL handshake failed")),
         std::nullopt,
         {}},
        {"other error",
         R"(printf 'error other Connection refused\n')",
         UpdateError::other(QStringLiteral("Connection refused")),
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        const Slot answer = fetch(helper(QStringLiteral("helper"), c.script));
        ASSERT_TRUE(ends(answer)) << c.name;
        EXPECT_EQ((*answer)->error, c.error) << c.name;
        EXPECT_EQ((*answer)->status, c.status) << c.name;
        EXPECT_EQ((*answer)->body, c.body) << c.name;
        EXPECT_EQ(clock.pendingCount(), 0U) << c.name << ": its deadline is dropped";
    }
}

TEST_F(HelperUpdateFetcherTest, HelpersStandardErrorGoesToTheProgramsOwn) {
    testing::internal::CaptureStderr();
    const Slot answer = fetch(helper(QStringLiteral("helper"), "echo 'a note from the helper' >&2\n"
                                                               "printf 'HTTP 200\\n'"));
    const bool ended = ends(answer);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_EQ((*answer)->status, 200);
    EXPECT_NE(said.find("a note from the helper"), std::string::npos) << said;
}

TEST_F(HelperUpdateFetcherTest, HelperThatFailsGivesAnError) {
    struct Case {
        const char* name;
        QByteArray script;
        QString error;
    };
    const Case cases[] = {
        {"exits 1 after a good report", R"(printf 'HTTP 200\n'; exit 1)",
         QStringLiteral("the network helper failed (exit code 1)")},
        {"crashes", R"(printf 'HTTP 200\n'; kill -KILL $$)",
         QStringLiteral("the network helper failed (it crashed)")},
        {"writes garbage", "echo garbage",
         QStringLiteral("the network helper failed: its report could not be read")},
        {"writes nothing", "exit 0",
         QStringLiteral("the network helper failed: its report could not be read")},
        {"writes a body over the bound", R"(printf 'HTTP 200\n'; head -c 65 /dev/zero)",
         QStringLiteral("the network helper failed: its report could not be read")},
    };
    for (const Case& c : cases) {
        const Slot answer = fetch(helper(QStringLiteral("helper"), c.script));
        ASSERT_TRUE(ends(answer)) << c.name;
        EXPECT_EQ((*answer)->error, UpdateError::other(c.error)) << c.name;
        EXPECT_FALSE((*answer)->status) << c.name;
    }
}

TEST_F(HelperUpdateFetcherTest, MissingHelperGivesAnError) {
    const Slot answer = fetch(dir.filePath(QStringLiteral("no-such-helper")));
    ASSERT_TRUE(ends(answer));
    ASSERT_TRUE((*answer)->error);
    EXPECT_EQ((*answer)->error->kind, UpdateError::Kind::other);
    EXPECT_TRUE((*answer)->error->description.startsWith(
        QStringLiteral("the network helper could not start: ")))
        << (*answer)->error->description.toStdString();
    EXPECT_EQ(clock.pendingCount(), 0U);
}

TEST_F(HelperUpdateFetcherTest, HelperThatWritesTooMuchIsStopped) {
    // Far more than the bound, and then it would never end on its own.
    const Slot answer = fetch(
        helper(QStringLiteral("helper"), writesPID() + "head -c 5000 /dev/zero\nexec sleep 1000"));
    const qint64 pid = helperPID();
    ASSERT_TRUE(ends(answer)) << "stopped without the clock moving";
    EXPECT_EQ((*answer)->error,
              UpdateError::other(QStringLiteral("the network helper wrote more than %1 bytes")
                                     .arg(maxBytes + UpdateFetchReport::maxFirstLineBytes)));
    EXPECT_TRUE(gone(pid));
}

TEST_F(HelperUpdateFetcherTest, HelperThatNeverEndsIsStoppedAfterTheTimeOutAndAGrace) {
    const Slot answer =
        fetch(helper(QStringLiteral("helper"), writesPID() + "exec sleep 1000"), 1000ms);
    const qint64 pid = helperPID();

    clock.advance(5999ms);
    test::settleEvents();
    EXPECT_FALSE(answer->has_value()) << "stopped before its time";
    EXPECT_FALSE(gone(pid));

    clock.advance(1ms);
    ASSERT_TRUE(ends(answer));
    // The server never finished answering: said as such, not as some other failure.
    EXPECT_EQ((*answer)->error, UpdateError::stalled(QStringLiteral(
                                    "the network helper did not finish within 6 seconds")));
    EXPECT_TRUE(gone(pid));
}

} // namespace
} // namespace tavelin
