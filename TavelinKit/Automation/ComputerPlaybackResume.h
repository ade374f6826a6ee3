#pragma once

#include "Automation/ComputerPlaybackPause.h"
#include "Automation/PausedMedia.h"
#include "Automation/PlaybackTiming.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace tavelin::ComputerPlayback {

/// Undoes one automatic pause: the players paused by name get "play"; a pause made with the
/// Play/Pause key is answered with the key again, unless the user already resumed by hand,
/// the key cannot be pressed, or the earbuds already hear music. A press that started
/// something other than what was paused is stopped again. `now` is compared with the
/// record's `pausedAt`. Reaches the computer only through `backend`; never fails.
QCoro::Task<> resume(PausedMedia record, QString deviceName,
                     std::chrono::system_clock::time_point now, EarbudsStreaming earbudsStreaming,
                     PlaybackTiming timing);

} // namespace tavelin::ComputerPlayback
