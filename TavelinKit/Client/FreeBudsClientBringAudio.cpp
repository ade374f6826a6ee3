#include "Client/FreeBudsClient.h"

#include "Records/DiagnosticLog.h"

#include <algorithm>

namespace tavelin {

namespace {

const QString couldNotBringAudio =
    QStringLiteral("Could not bring the audio to this computer. Try again.");

} // namespace

void FreeBudsClient::bringAudioToThisComputer() {
    if (bringingAudio_) {
        return;
    }
    publish(bringingAudio_, true);
    DiagnosticLog::write(QStringLiteral("audio"), [this] {
        return QStringLiteral("bring audio to this computer: started (status ") + name(status_) +
               QLatin1Char(')');
    });
    // Nothing cancels a run: it ends by itself within two waits.
    runBringAudioTask();
}

QCoro::Task<> FreeBudsClient::runBringAudioTask() {
    const auto g = guard();
    const bool done = co_await runBringAudio();
    if (gone(g)) {
        co_return;
    }
    publish(bringingAudio_, false);
    if (!done) {
        publish(lastError_, std::optional(couldNotBringAudio));
    }
    DiagnosticLog::write(QStringLiteral("audio"), [done] {
        return QStringLiteral("bring audio to this computer: ") +
               (done ? QStringLiteral("done") : QStringLiteral("gave up"));
    });
}

QCoro::Task<bool> FreeBudsClient::runBringAudio() {
    const auto g = guard();
    const auto thisComputerConnected = [this] {
        return std::find_if(devices_.begin(), devices_.end(), [](const ConnectedDevice& d) {
            return d.isThisComputer && d.isConnected;
        });
    };

    // First wait: for the control channel.
    if (status_ != Status::connected) {
        // The connection comes up in the background; the state machine opens the channel.
        connectToComputer();
        tick();
        Clock::Duration waited{0};
        while (status_ != Status::connected) {
            if (waited >= bringTimeout) {
                co_return false;
            }
            co_await clock_.sleep(bringPollInterval);
            if (gone(g)) {
                co_return false;
            }
            waited += bringPollInterval;
        }
    }
    refreshDevices();

    // Second wait: for the earbuds to list this computer as connected; the list is read
    // again every 3 s meanwhile.
    constexpr Clock::Duration rereadEvery{3000};
    Clock::Duration sinceRefresh{0};
    Clock::Duration waited{0};
    while (true) {
        sinceRefresh += bringPollInterval;
        if (sinceRefresh >= rereadEvery) {
            sinceRefresh = Clock::Duration{0};
            refreshDevices();
        }
        if (thisComputerConnected() != devices_.end()) {
            break;
        }
        if (waited >= bringTimeout) {
            co_return false;
        }
        co_await clock_.sleep(bringPollInterval);
        if (gone(g)) {
            co_return false;
        }
        waited += bringPollInterval;
    }

    const ConnectedDevice entry = *thisComputerConnected();
    if (!entry.audioPriority) {
        setAudioPriority(entry, true);
    }
    co_return true;
}

} // namespace tavelin
