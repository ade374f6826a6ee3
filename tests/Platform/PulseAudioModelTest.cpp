#include "PrivatePulseAudio.h"

#include "Automation/ComputerPlayback.h"
#include "Automation/InputControl.h"
#include "Platform/PulseAudioModel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <signal.h>

using namespace tavelin;
using namespace tavelin::ComputerPlayback;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

/// How late a timer on the main thread may fire while the server is silent. A call that
/// waited for the server would hold the thread for as long as the server stays silent,
/// seconds here; a busy machine delays a timer by far less than this.
constexpr qint64 lateTimerBound = 1000;

/// Sends SIGCONT to a stopped process after `after`, unless cancelled first, so that a main
/// thread held by the stopped process shows as a late timer instead of a hang.
class ResumeLater {
public:
    ResumeLater(qint64 pid, std::chrono::milliseconds after)
        : thread_([this, pid, after] {
              std::unique_lock lock(mutex_);
              if (!changed_.wait_for(lock, after, [this] { return cancelled_; })) {
                  ::kill(pid_t(pid), SIGCONT);
              }
          }) {}
    ~ResumeLater() {
        {
            const std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ResumeLater(const ResumeLater&) = delete;
    ResumeLater& operator=(const ResumeLater&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool cancelled_ = false;
    std::thread thread_;
};

/// Turns the main event loop for `duration` with a 20-ms timer on it and `work` called at
/// every tick; the longest time a tick came after it was due, in milliseconds.
qint64 worstTimerDelay(std::chrono::milliseconds duration, const std::function<void()>& work) {
    constexpr qint64 interval = 20;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 worst = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last - interval);
        last = now;
        work();
    });
    timer.start(interval);
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
    return worst;
}

std::optional<AudioInputDevice> named(const std::vector<AudioInputDevice>& devices,
                                      const QString& name) {
    for (const AudioInputDevice& device : devices) {
        if (device.name == name) {
            return device;
        }
    }
    return std::nullopt;
}

/// Asks the model for a switch and waits for its answer; absent when none came.
std::optional<bool> switchTo(PulseAudioModel& model, const AudioInputDevice& device) {
    std::optional<bool> answer;
    model.setDefaultInput(device, [&](bool done) { answer = done; });
    EXPECT_FALSE(answer.has_value()) << "the answer comes through the event loop";
    runEventsUntil([&] { return answer.has_value(); }, 10000);
    return answer;
}

class PulseAudioModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        const QString missing = missingPulseTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        pulse = std::make_unique<PrivatePulseAudio>();
        const QString started = pulse->start();
        ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    }

    void TearDown() override { PulseAudioModel::setShared(nullptr); }

    /// Waits until the model's state satisfies `holds`.
    static bool waitFor(const PulseAudioModel& model,
                        const std::function<bool(const PulseAudioState&)>& holds) {
        return runEventsUntil([&] { return holds(*model.state()); }, 10000);
    }

    static bool ready(const PulseAudioState& state) { return state.ready; }

    std::unique_ptr<PrivatePulseAudio> pulse;
};

} // namespace

TEST_F(PulseAudioModelTest, StreamsAndDevicesArriveThroughTheServersEvents) {
    PulseAudioModel model(pulse->server());
    ASSERT_TRUE(waitFor(model, ready));
    EXPECT_EQ(model.snapshot(QStringLiteral("ci-sink")),
              (AudioSnapshot{QStringLiteral("CI-Sink"), true, {}, {}}));

    // Started after the model read everything: only the server's events can tell of them.
    pulse->startClient(QStringLiteral("pacat"), {QStringLiteral("--playback")},
                       QStringLiteral("org.example.Player"));
    QProcess& unnamed =
        pulse->startClient(QStringLiteral("pacat"), {QStringLiteral("--playback")}, {});
    pulse->startClient(QStringLiteral("parec"), {QStringLiteral("--device=raw_mic")},
                       QStringLiteral("org.example.Recorder"));
    // A level meter on the output's monitor.
    pulse->startClient(QStringLiteral("parec"), {QStringLiteral("--device=ci_sink.monitor")},
                       QStringLiteral("org.example.Meter"));
    ASSERT_TRUE(waitFor(model, [](const PulseAudioState& state) {
        // The remapped microphones read their master through streams of their own.
        const auto named =
            std::count_if(state.sourceOutputs.begin(), state.sourceOutputs.end(),
                          [](const auto& output) { return !output.second.identity.isEmpty(); });
        return state.sinkInputs.size() == 2 && named == 2;
    }));

    const AudioSnapshot snapshot = model.snapshot(QStringLiteral("ci-sink"));
    EXPECT_EQ(snapshot.outputName, QStringLiteral("CI-Sink"));
    EXPECT_TRUE(snapshot.onEarbuds);
    EXPECT_EQ(snapshot.outputs, (QStringList{"org.example.Player", "pacat"}));
    EXPECT_EQ(snapshot.inputs, QStringList{"org.example.Recorder"});
    EXPECT_EQ(snapshot.music(), (QStringList{"org.example.Player", "pacat"}));
    EXPECT_EQ(model.snapshot(QStringLiteral("FreeBuds")),
              (AudioSnapshot{QStringLiteral("CI-Sink"), false, {}, {}}));

    // What the fit test plays on: the default output's sink, only while it is the earbuds.
    EXPECT_EQ(model.earbudsSink(QStringLiteral("ci-sink")), QByteArray("ci_sink"));
    EXPECT_EQ(model.earbudsSink(QStringLiteral("FreeBuds")), std::nullopt);

    // The automation's seams read the program's model.
    EXPECT_EQ(realSnapshot(QStringLiteral("CI-Sink")),
              (AudioSnapshot{QStringLiteral("none"), false, {}, {}}))
        << "no model shared yet";
    PulseAudioModel::setShared(&model);
    EXPECT_EQ(realSnapshot(QStringLiteral("CI-Sink")), snapshot);

    // A stream that ends goes away with its event.
    unnamed.kill();
    ASSERT_TRUE(
        waitFor(model, [](const PulseAudioState& state) { return state.sinkInputs.size() == 1; }));
    EXPECT_EQ(model.snapshot(QStringLiteral("ci-sink")).outputs, QStringList{"org.example.Player"});
}

TEST_F(PulseAudioModelTest, ListsTheMicrophonesAndSetsTheDefaultWithoutWaiting) {
    PulseAudioModel model(pulse->server());
    PulseAudioModel::setShared(&model);
    ASSERT_TRUE(waitFor(model, ready));

    const std::vector<AudioInputDevice> all = model.allInputs();
    ASSERT_EQ(all.size(), 3u) << "the output's monitor is no microphone";
    EXPECT_EQ(all[0].name, QStringLiteral("Null Input"));
    EXPECT_EQ(all[1].name, QStringLiteral("Built-in Microphone"));
    EXPECT_EQ(all[2].name, QStringLiteral("HUAWEI FreeBuds Pro 3"));
    EXPECT_EQ((std::vector<bool>{all[0].isBuiltIn, all[1].isBuiltIn, all[2].isBuiltIn}),
              (std::vector<bool>{false, true, false}));
    EXPECT_EQ(InputControl::real().allInputs(), all);
    const AudioInputDevice builtIn = all[1];
    const AudioInputDevice buds = all[2];

    // A change made elsewhere arrives as an event.
    ASSERT_TRUE(PrivatePulseAudio::pactl(
        {QStringLiteral("set-default-source"), QStringLiteral("buds_mic")}));
    ASSERT_TRUE(runEventsUntil([&] { return model.defaultInput() == buds; }, 10000));

    EXPECT_EQ(switchTo(model, builtIn), true);
    EXPECT_EQ(model.defaultInput(), builtIn) << "known at once from the server's answer";
    EXPECT_EQ(PrivatePulseAudio::pactl({QStringLiteral("get-default-source")}),
              QStringLiteral("builtin_mic"));
    EXPECT_EQ(InputControl::real().defaultInput(), builtIn);

    // A device that went away cannot become the default.
    AudioInputDevice gone = buds;
    gone.id = 9999;
    EXPECT_EQ(switchTo(model, gone), false);
    EXPECT_EQ(model.defaultInput(), builtIn);

    // An output's monitor as the default input is no microphone.
    ASSERT_TRUE(PrivatePulseAudio::pactl(
        {QStringLiteral("set-default-source"), QStringLiteral("ci_sink.monitor")}));
    ASSERT_TRUE(
        runEventsUntil([&] { return model.state()->defaultSource == "ci_sink.monitor"; }, 10000));
    EXPECT_EQ(model.defaultInput(), std::nullopt);
}

TEST_F(PulseAudioModelTest, AServerThatGoesAwayReadsAsNoFactsAndIsFoundAgain) {
    PulseAudioModel model(pulse->server());
    ASSERT_TRUE(waitFor(model, ready));

    pulse->stop();
    ASSERT_TRUE(waitFor(model, [](const PulseAudioState& state) { return !state.ready; }));
    EXPECT_EQ(model.snapshot(QStringLiteral("CI-Sink")),
              (AudioSnapshot{QStringLiteral("none"), false, {}, {}}));
    EXPECT_TRUE(model.allInputs().empty());
    EXPECT_EQ(switchTo(model, AudioInputDevice{1, QStringLiteral("Mic"), true}), false);

    ASSERT_TRUE(pulse->start().isEmpty());
    ASSERT_TRUE(waitFor(model, ready)) << "the model connects again by itself";
    EXPECT_EQ(model.snapshot(QStringLiteral("CI-Sink")).outputName, QStringLiteral("CI-Sink"));
}

TEST_F(PulseAudioModelTest, AStoppedServerNeverHoldsTheMainThread) {
    PulseAudioModel model(pulse->server());
    ASSERT_TRUE(waitFor(model, ready));
    const AudioInputDevice builtIn =
        *named(model.allInputs(), QStringLiteral("Built-in Microphone"));

    ASSERT_EQ(::kill(pid_t(pulse->processId()), SIGSTOP), 0);
    std::optional<bool> answer;
    AudioSnapshot seen;
    qint64 delay = 0;
    {
        const ResumeLater resume(pulse->processId(), 6s);
        model.setDefaultInput(builtIn, [&](bool done) { answer = done; });
        delay = worstTimerDelay(3s, [&] {
            seen = model.snapshot(QStringLiteral("CI-Sink"));
            (void)model.allInputs();
        });
        // The last known state holds while the server is silent; the switch waits for it.
        EXPECT_FALSE(answer.has_value());
    }
    EXPECT_LT(delay, lateTimerBound) << "a timer on the main thread fires while the server "
                                        "is stopped";
    EXPECT_EQ(seen.outputName, QStringLiteral("CI-Sink"));

    ASSERT_EQ(::kill(pid_t(pulse->processId()), SIGCONT), 0);
    ASSERT_TRUE(runEventsUntil([&] { return answer.has_value(); }, 10000));
    EXPECT_EQ(answer, true);
}

TEST(PulseAudioModelNoServer, AServerThatNeverAnswersReadsAsNoFactsAndNeverHoldsTheMainThread) {
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ScopedEnv cookie("PULSE_COOKIE", dir.filePath(QStringLiteral("cookie")).toUtf8());

    // It takes the connection and never says a word.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dir.filePath(QStringLiteral("silent.sock"))));
    PulseAudioModel stuck("unix:" + silent.fullServerName().toUtf8());
    // Nobody there at all.
    PulseAudioModel missing("unix:" + dir.filePath(QStringLiteral("none.sock")).toUtf8());

    std::optional<bool> answer;
    stuck.setDefaultInput(AudioInputDevice{1, QStringLiteral("Mic"), true},
                          [&](bool done) { answer = done; });
    bool factsSeen = false;
    const qint64 delay = worstTimerDelay(3s, [&] {
        for (const PulseAudioModel* model : {&stuck, &missing}) {
            factsSeen = factsSeen || model->state()->audioFacts().has_value() ||
                        model->snapshot(QStringLiteral("CI-Sink")).outputName != "none" ||
                        model->defaultInput() || !model->allInputs().empty();
        }
    });
    EXPECT_LT(delay, lateTimerBound) << "a timer on the main thread fires while no server "
                                        "answers";
    EXPECT_FALSE(factsSeen);
    EXPECT_EQ(answer, false) << "no device is known without a server";
}
