#pragma once

#include "Automation/PausedMedia.h"
#include "Automation/PlaybackTiming.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace tavelin::ComputerPlayback {

/// Whether the earbuds say right now that they receive audio from this computer; absent
/// when they have not said (or the client is gone). Only true counts.
using EarbudsStreaming = std::function<std::optional<bool>()>;

/// Pauses what plays on the earbuds and returns what it counts as paused. The scriptable
/// players are paused by name; everything else needs the Play/Pause key, which is pressed
/// only when `allowKey` holds and the key can be pressed. Because the key goes wherever the
/// desktop sends it, the result is checked after `verifyAfter`: a press that started
/// something is undone with a second press, a player the press started is paused by name,
/// and only a press that survives the checks counts. Reaches the computer only through
/// `backend`; never fails. `bundles` is the `music` of a snapshot taken just before.
QCoro::Task<PausedMedia> pause(QStringList bundles, QString deviceName, bool allowKey,
                               std::chrono::milliseconds verifyAfter,
                               EarbudsStreaming earbudsStreaming, PlaybackTiming timing);

} // namespace tavelin::ComputerPlayback
