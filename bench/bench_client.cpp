// The cost of one request on the real event loop: the client sends a read to emulated
// earbuds that answer at once, the answer comes back through the event loop's timers and
// the decoder, and the request's task resumes. Sustained: requests follow each other, as
// in a read round.
#include "Client/FreeBudsClient.h"
#include "Link/CommandID.h"
#include "Records/DiagnosticLog.h"
#include "Records/LocalData.h"
#include "Settings/MemorySettingsStore.h"
#include "Support/SystemClock.h"
#include "support/EmulatedEarbuds.h"
#include "support/FakeBluetooth.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tavelin;
using namespace tavelin::test;

namespace {

constexpr int requestsPerBatch = 100;

QCoro::Task<> requestMany(FreeBudsClient& client, int count, int* answered, bool* done) {
    const HuaweiPacket read = HuaweiPacket::read(CommandID::battery, {1, 2, 3});
    for (int i = 0; i < count; ++i) {
        const RequestResult result = co_await client.request(read);
        if (result.ok()) {
            ++*answered;
        }
    }
    *done = true;
}

void turnUntil(const bool& done) {
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void BM_ClientRequests(benchmark::State& state) {
    QTemporaryDir folder;
    auto settings = std::make_shared<MemorySettingsStore>();
    SettingsStore::setStandard(settings);
    LocalData::setDirectoryOverride(folder.path().toStdString() + "/data");
    DiagnosticLog::setDirectoryOverride(folder.path().toStdString() + "/logs");
    {
        SystemClock clock;
        EmulatedEarbuds earbuds(clock);
        earbuds.setLatency(Clock::Duration{0});
        FakeBluetooth bluetooth;
        const QString address = QStringLiteral("AA:BB:CC:DD:EE:01");
        bluetooth.addDevice(PairedDevice{address, QStringLiteral("HUAWEI FreeBuds Pro 3"), true},
                            &earbuds);
        bluetooth.setConnected(address, true);

        FreeBudsClient::Services services;
        services.clock = &clock;
        services.settings = settings;
        services.drainEventLoop = [](Clock::Duration) {};
        FreeBudsClient client(bluetooth.environment(), std::move(services));
        client.audioSnapshot = [](const QString&) { return ComputerPlayback::AudioSnapshot{}; };
        client.start();
        // Connected and through the first read round before the clock starts.
        while (client.status() != FreeBudsClient::Status::connected ||
               client.activeRound().has_value()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }

        int answered = 0;
        for (auto _ : state) {
            bool done = false;
            requestMany(client, requestsPerBatch, &answered, &done);
            turnUntil(done);
            earbuds.clearReceived();
        }
        if (answered != static_cast<int>(state.iterations()) * requestsPerBatch) {
            state.SkipWithError("a request was not answered");
        }
        state.SetItemsProcessed(state.iterations() * requestsPerBatch);
        state.counters["per_request"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * requestsPerBatch,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["armed_timers"] = static_cast<double>(clock.pendingCount());
        client.shutdown();
    }
    DiagnosticLog::flush();
    DiagnosticLog::setDirectoryOverride(std::nullopt);
    LocalData::setDirectoryOverride(std::nullopt);
    SettingsStore::setStandard(nullptr);
}
BENCHMARK(BM_ClientRequests)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
