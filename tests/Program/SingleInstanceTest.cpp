#include "SingleInstance.h"
#include "support/QmlTestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tavelin;

namespace {

/// Leaves a socket file that nobody listens on, as a copy that crashed would.
void leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof(address.sun_path));
    std::copy(name.begin(), name.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

/// Runs a later start's claim on its own thread (it blocks until the running copy, on this
/// thread, answers) and waits for the running copy to receive the message.
SingleInstance::Claim laterStart(const QString& path, const HandOverMessage& message,
                                 QSignalSpy& received) {
    auto claim = std::async(std::launch::async, [path, message] {
        SingleInstance later(path);
        return later.claim(message);
    });
    EXPECT_TRUE(received.wait(10000));
    return claim.get();
}

} // namespace

TEST(SingleInstance, TheRunningCopyLivesInThePrivateRuntimeFolder) {
    const QString path = SingleInstance::defaultSocketPath();
    EXPECT_EQ(QFileInfo(path).absolutePath(),
              QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("tavelin.socket"));
}

TEST(SingleInstance, ALaterStartHandsOverItsMessage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavelin.socket"));
    SingleInstance running(path);
    ASSERT_EQ(running.claim(HandOverMessage{true, {}}), SingleInstance::Claim::primary);
    QSignalSpy received(&running, &SingleInstance::received);

    const HandOverMessage message{false, {QUrl(QStringLiteral("tavelin://anc/on"))}};
    EXPECT_EQ(laterStart(path, message, received), SingleInstance::Claim::handedOver);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0][0].value<HandOverMessage>(), message);

    EXPECT_EQ(laterStart(path, HandOverMessage{true, {}}, received),
              SingleInstance::Claim::handedOver);
    EXPECT_EQ(received.size(), 2);
    EXPECT_TRUE(received[1][0].value<HandOverMessage>().show);
    EXPECT_TRUE(QFileInfo(path).exists()) << "a live socket is never taken away";
}

TEST(SingleInstance, ASocketLeftByACrashedCopyIsReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavelin.socket"));
    leaveStaleSocket(path);
    ASSERT_TRUE(QFileInfo(path).exists());

    SingleInstance running(path);
    ASSERT_EQ(running.claim(HandOverMessage{true, {}}), SingleInstance::Claim::primary);
    QSignalSpy received(&running, &SingleInstance::received);
    EXPECT_EQ(laterStart(path, HandOverMessage{true, {}}, received),
              SingleInstance::Claim::handedOver);
    EXPECT_FALSE(QFileInfo(path + QStringLiteral(".lock")).exists()) << "the lock is let go";
}

TEST(SingleInstance, APeerThatSendsTooMuchIsCutOff) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavelin.socket"));
    SingleInstance running(path);
    ASSERT_EQ(running.claim(HandOverMessage{true, {}}), SingleInstance::Claim::primary);
    QSignalSpy received(&running, &SingleInstance::received);
    test::QmlTestEnvironment::ExpectedWarnings dropped(QStringLiteral("hand-over too long"));

    auto peer = std::async(std::launch::async, [path] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(5000)) {
            return false;
        }
        socket.write(QByteArray(HandOverMessage::maxBytes + 10, 'x'));
        socket.write("\nend\n");
        socket.waitForBytesWritten(5000);
        return socket.state() == QLocalSocket::UnconnectedState ||
               socket.waitForDisconnected(10000);
    });
    while (peer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        received.wait(20);
    }
    EXPECT_TRUE(peer.get()) << "the running copy hung up";
    EXPECT_EQ(received.size(), 0);
    EXPECT_EQ(dropped.seen(), 1);
}

// A later start waits so long for its answer, then tells its user the hand-over failed and
// quits. When the running copy only gets to the queued connection after that (it was busy,
// or out of file descriptors), the message must not be carried out after all: for the
// program's own start and for the launcher's, which speaks the same socket in plain C.
TEST(SingleInstance, AHandOverItsStartGaveUpOnIsNotCarriedOutLater) {
    QTemporaryDir runtime; // private (0700), as the launcher wants it
    ASSERT_TRUE(runtime.isValid());
    const QString path = runtime.filePath(QStringLiteral("tavelin.socket"));
    SingleInstance running(path);
    ASSERT_EQ(running.claim(HandOverMessage{true, {}}), SingleInstance::Claim::primary);
    QSignalSpy received(&running, &SingleInstance::received);
    test::QmlTestEnvironment::ExpectedWarnings dropped(
        QStringLiteral("hand-over dropped: the later start gave up"));
    test::QmlTestEnvironment::ExpectedWarnings failed(
        QStringLiteral("the running copy did not take the hand-over"));

    // This thread runs no event loop meanwhile: both connections stay in the queue.
    auto programStart = std::async(std::launch::async, [path] {
        SingleInstance later(path);
        return later.claim(HandOverMessage{false, {QUrl(QStringLiteral("tavelin://anc/on"))}});
    });
    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    launcher.setProcessEnvironment(environment);
    launcher.start(QStringLiteral(TAVELIN_LAUNCHER), {});
    ASSERT_TRUE(launcher.waitForFinished(30000));
    EXPECT_EQ(launcher.exitCode(), 1);
    EXPECT_TRUE(launcher.readAllStandardError().contains("did not take the hand-over"));
    EXPECT_EQ(programStart.get(), SingleInstance::Claim::handOverFailed);

    // Now the running copy gets to both.
    QElapsedTimer waited;
    waited.start();
    while (dropped.seen() < 2 && waited.elapsed() < 10000) {
        received.wait(50);
    }
    EXPECT_EQ(dropped.seen(), 2);
    received.wait(200);
    EXPECT_EQ(received.size(), 0) << "a start that gave up is not carried out";

    // A start that still waits is served as ever.
    EXPECT_EQ(laterStart(path, HandOverMessage{true, {}}, received),
              SingleInstance::Claim::handedOver);
    EXPECT_EQ(received.size(), 1);
}
