#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

class QDBusPendingCallWatcher;

namespace tavelin {

/// Media players driven through MPRIS on a D-Bus connection. Only the players of a fixed
/// table are addressed; their bus names are never built from outside text. Calls go out one
/// at a time in the order asked; each gets an answer within `answerLimit` counted from when
/// it was asked, so a call waiting behind a stuck player gives up on time, sent or not.
/// A call that outlives its limit is abandoned and the next one goes out.
///
/// Lives on the main thread; the coroutines start and end there. Every outcome is written
/// to the diagnostic log (category "script").
class MPRISPlayers : public QObject {
public:
    static constexpr std::chrono::milliseconds answerLimit{3000};

    explicit MPRISPlayers(QDBusConnection bus, QObject* parent = nullptr);
    ~MPRISPlayers() override;

    /// Sends "pause" or "play" to a player; true when it was carried out. A player that is
    /// not running is never started.
    QCoro::Task<bool> tell(QString bundle, QString command);
    /// Whether the player says it plays; absent when it is not running, fails or is silent.
    QCoro::Task<std::optional<bool>> playerIsPlaying(QString bundle);

    /// The bus name of a known player; absent for every other identifier.
    static std::optional<QString> busName(const QString& bundle);

    /// The answer to one call; public only for the implementation's helpers.
    struct Outcome {
        enum class Kind { reply, error, noAnswer };
        Kind kind = Kind::noAnswer;
        QDBusMessage message;
    };
    class Answer;

private:
    struct Job;

    QCoro::Task<bool> isRunning(QString name);
    std::shared_ptr<Answer> enqueue(const QDBusMessage& call);
    void pump();
    void onReply(const std::shared_ptr<Job>& job, QDBusPendingCallWatcher* watcher);
    void onDeadline(const std::shared_ptr<Job>& job);
    void abandonCurrent();

    QDBusConnection bus_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::shared_ptr<Job> current_;
    QDBusPendingCallWatcher* watcher_ = nullptr;
};

} // namespace tavelin
