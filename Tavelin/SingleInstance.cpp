#include "SingleInstance.h"
#include "HandOverWire.h"

#include "Shell/ShellLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tavelin {

namespace {

const QByteArray acknowledgement(handover::acknowledgement);

/// The later start has closed its end. It never does while it still waits for the answer, so
/// a message that arrives with its sender gone was given up on: it waited in the queue past
/// its time-out (this copy could not accept in time), said so and quit.
bool senderGone(const QLocalSocket& socket) {
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0 || socket.state() != QLocalSocket::ConnectedState) {
        return true;
    }
    pollfd probe{static_cast<int>(fd), POLLRDHUP, 0};
    const int ready = ::poll(&probe, 1, 0);
    return ready > 0 && (probe.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

int milliseconds(std::chrono::milliseconds duration) {
    return static_cast<int>(duration.count());
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : SingleInstance(defaultSocketPath(), parent) {}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    stopListening();
}

void SingleInstance::stopListening() {
    if (listenFd_ < 0) {
        return;
    }
    delete notifier_;
    notifier_ = nullptr;
    ::close(listenFd_);
    listenFd_ = -1;
    // The file goes with the copy that served it, and only then.
    QFile::remove(socketPath_);
}

QString SingleInstance::defaultSocketPath() {
    // Qt checks that the folder belongs to the user and is private (0700), and makes a
    // private one when $XDG_RUNTIME_DIR is unusable.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        return {};
    }
    return QDir(folder).filePath(QLatin1String(handover::socketName));
}

SingleInstance::Claim SingleInstance::claim(const HandOverMessage& message) {
    const Claim claim = probe(message);
    if (claim != Claim::primary) {
        return claim;
    }
    return listen() ? Claim::primary : Claim::unavailable;
}

SingleInstance::Claim SingleInstance::probe(const HandOverMessage& message) {
    if (socketPath_.isEmpty()) {
        qCWarning(lcShell, "no private runtime folder: running without the single-instance check");
        return Claim::unavailable;
    }
    // Two starts at the same moment must not both find no server and take the socket from
    // each other: the check and the listen happen under a lock.
    auto lock = std::make_unique<QLockFile>(socketPath_ + QStringLiteral(".lock"));
    const bool locked = lock->tryLock(milliseconds(handOverTimeout));

    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(milliseconds(handOverTimeout))) {
        if (locked) {
            lock->unlock();
        }
        return handOver(socket, message);
    }
    const QLocalSocket::LocalSocketError error = socket.error();
    if (error != QLocalSocket::ServerNotFoundError &&
        error != QLocalSocket::ConnectionRefusedError) {
        qCWarning(lcShell).noquote() << "cannot reach the running copy:" << socket.errorString();
        return Claim::handOverFailed;
    }
    // Nobody listens: a file left there belongs to a copy that is gone.
    if (QFileInfo::exists(socketPath_)) {
        qCInfo(lcShell, "removing a stale instance socket");
        QLocalServer::removeServer(socketPath_);
    }
    if (locked) {
        lock_ = std::move(lock);
    }
    return Claim::primary;
}

SingleInstance::Claim SingleInstance::handOver(QLocalSocket& socket,
                                               const HandOverMessage& message) {
    socket.write(message.encode());
    QByteArray answer;
    // The running copy answers once it has the whole message, before it acts on it.
    while (!answer.endsWith('\n') && answer.size() <= acknowledgement.size()) {
        if (!socket.waitForReadyRead(milliseconds(handOverTimeout))) {
            break;
        }
        answer += socket.readAll();
    }
    socket.disconnectFromServer();
    if (answer != acknowledgement) {
        qCWarning(lcShell, "the running copy did not take the hand-over");
        return Claim::handOverFailed;
    }
    qCInfo(lcShell, "handed over to the running copy");
    return Claim::handedOver;
}

bool SingleInstance::listen() {
    // A later start that waited on the lock finds the server once the lock goes.
    const std::unique_ptr<QLockFile> lock = std::move(lock_);
    const QByteArray path = QFile::encodeName(socketPath_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        qCWarning(lcShell, "cannot listen for later starts: the socket path is too long");
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        qCWarning(lcShell, "cannot listen for later starts: %s", std::strerror(errno));
        return false;
    }
    // Only this user may connect: the file is made without access for others.
    const mode_t previous = ::umask(077);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::umask(previous);
    if (bound != 0 || ::listen(fd, SOMAXCONN) != 0) {
        qCWarning(lcShell, "cannot listen for later starts: %s", std::strerror(errno));
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::accept);
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    retry_->setInterval(milliseconds(acceptRetry));
    connect(retry_, &QTimer::timeout, this, &SingleInstance::acceptAgain);
    return true;
}

void SingleInstance::acceptAgain() {
    if (notifier_) {
        notifier_->setEnabled(true);
        accept();
    }
}

void SingleInstance::accept() {
    while (listenFd_ >= 0) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            if (std::exchange(acceptFailing_, false)) {
                qCInfo(lcShell, "accepting later starts again");
            }
            auto* socket = new QLocalSocket(this);
            if (!socket->setSocketDescriptor(fd)) {
                ::close(fd);
                delete socket;
                continue;
            }
            serve(socket);
            continue;
        }
        const int error = errno;
        if (error == EINTR || error == ECONNABORTED) {
            continue;
        }
        if (error == EAGAIN || error == EWOULDBLOCK) {
            return; // nobody else waits
        }
        // Out of file descriptors, or memory: the connection stays queued. Stop watching for
        // a while (it would wake the loop at once again) and keep listening.
        if (!acceptFailing_) {
            qCWarning(lcShell, "cannot accept a later start (%s); trying again shortly",
                      std::strerror(error));
        }
        acceptFailing_ = true;
        notifier_->setEnabled(false);
        retry_->start();
        return;
    }
}

void SingleInstance::serve(QLocalSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    // A peer that never finishes its message is let go.
    connect(timer, &QTimer::timeout, socket, &QLocalSocket::abort);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, timer] {
        *buffer += socket->read(HandOverMessage::maxBytes + 1 - buffer->size());
        if (buffer->size() > HandOverMessage::maxBytes) {
            qCWarning(lcShell, "hand-over too long, dropped");
            timer->stop();
            socket->abort();
            return;
        }
        const std::optional<HandOverMessage> message = HandOverMessage::decode(*buffer);
        if (!message) {
            return;
        }
        timer->stop();
        buffer->clear();
        if (senderGone(*socket)) {
            // Carrying it out now would act on a start that told its user it failed.
            qCWarning(lcShell, "hand-over dropped: the later start gave up waiting for it");
            socket->abort();
            return;
        }
        socket->write(acknowledgement);
        // Out now, not after the panel that the message asks for has been built: the
        // later start waits for this answer.
        socket->flush();
        socket->disconnectFromServer();
        qCInfo(lcShell, "hand-over received: show %d, %d URLs", message->show ? 1 : 0,
               static_cast<int>(message->urls.size()));
        // Acted on from the event loop: a question the message leads to must not keep
        // the sender waiting.
        QMetaObject::invokeMethod(
            this, [this, m = *message] { emit received(m); }, Qt::QueuedConnection);
    });
    timer->start(milliseconds(handOverTimeout));
}

} // namespace tavelin
