#pragma once

#include "HandOverMessage.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalSocket;
class QLockFile;
class QSocketNotifier;
class QTimer;

namespace tavelin {

/// Keeps one running copy of the program per user. The first copy listens on a local
/// socket in the user's private runtime folder; a later start connects to it, hands over
/// what it was asked to do and quits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        /// This process is the running copy and listens for later starts.
        primary,
        /// Another copy runs and has taken over this start's message.
        handedOver,
        /// Another copy runs but did not take the message in time.
        handOverFailed,
        /// No socket could be made (no private runtime folder): this process runs on its own.
        unavailable,
    };

    /// How long a later start waits for the running copy to take its message, and how long
    /// the running copy waits for a whole message.
    static constexpr std::chrono::milliseconds handOverTimeout{5000};
    /// How long the running copy waits before it accepts again after running out of file
    /// descriptors (or another failure of the system's accept).
    static constexpr std::chrono::milliseconds acceptRetry{500};

    /// At "tavelin.socket" in the user's runtime folder ($XDG_RUNTIME_DIR).
    explicit SingleInstance(QObject* parent = nullptr);
    /// At a given path (tests).
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// The socket's path in the user's runtime folder; empty when there is none.
    static QString defaultSocketPath();

    /// Becomes the running copy, or hands `message` to the one that runs. A socket file
    /// that nobody listens on (left by a copy that crashed) is removed first; one that a
    /// copy listens on never is.
    Claim claim(const HandOverMessage& message);

    /// `claim` in two steps, so the check can run before the application object (and its
    /// display connection) exists: a start that hands over then costs no more than the
    /// socket. `probe` hands over, or answers `primary` and keeps the others waiting until
    /// `listen`, which needs the application object.
    Claim probe(const HandOverMessage& message);
    bool listen();

    QString socketPath() const { return socketPath_; }

signals:
    /// A later start's message, delivered after its sender has been let go.
    void received(const tavelin::HandOverMessage& message);

private:
    Claim handOver(QLocalSocket& socket, const HandOverMessage& message);
    void accept();
    /// Watches and accepts again after a pause that followed a failed accept.
    void acceptAgain();
    void serve(QLocalSocket* socket);
    void stopListening();

    QString socketPath_;
    /// The listening socket, made here rather than by QLocalServer: on a failed accept
    /// (no file descriptors left) QLocalServer closes it and removes its file, and the next
    /// start would become a second running copy.
    int listenFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* retry_ = nullptr;
    bool acceptFailing_ = false; // logged once per spell of failures
    // Held from the check until this copy listens.
    std::unique_ptr<QLockFile> lock_;
};

} // namespace tavelin
