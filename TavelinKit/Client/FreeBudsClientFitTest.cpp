#include "Client/FreeBudsClient.h"

#include "Link/CommandID.h"
#include "Records/DiagnosticLog.h"

namespace tavelin {

namespace {

enum class FitQuery : std::uint8_t { status = 1, afterResult = 3 };

HuaweiPacket fitQuery(FitQuery item) {
    return HuaweiPacket::read(CommandID::fitResultQuery, {static_cast<std::uint8_t>(item)});
}

QString qualityText(FitQuality quality) {
    return QStringLiteral("TavelinKit.FitQuality.") + name(quality);
}

/// A final state as the "fit" lines print it: the case name, and both ears' results for a
/// finished test.
QString stateText(const FitTestState& state) {
    if (state.kind() == FitTestState::Case::finished && state.left() && state.right()) {
        return QStringLiteral("finished(left: %1, right: %2)")
            .arg(qualityText(*state.left()), qualityText(*state.right()));
    }
    return name(state.kind());
}

void logFit(const char* message) {
    DiagnosticLog::write(QStringLiteral("fit"), [message] { return QString::fromLatin1(message); });
}

} // namespace

void FreeBudsClient::startFitTest() {
    if (status_ != Status::connected) {
        return;
    }
    if (fitTest_ == FitTestState::running()) {
        return;
    }
    if (!wear_.leftInEar || !wear_.rightInEar) {
        publish(fitTest_, FitTestState::needsBothInEar());
        return;
    }
    // The earbuds measure the seal against the tone, so it must play on them and not on
    // this computer's speakers.
    if (!audioSnapshot || !audioSnapshot(deviceName_).onEarbuds) {
        publish(fitTest_, FitTestState::needsSoundOutput());
        return;
    }
    fitCollector_ = FitTestCollector{};
    publish(fitTest_, FitTestState::running());
    logFit("fit test started");
    fitTone_->start();
    if (const auto error =
            sendDirect(HuaweiPacket::raw(CommandID::startFitTest, Bytes{0x01, 0x01}))) {
        // The test stays running and ends by its time limit.
        DiagnosticLog::write(QStringLiteral("fit"), [&] {
            return QStringLiteral("could not send the start: ") + error->name();
        });
    }
    fitTestTask_.cancel();
    runFitTest(fitTestTask_.start());
}

QCoro::Task<> FreeBudsClient::runFitTest(std::uint64_t generation) {
    const auto g = guard();
    co_await clock_.sleep(fitStatusDelay);
    if (gone(g) || !fitTestTask_.isCurrent(generation) || fitTest_ != FitTestState::running()) {
        co_return;
    }
    if (transport_) {
        (void)sendDirect(fitQuery(FitQuery::status));
    }
    logFit("asked for the test status");

    co_await clock_.sleep(fitTimeLimit - fitStatusDelay);
    if (gone(g) || !fitTestTask_.isCurrent(generation)) {
        co_return;
    }
    fitTestTask_.finished(generation);
    if (fitTest_ != FitTestState::running()) {
        co_return;
    }
    publish(fitTest_, FitTestState::failed());
    fitTone_->stop();
    logFit("fit test: no result after 40 s");
}

void FreeBudsClient::applyFitResult(const HuaweiPacket& packet) {
    if (fitTest_ != FitTestState::running()) {
        return;
    }
    const std::optional<std::uint8_t> code = packet.byte(1);
    if (!code) {
        return;
    }
    DiagnosticLog::write(QStringLiteral("fit"),
                         [&] { return QStringLiteral("result code ") + QString::number(*code); });
    const std::optional<FitTestState> outcome = fitCollector_.apply(*code);
    if (!outcome) {
        return;
    }
    publish(fitTest_, *outcome);
    fitTestTask_.cancel();
    fitTone_->stop();
    if (transport_) {
        (void)sendDirect(fitQuery(FitQuery::afterResult));
    }
    DiagnosticLog::write(QStringLiteral("fit"), [&] {
        return QStringLiteral("fit test finished: ") + stateText(*outcome);
    });
}

} // namespace tavelin
