#include "Platform/MPRISPlayers.h"

#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTimer>

#include <coroutine>
#include <utility>

namespace tavelin {

/// Hands one outcome to one waiting coroutine: whichever of the reply and the deadline comes
/// first wins, and the later one changes nothing. Everything runs on the owner's thread.
class MPRISPlayers::Answer {
public:
    void resume(Outcome outcome) {
        if (done_) {
            return;
        }
        done_ = true;
        outcome_ = std::move(outcome);
        if (std::coroutine_handle<> waiter = std::exchange(waiter_, {})) {
            waiter.resume();
        }
    }
    bool done() const { return done_; }

    struct Awaiter {
        std::shared_ptr<Answer> answer;
        bool await_ready() const noexcept { return answer->done_; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { answer->waiter_ = waiter; }
        Outcome await_resume() const { return answer->outcome_; }
    };
    static Awaiter awaiter(std::shared_ptr<Answer> answer) { return Awaiter{std::move(answer)}; }

private:
    bool done_ = false;
    Outcome outcome_;
    std::coroutine_handle<> waiter_;
};

struct MPRISPlayers::Job {
    QDBusMessage call;
    std::chrono::steady_clock::time_point deadline;
    std::shared_ptr<Answer> answer = std::make_shared<Answer>();
};

namespace {

const QString category = QStringLiteral("script");
const QString playerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The bus's own time-out is kept beyond ours, so that a silent player always ends in our
// "no answer" and never in the bus's error.
constexpr std::chrono::milliseconds busSlack{1000};
// The bus daemon itself answers whether a name has an owner.
constexpr int ownerQueryTimeoutMs = 1000;

std::optional<QString> playerMethod(const QString& command) {
    if (command == QLatin1String("pause")) {
        return QStringLiteral("Pause");
    }
    if (command == QLatin1String("play")) {
        return QStringLiteral("Play");
    }
    return std::nullopt;
}

MPRISPlayers::Outcome outcomeOf(const QDBusMessage& reply) {
    MPRISPlayers::Outcome outcome;
    outcome.kind = reply.type() == QDBusMessage::ReplyMessage ? MPRISPlayers::Outcome::Kind::reply
                                                              : MPRISPlayers::Outcome::Kind::error;
    outcome.message = reply;
    return outcome;
}

QString failureText(const MPRISPlayers::Outcome& outcome) {
    if (outcome.kind == MPRISPlayers::Outcome::Kind::noAnswer) {
        return QStringLiteral("no answer in 3 s");
    }
    const QString name = outcome.message.errorName();
    // Both texts come from another program.
    return QStringLiteral("error ") +
           (name.isEmpty() ? QStringLiteral("?") : LogFormat::outside(name)) +
           QStringLiteral(": ") + LogFormat::outside(outcome.message.errorMessage());
}

// The text a player gave as its state: absent when it failed or was silent, empty when its
// answer holds no text.
std::optional<QString> stateText(const MPRISPlayers::Outcome& outcome) {
    if (outcome.kind != MPRISPlayers::Outcome::Kind::reply) {
        return std::nullopt;
    }
    const QList<QVariant> arguments = outcome.message.arguments();
    if (arguments.isEmpty()) {
        return QString();
    }
    QVariant value = arguments.first();
    if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

} // namespace

MPRISPlayers::MPRISPlayers(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

// Calls still waiting when the players go away are never answered; the real instance lives
// as long as the program.
MPRISPlayers::~MPRISPlayers() = default;

std::optional<QString> MPRISPlayers::busName(const QString& bundle) {
    if (bundle == QLatin1String("com.spotify.client")) {
        return QStringLiteral("org.mpris.MediaPlayer2.spotify");
    }
    return std::nullopt;
}

QCoro::Task<bool> MPRISPlayers::tell(QString bundle, QString command) {
    const std::optional<QString> name = busName(bundle);
    bool running = false;
    if (name) {
        running = co_await isRunning(*name);
    }
    if (!running) {
        DiagnosticLog::write(category, [&] {
            return bundle + QLatin1Char(' ') + command + QStringLiteral(": not running");
        });
        co_return false;
    }
    const std::optional<QString> method = playerMethod(command);
    if (!method) {
        DiagnosticLog::write(category, [&] {
            return bundle + QLatin1Char(' ') + command +
                   QStringLiteral(": failed, not a player command");
        });
        co_return false;
    }
    auto waiting = Answer::awaiter(
        enqueue(QDBusMessage::createMethodCall(*name, playerPath, playerInterface, *method)));
    const Outcome outcome = co_await waiting;
    const bool ok = outcome.kind == Outcome::Kind::reply;
    DiagnosticLog::write(category, [&] {
        return bundle + QLatin1Char(' ') + command +
               (ok ? QStringLiteral(": ok") : QStringLiteral(": failed, ") + failureText(outcome));
    });
    co_return ok;
}

QCoro::Task<std::optional<bool>> MPRISPlayers::playerIsPlaying(QString bundle) {
    const std::optional<QString> name = busName(bundle);
    bool running = false;
    if (name) {
        running = co_await isRunning(*name);
    }
    if (!running) {
        co_return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        *name, playerPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    call << playerInterface << QStringLiteral("PlaybackStatus");
    auto waiting = Answer::awaiter(enqueue(call));
    const std::optional<QString> answer = stateText(co_await waiting);
    DiagnosticLog::write(category, [&] {
        return bundle + QStringLiteral(" player state: ") +
               (answer ? LogFormat::outside(*answer) : QStringLiteral("no answer"));
    });
    if (!answer || answer->isEmpty()) {
        co_return std::nullopt;
    }
    co_return answer->toLower() == QLatin1String("playing");
}

QCoro::Task<bool> MPRISPlayers::isRunning(QString name) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << name;
    auto answer = std::make_shared<Answer>();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, ownerQueryTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [answer](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                answer->resume(outcomeOf(finished->reply()));
            });
    auto waiting = Answer::awaiter(answer);
    const Outcome outcome = co_await waiting;
    const QList<QVariant> arguments = outcome.message.arguments();
    co_return outcome.kind == Outcome::Kind::reply && !arguments.isEmpty() &&
        arguments.first().toBool();
}

std::shared_ptr<MPRISPlayers::Answer> MPRISPlayers::enqueue(const QDBusMessage& call) {
    auto job = std::make_shared<Job>();
    job->call = call;
    // The limit counts from now, not from when the call goes out.
    job->deadline = std::chrono::steady_clock::now() + answerLimit;
    queue_.push_back(job);
    QTimer::singleShot(answerLimit, Qt::PreciseTimer, this, [this, job] { onDeadline(job); });
    pump();
    return job->answer;
}

void MPRISPlayers::pump() {
    while (!current_ && !queue_.empty()) {
        std::shared_ptr<Job> job = queue_.front();
        queue_.pop_front();
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(
            job->deadline - std::chrono::steady_clock::now());
        if (job->answer->done() || remaining <= std::chrono::milliseconds::zero()) {
            continue; // answered already, or its deadline is due and answers it
        }
        current_ = job;
        watcher_ = new QDBusPendingCallWatcher(
            bus_.asyncCall(job->call, int((remaining + busSlack).count())), this);
        connect(watcher_, &QDBusPendingCallWatcher::finished, this,
                [this, job](QDBusPendingCallWatcher* finished) { onReply(job, finished); });
    }
}

void MPRISPlayers::onReply(const std::shared_ptr<Job>& job, QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    if (job != current_) {
        return;
    }
    const Outcome outcome = outcomeOf(watcher->reply());
    current_.reset();
    watcher_ = nullptr;
    pump();
    job->answer->resume(outcome);
}

void MPRISPlayers::onDeadline(const std::shared_ptr<Job>& job) {
    if (job == current_) {
        abandonCurrent();
        pump();
    }
    job->answer->resume(Outcome{});
}

void MPRISPlayers::abandonCurrent() {
    if (watcher_ != nullptr) {
        // The late reply, if one comes, finds nobody listening.
        disconnect(watcher_, nullptr, this, nullptr);
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    current_.reset();
}

} // namespace tavelin
