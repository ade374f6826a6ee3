#include "support/FakePlaybackBackend.h"

#include <algorithm>

namespace tavelin::test {

FakePlaybackBackend::FakePlaybackBackend() : saved_(ComputerPlayback::backend) {
    ComputerPlayback::Backend fake;
    fake.isTrusted = [this] { return trusted; };
    fake.snapshot = [this](const QString& name) { return snapshot(name); };
    fake.tell = [this](QString player, QString command) {
        return tell(std::move(player), std::move(command));
    };
    fake.sendPlayPause = [this] {
        calls << QStringLiteral("key");
        if (onKey) {
            onKey();
        }
    };
    fake.playerIsPlaying = [this](QString player) { return playerIsPlaying(std::move(player)); };
    ComputerPlayback::backend = fake;
    onCommand = [this](const QString& player, const QString& command) {
        applyCommand(player, command);
    };
}

FakePlaybackBackend::~FakePlaybackBackend() {
    ComputerPlayback::backend = saved_;
}

ComputerPlayback::AudioSnapshot FakePlaybackBackend::onEarbuds(QStringList outputs,
                                                               QStringList inputs) {
    ComputerPlayback::AudioSnapshot snapshot;
    snapshot.outputName = earbudsName;
    snapshot.onEarbuds = true;
    std::sort(outputs.begin(), outputs.end());
    std::sort(inputs.begin(), inputs.end());
    snapshot.outputs = outputs;
    snapshot.inputs = inputs;
    return snapshot;
}

ComputerPlayback::AudioSnapshot FakePlaybackBackend::snapshot(const QString& /*deviceName*/) {
    calls << QStringLiteral("snapshot");
    if (!script.empty()) {
        ComputerPlayback::AudioSnapshot next = script.front();
        script.pop_front();
        return next;
    }
    return current;
}

QCoro::Task<bool> FakePlaybackBackend::tell(QString player, QString command) {
    calls << QStringLiteral("tell ") + player + QLatin1Char(' ') + command;
    if (!playerPlays.contains(player) || commandFails[player]) {
        co_return false;
    }
    if (onCommand) {
        onCommand(player, command);
    }
    co_return true;
}

QCoro::Task<std::optional<bool>> FakePlaybackBackend::playerIsPlaying(QString player) {
    calls << QStringLiteral("state ") + player;
    const auto it = playerPlays.find(player);
    co_return it != playerPlays.end() ? it->second : std::nullopt;
}

void FakePlaybackBackend::applyCommand(const QString& player, const QString& command) {
    if (command == QLatin1String("pause")) {
        playerPlays[player] = false;
        current.outputs.removeAll(player);
    } else if (command == QLatin1String("play")) {
        playerPlays[player] = true;
        if (!current.outputs.contains(player)) {
            current.outputs << player;
            current.outputs.sort();
        }
    }
}

} // namespace tavelin::test
