#include "Client/FreeBudsClient.h"

#include "Link/BluetoothAccess.h"
#include "Link/BluetoothDirectory.h"
#include "Link/CommandID.h"
#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace tavelin {

namespace {

using namespace std::chrono_literals;

constexpr Clock::Duration retryAfterFailedOpen = 8s;
constexpr Clock::Duration retryAfterClose = 2s;
constexpr Clock::Duration retryAfterSilence = 2s;

Clock::Duration silentRetry(int silentAttempts) {
    return silentAttempts < 3 ? 6s : 20s;
}
Clock::Duration abandonedRetry(int silentAttempts) {
    return silentAttempts < 3 ? 4s : 15s;
}

HuaweiPacket keepAlive() {
    return HuaweiPacket::read(CommandID::wear, {1, 2, 3, 4});
}

HuaweiPacket stopFindSound(Side side) {
    return HuaweiPacket::write(CommandID::findSound, {{1, {static_cast<std::uint8_t>(side), 1}}});
}

QString problemText(std::optional<BluetoothProblem> problem) {
    return problem ? QStringLiteral("Optional(TavelinKit.BluetoothProblem.") + name(*problem) +
                         QLatin1Char(')')
                   : QStringLiteral("nil");
}

} // namespace

void FreeBudsClient::start() {
    if (timer_) {
        return;
    }
    DiagnosticLog::startSession(QStringLiteral("app started"));
    updates_->startAutomaticChecks();
    tick();
    const auto g = guard();
    timer_ = std::make_unique<RepeatingTimer>(clock_, tickInterval, [this, g] {
        if (!gone(g)) {
            tick();
        }
    });
    updateWearTimer();
    // Where the platform tells of its changes (its first answer after the start, a pairing,
    // a connection), they are taken at once rather than at the next tick or list age.
    if (bluetooth_.watch) {
        bluetooth_.watch(this, [this, g] {
            if (!gone(g)) {
                bluetoothChanged();
            }
        });
    }
}

void FreeBudsClient::bluetoothChanged() {
    if (!timer_ || destroying_) {
        return; // not started, or shut down
    }
    std::vector<PairedDevice> paired =
        bluetooth_.pairedDevices ? bluetooth_.pairedDevices() : std::vector<PairedDevice>{};
    const BluetoothAccess access = currentAccess();
    // Signals of other devices and of properties the client does not use change neither.
    if (paired == pairedCache_ && BluetoothAccess::problem(access) == bluetoothProblem_) {
        return;
    }
    pairedCache_ = std::move(paired);
    pairedCacheDate_ = now();
    tick();
}

BluetoothAccess FreeBudsClient::currentAccess() const {
    return bluetooth_.access ? bluetooth_.access()
                             : BluetoothAccess{BluetoothAuthorization::allowed, true};
}

void FreeBudsClient::updateWearTimer() {
    // The poll only has work while connected earbuds pause on removal. Without a timer in
    // the other states an idle program does not wake up every 0.8 s for nothing.
    const bool wanted = timer_ && !destroying_ && status_ == Status::connected &&
                        autoPause_ == true && transport_ != nullptr;
    if (wanted == (wearTimer_ != nullptr)) {
        return;
    }
    if (!wanted) {
        wearTimer_.reset();
        return;
    }
    const auto g = guard();
    wearTimer_ = std::make_unique<RepeatingTimer>(clock_, wearPollInterval, [this, g] {
        if (!gone(g)) {
            pollWear();
        }
    });
}

void FreeBudsClient::tick() {
    // 1. Bluetooth permission and radio.
    const BluetoothAccess access = currentAccess();
    const std::optional<BluetoothProblem> problem = BluetoothAccess::problem(access);
    if (problem != bluetoothProblem_) {
        publish(bluetoothProblem_, problem);
        qCWarning(lcClient, "Bluetooth problem: %s", problem ? qPrintable(name(*problem)) : "none");
        DiagnosticLog::write(QStringLiteral("permission"), [&] {
            return QStringLiteral("Bluetooth problem: ") + problemText(problem);
        });
    }

    // 2. Whether the media keys can be pressed.
    const bool trusted = canControlPlayback_ ? canControlPlayback_() : false;
    if (trusted != canControlComputerPlayback_) {
        publish(canControlComputerPlayback_, trusted);
        DiagnosticLog::write(QStringLiteral("permission"), [&] {
            return QStringLiteral("media key allowed: ") + LogFormat::boolean(trusted);
        });
    }

    // 3. and 4. The earbuds and their link.
    const std::optional<QString> address = resolveAddress(false);
    if (!address) {
        tearDown();
        setStatus(Status::noDevice);
        return;
    }
    const std::optional<BluetoothLink> link =
        bluetooth_.link ? bluetooth_.link(*address) : std::nullopt;
    if (!link) {
        tearDown();
        setStatus(Status::noDevice);
        return;
    }
    connectIfReady(access, *link);

    // 5. The name: the candidate's, else the link's.
    QString name;
    const auto candidate =
        std::find_if(candidates_.begin(), candidates_.end(),
                     [&](const PairedDevice& d) { return d.address == *address; });
    if (candidate != candidates_.end()) {
        name = candidate->name;
    } else if (link->name) {
        name = *link->name;
    }
    publish(deviceName_, name);

    if (link->isConnected && link->isConnected()) {
        countUsage();
        runCallRules();
        if (transport_ && !isOpening_) {
            checkChannelIsAlive();
        }
        abandonOpenThatNeverAnswers();
        if (!transport_ && !isOpening_ && (!nextAttempt_ || now() >= *nextAttempt_)) {
            openChannel(*link);
        }
    } else {
        if (transport_) {
            tearDown();
        }
        forgetPause();
        inputGuard_.reset();
        callRule_.reset();
        setStatus(Status::disconnected);
    }
}

std::optional<QString> FreeBudsClient::resolveAddress(bool force) {
    const auto hasAddress = [this](const QString& address) {
        return std::any_of(pairedCache_.begin(), pairedCache_.end(),
                           [&](const PairedDevice& d) { return d.address == address; });
    };
    const std::optional<QString> selected = selectedAddress();
    const auto t = now();
    const bool stale =
        !pairedCacheDate_ || t - *pairedCacheDate_ >= pairedListAge || *pairedCacheDate_ > t;
    // An empty list is re-read on the 10-s cadence like any other: with no earbuds paired
    // the tick would otherwise ask for it every 2 s. A selected device missing from a list
    // that has others is still looked for on every call.
    const bool relist =
        force || stale || (selected && !pairedCache_.empty() && !hasAddress(*selected));
    if (relist) {
        pairedCache_ =
            bluetooth_.pairedDevices ? bluetooth_.pairedDevices() : std::vector<PairedDevice>{};
        pairedCacheDate_ = t;
    }

    std::vector<PairedDevice> found;
    for (const PairedDevice& d : pairedCache_) {
        if (BluetoothDirectory::looksLikeHuaweiBuds(d.name)) {
            found.push_back(d);
        }
    }
    if (found != candidates_) {
        publish(candidates_, std::move(found));
    }

    const std::optional<QString> chosen = selectedAddress();
    if (chosen && hasAddress(*chosen)) {
        return chosen;
    }
    if (candidates_.empty()) {
        return std::nullopt;
    }
    return candidates_.front().address;
}

void FreeBudsClient::openChannel(const BluetoothLink& link) {
    isOpening_ = true;
    openStartedAt_ = now();
    DiagnosticLog::write(QStringLiteral("channel"), [&] {
        return QStringLiteral("opening the control channel (attempt after %1 silent ones)")
            .arg(silentAttempts_);
    });
    if (status_ != Status::noAnswer) {
        setStatus(Status::connecting);
    }
    std::shared_ptr<ControlTransport> t = link.makeTransport ? link.makeTransport() : nullptr;
    if (!t) {
        openFailed(TransportError::noChannel());
        return;
    }
    const auto g = guard();
    t->onData = [this, g](const Bytes& bytes) {
        if (!gone(g)) {
            receive(bytes);
        }
    };
    t->onClose = [this, g] {
        if (!gone(g)) {
            channelClosed();
        }
    };
    transport_ = t;
    const std::weak_ptr<ControlTransport> weakT = t;
    t->open(silentAttempts_, [this, g, weakT](std::optional<TransportError> error) {
        if (gone(g)) {
            return;
        }
        openOutcome(weakT.lock(), error);
    });
}

void FreeBudsClient::openOutcome(const std::shared_ptr<ControlTransport>& t,
                                 std::optional<TransportError> error) {
    if (!t || t != transport_) {
        return; // a late completion of a channel that was torn down or replaced
    }
    if (error) {
        openFailed(*error);
        return;
    }
    isOpening_ = false;
    openStartedAt_.reset();
    publish(lastError_, std::optional<QString>());
    lastReceived_ = now();
    receivedSinceOpen_ = false;
    wearKnownSinceOpen_ = false;
    if (silentAttempts_ == 0) {
        setStatus(Status::connected);
    }
    stopFindSoundLeftOver();
    const int round = ++roundCounter_;
    activeRound_ = round;
    roundAfterOpen(round);
}

void FreeBudsClient::openFailed(const TransportError& error) {
    isOpening_ = false;
    openStartedAt_.reset();
    const QString text = error.message();
    // Part of the retry loop: on the diagnostic log and in the "client" category, not a
    // warning on every attempt.
    qCInfo(lcClient, "open failed: %s (%s)", qPrintable(text), qPrintable(error.detail()));
    // The panel shows the words; the log keeps the system's status with them.
    DiagnosticLog::write(QStringLiteral("channel"), [&] {
        return QStringLiteral("open failed: ") + text + QStringLiteral(" (") + error.detail() +
               QLatin1Char(')');
    });
    publish(lastError_, std::optional(text));
    nextAttempt_ = now() + retryAfterFailedOpen;
    tearDown();
    setStatus(Status::disconnected);
}

QCoro::Task<> FreeBudsClient::roundAfterOpen(int round) {
    const auto g = guard();
    co_await readEverything(round);
    if (gone(g)) {
        co_return;
    }
    restoreEqualizerAfterPreview();
}

void FreeBudsClient::receive(const Bytes& bytes) {
    lastReceived_ = now();
    receivedSinceOpen_ = true;
    silentAttempts_ = 0;
    if (status_ == Status::noAnswer) {
        setStatus(Status::connected);
    }
    const auto g = guard();
    for (const HuaweiPacket& packet : decoder_.feed(bytes, now())) {
        if (packet.command != CommandID::wear) {
            logPacket("RX", packet);
        }
        apply(packet);
        if (gone(g)) {
            return;
        }
        answer(packet);
        if (gone(g)) {
            return;
        }
    }
}

void FreeBudsClient::channelClosed() {
    tearDown();
    setStatus(Status::disconnected);
    nextAttempt_ = now() + retryAfterClose;
}

void FreeBudsClient::checkChannelIsAlive() {
    const auto silence = [this] { return now() - lastReceived_; };
    const auto limit = std::chrono::duration<double>(silenceLimit);
    if (autoPause_ != true || silence() > limit / 3) {
        if (transport_) {
            const auto transport = transport_;
            (void)transport->send(keepAlive().encoded()); // not logged; errors ignored
        }
    }
    if (silence() <= limit) {
        return;
    }
    tearDown();
    if (receivedSinceOpen_) {
        qCInfo(lcClient, "the earbuds stopped answering; reopening the control channel");
        DiagnosticLog::write(QStringLiteral("channel"), [] {
            return QStringLiteral(
                "the earbuds stopped answering for 8 s; reopening the control channel");
        });
        setStatus(Status::disconnected);
        nextAttempt_ = now() + retryAfterSilence;
        return;
    }
    ++silentAttempts_;
    qCInfo(lcClient, "the earbuds do not answer the control channel (attempt %d)", silentAttempts_);
    DiagnosticLog::write(QStringLiteral("channel"), [&] {
        return QStringLiteral("the earbuds do not answer the control channel (attempt %1)")
            .arg(silentAttempts_);
    });
    enterNoAnswer();
    nextAttempt_ = now() + silentRetry(silentAttempts_);
}

void FreeBudsClient::abandonOpenThatNeverAnswers() {
    if (!isOpening_ || !openStartedAt_ || now() - *openStartedAt_ <= openTimeLimit) {
        return;
    }
    qCInfo(lcClient, "the control channel did not open in %d s; trying again", 12);
    DiagnosticLog::write(QStringLiteral("channel"), [] {
        return QStringLiteral(
            "the control channel did not open within 12 s; closed it and will try again");
    });
    tearDown();
    ++silentAttempts_;
    enterNoAnswer();
    nextAttempt_ = now() + abandonedRetry(silentAttempts_);
}

void FreeBudsClient::enterNoAnswer() {
    if (status_ != Status::noAnswer) {
        ++noAnswerEpisodes_;
        DiagnosticLog::write(QStringLiteral("channel"), [&] {
            return QStringLiteral("state 'connected, not answering' began (episode %1 since the "
                                  "app started)")
                .arg(noAnswerEpisodes_);
        });
    }
    setStatus(Status::noAnswer);
}

void FreeBudsClient::tearDown() {
    if (auto t = std::exchange(transport_, nullptr)) {
        t->onData = nullptr;
        t->onClose = nullptr;
        t->close();
    }
    isOpening_ = false;
    openStartedAt_.reset();
    decoder_.reset();
    updateWearTimer();
    wearKnownSinceOpen_ = false;
    // An interrupted equalizer preview is put back by the next read round; what waits to
    // be previewed is dropped.
    previewTask_.cancel();
    pendingPreview_.reset();
    failAllPending();
    if (findingSide_) {
        stopFindingOnReconnect_ = true;
        findTask_.cancel();
        publish(findingSide_, std::optional<Side>());
    }
    if (status_ == Status::connected || status_ == Status::connecting) {
        resetDeviceState();
    }
}

void FreeBudsClient::resetDeviceState() {
    publish(battery_, BatteryState{});
    publish(anc_, ANCState{});
    publish(inEar_, std::optional<bool>());
    publish(devices_, std::vector<ConnectedDevice>{});
    publish(offeredPresets_, std::optional<std::vector<int>>());
    publish(earbudVolume_, std::optional<int>());
    publish(wear_, WearState{});
    publish(gestures_, GestureSettings{});
    publish(customEqualizers_, std::vector<CustomEqualizer>{});
    publish(customEqualizersRead_, false);
    caseOptionsBlock_.clear();
    publish(caseTone_, std::optional<bool>());
    publish(caseOpeningTone_, std::optional<bool>());
    publish(caseToneChangeable_, false);
    computerIsStreaming_.reset();
}

void FreeBudsClient::stopFindSoundLeftOver() {
    if (!stopFindingOnReconnect_) {
        return;
    }
    std::optional<RequestError> error = sendDirect(stopFindSound(Side::left));
    if (!error) {
        error = sendDirect(stopFindSound(Side::right));
    }
    if (!error) {
        stopFindingOnReconnect_ = false;
        DiagnosticLog::write(QStringLiteral("find"), [] {
            return QStringLiteral("channel is back: told both earbuds to stop the sound");
        });
        return;
    }
    DiagnosticLog::write(QStringLiteral("find"), [&] {
        return QStringLiteral("could not tell the earbuds to stop the sound: ") + error->name();
    });
}

void FreeBudsClient::selectDevice(const QString& address) {
    setSelectedAddress(address);
    pairedCacheDate_.reset();
    tearDown();
    resetDeviceState();
    nextAttempt_.reset();
    tick();
}

void FreeBudsClient::connectToComputer() {
    const auto address = resolveAddress(false);
    if (!address || !bluetooth_.link) {
        return;
    }
    const auto link = bluetooth_.link(*address);
    if (!link) {
        return;
    }
    if (!link->connectReporting) {
        if (link->connect) {
            link->connect();
        }
        return;
    }
    // A new attempt: the message of the last failure stays only until now.
    publish(lastError_, std::optional<QString>());
    const auto g = guard();
    link->connectReporting([this, g](std::optional<ConnectRefusal> refusal) {
        if (gone(g) || !refusal) {
            return;
        }
        // The system's own terms go to the logs; the panel shows what they mean, in words,
        // until the next attempt.
        qCInfo(lcClient, "connect refused: %s: %s", qPrintable(LogFormat::escaped(refusal->name)),
               qPrintable(LogFormat::escaped(refusal->message)));
        DiagnosticLog::write(QStringLiteral("channel"), [&] {
            return QStringLiteral("connect refused: ") + LogFormat::outside(refusal->name) +
                   QStringLiteral(": ") + LogFormat::outside(refusal->message);
        });
        if (const std::optional<QString> text = refusal->text()) {
            publish(lastError_, text);
        }
    });
}

void FreeBudsClient::connectWhenReady() {
    connectWhenReady_ = true;
    const std::optional<QString> address = resolveAddress(false);
    const std::optional<BluetoothLink> link =
        address && bluetooth_.link ? bluetooth_.link(*address) : std::nullopt;
    if (link) {
        connectIfReady(currentAccess(), *link);
    }
    // Otherwise the earbuds are not known yet: the tick that finds them asks.
}

void FreeBudsClient::connectIfReady(const BluetoothAccess& access, const BluetoothLink& link) {
    // A system that has not answered yet, or whose radio is off, would refuse the connect;
    // it is kept for the change that makes it possible.
    const bool ready = access.authorization == BluetoothAuthorization::allowed && access.radioOn &&
                       access.stack == BluetoothStack::ready;
    if (!connectWhenReady_ || !ready) {
        return;
    }
    connectWhenReady_ = false;
    if (link.isConnected && link.isConnected()) {
        return;
    }
    connectToComputer();
}

void FreeBudsClient::retryNow() {
    if (status_ == Status::noAnswer && transport_) {
        tearDown();
    }
    nextAttempt_.reset();
    tick();
}

void FreeBudsClient::shutdown() {
    if (findingSide_ && transport_) {
        (void)sendDirect(stopFindSound(*findingSide_));
    }
    timer_.reset();
    wearTimer_.reset();
    usageStats_->save();
    if (auto t = std::exchange(transport_, nullptr)) {
        t->onData = nullptr;
        t->onClose = nullptr;
        t->close();
    }
    // Let the event loop turn briefly so the close reaches the socket.
    if (drainEventLoop_) {
        drainEventLoop_(shutdownDrain);
    }
}

void FreeBudsClient::drainRealEventLoop(Clock::Duration duration) {
    if (!QCoreApplication::instance()) {
        return;
    }
    // The loop sleeps until events come or the time is up; it does not spin.
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tavelin
