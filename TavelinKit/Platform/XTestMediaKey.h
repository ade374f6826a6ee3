#pragma once

#include <QByteArray>

namespace tavelin {

/// The Play/Pause media key (XF86AudioPlay), pressed through the X server's XTest extension
/// so that it reaches whichever application listens for it. Each call opens its own short
/// connection to the display; `display` is an X display name such as ":0", empty for
/// $DISPLAY.
namespace XTestMediaKey {

/// Whether an X display with the XTest extension is there: the key can be pressed.
bool isAvailable(const QByteArray& display = {});

/// Presses and releases the key once, with nothing between; false when it could not be sent
/// (no display, no XTest, no key code for the key in the keyboard map).
bool sendPlayPause(const QByteArray& display = {});

} // namespace XTestMediaKey
} // namespace tavelin
